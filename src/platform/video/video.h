#pragma once
// The SDL front end of the emulated VGA: window, renderer and one streaming
// ARGB texture. Presenting turns the shown page (and the high-resolution layer
// showing through it) into 32-bit pixels, scales them into the window in the
// 4:3 shape of the original monitor or with square pixels, and shows them. It
// also writes screenshots as 8-bit BMP files.
//
// The video memory, palette and layers are the SDL-free model of
// video_memory.h; this object presents from it and fills its present hook.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/hires_layer.h"
#include "platform/gfx/video_memory.h"
#include "platform/sdl_ptr.h"
#include "platform/video/video_config.h"

namespace mt {

class PresentPool;

struct FloatRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const FloatRect&) const = default;
};

struct FrameStats {
    uint32_t frames = 0;
    double lockTotal = 0, lockMax = 0;
    double composeTotal = 0, composeMax = 0;
    double presentTotal = 0, presentMax = 0;
};

// The window icon: 64 x 64 pixels, red, green, blue, alpha bytes, 256 bytes a row.
extern const std::array<uint8_t, 64 * 64 * 4> kWindowIconRgba;

class Video {
   public:
    static constexpr int kDefaultOutputW = 960;
    static constexpr int kDefaultOutputH = 720;
    // Largest window side and output override taken: keeps pixel counts and
    // buffer sizes far from overflowing whatever the command line asked.
    static constexpr int kMaxSide = 16384;

    explicit Video(VideoMemory& vm = videoMemory());
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    bool init(const VideoConfig& config);
    // The window size asked for: the config's width and height where >= 1,
    // else 320 x 240 (aspect) or 320 x 200 times the scale; sides 1..kMaxSide.
    static void windowSize(const VideoConfig& config, int& w, int& h);
    void shutdown();
    void present(bool force);

    void setPalette(const uint8_t* rgb, int first, int count) { vm_.setPalette(rgb, first, count); }
    void getPalette(uint8_t* rgb, int first, int count) const { vm_.getPalette(rgb, first, count); }

    void outputSize(int& w, int& h) const;
    IntRect pageAreaIn(int w, int h) const { return mt::pageAreaIn(w, h, aspect); }
    IntRect pageArea() const;

    HiResLayer* activateHiResLayer(int page, int scale, bool fill);
    HiResLayer* hiResLayer(int page) { return vm_.layer(page); }
    void copyHiResLayer(int from, int to) { vm_.copyLayer(from, to); }
    void dropHiResLayers() { vm_.dropLayers(); }
    const HiResLayer* displayedLayer() const { return vm_.displayedLayer(); }
    void composeRow(const HiResLayer& layer, int row, uint8_t* out) const { vm_.composeRow(layer, row, out); }
    void composeIndexed(const HiResLayer& layer, uint8_t* out) const { vm_.composeIndexed(layer, out); }

    // The shown picture as an 8-bit BMP through the atomic writer; a saved
    // one is logged. False when it could not be written: with `why` the
    // reason goes there for the caller to tell, else it is logged as a
    // warning, "screenshot PATH (WxH): REASON".
    bool saveScreenshot(const std::string& path, std::string* why = nullptr);

    // Relative mouse mode on or off; returns whether the mouse is now captured.
    bool captureMouse(bool on);
    void toggleFullscreen();
    void setWindowSize(int w, int h);

    // A window position (SDL's mouse coordinates) in output pixels; the two
    // differ on high-density displays.
    void windowToOutput(float& x, float& y) const;
    // Where the texture goes on a W x H output.
    FloatRect destinationIn(int W, int H) const;

    VideoMemory& memory() { return vm_; }
    const VideoMemory& memory() const { return vm_; }
    bool dirty() const { return vm_.dirty; }
    void markDirty() { vm_.dirty = true; }
    bool mouseCaptured() const { return mouseCaptured_; }
    SDL_Window* window() const { return window_.get(); }
    SDL_Renderer* renderer() const { return renderer_.get(); }
    int textureWidth() const { return texW_; }
    int textureHeight() const { return texH_; }

    // ARGB colour table of the palette, 6-bit components widened to 8 bits.
    void colourTable(uint32_t* table) const;
    // Composes the shown picture as ARGB into `pixels` (pitch in bytes):
    // 320 x 200 without a layer, else the layer's size, banded over
    // `threads` threads (1: the calling thread alone).
    void composeArgb(uint8_t* pixels, int pitch, const uint32_t* table, int threads);
    // The band count the present uses for a w x h layer: one per megapixel,
    // at most 8 and at most the machine's cores, and the calling thread alone
    // below two.
    static int threadsFor(int w, int h, int cores = machineCores());
    // std::thread::hardware_concurrency, 1 when it cannot tell.
    static int machineCores();

    bool fullscreen = false;
    bool aspect = true;
    bool smooth = false;
    // Set by the mission loop: only explicit presents and window events redraw.
    bool manualPresent = false;
    // Set by the renderer's developer commands to render at a fixed size; 0 = none.
    int overrideW = 0, overrideH = 0;
    FrameStats stats;
    // Switches SDL's relative mouse mode; returns success. Tests put a
    // failing switch here.
    bool (*switchRelativeMode)(bool on);

   private:
    VideoMemory& vm_;
    // Declared in creation order, so that they go in the reverse one.
    SdlPtr<SDL_Window> window_;
    SdlPtr<SDL_Renderer> renderer_;
    SdlPtr<SDL_Texture> texture_;
    int texW_ = 0, texH_ = 0;
    bool mouseCaptured_ = false;
    std::unique_ptr<PresentPool> pool_;

    bool ensureTexture(int w, int h);
};

}  // namespace mt
