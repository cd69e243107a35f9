/*
 * Owns the SDL window, the renderer, the streaming texture and the worker pool that fills that
 * texture. present() builds an ARGB table from VideoMemory's palette and composes either the page
 * or the displayed hi-res layer into the texture. It then draws the texture into the destination
 * rectangle on a black-cleared output and records lock, compose and present times in stats. init
 * registers presentHook so VideoMemory can ask for a present, and shutdown releases everything and
 * removes that hook.
 */
#include "platform/video/video.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/base/log.h"
#include "platform/video/present_pool.h"

namespace mt {
namespace {

// Default for switchRelativeMode; returns true only when SDL accepted the change.
bool sdlRelativeMode(bool on) { return SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0; }

// Raises a side to lo and caps it at kMaxSide: clampSide(100, 320) gives 320.
int clampSide(int64_t v, int lo) { return int(std::clamp<int64_t>(v, lo, Video::kMaxSide)); }

double secondsSince(uint64_t start) {
    return double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
}

void addStat(double s, double& total, double& max) {
    total += s;
    max = std::max(max, s);
}

}  // namespace

Video::Video(VideoMemory& vm) : switchRelativeMode(sdlRelativeMode), vm_(vm) {}

Video::~Video() { shutdown(); }

void Video::windowSize(const VideoConfig& config, int& w, int& h) {
    // Sizes come from the command line unchecked; each side is kept to
    // kMaxSide so that no pixel count overflows.
    int64_t scale = std::max(config.scale, 1);
    // Worked in int64 before clamping: scale 3 with no width gives 960, and a scale of 0 or less
    // counts as 1.
    w = clampSide(config.width >= 1 ? int64_t(config.width) : scale * 320, 1);
    // For scale 3 with no height, this gives 720 with aspect and 600 without.
    h = clampSide(config.height >= 1 ? int64_t(config.height) : (config.aspect ? 240 : 200) * scale, 1);
}

bool Video::init(const VideoConfig& config) {
    fullscreen = config.fullscreen;
    aspect = config.aspect;
    smooth = config.smooth;
    int w, h;
    windowSize(config, w, h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (SDL_CreateWindowAndRenderer(w, h, flags, &window, &renderer) != 0) {
        logError("SDL_CreateWindowAndRenderer: %s", SDL_GetError());
        return false;
    }
    window_.reset(window);
    renderer_.reset(renderer);
    SDL_SetWindowTitle(window, "MORV Team");
    SDL_RenderSetVSync(renderer, 0);
    // SDL2 has logical presentation off unless a logical size is set: all
    // scaling is done by the destination rectangle.
    const SdlPtr<SDL_Surface> icon(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(kWindowIconRgba.data()), 64, 64, 32, 256, SDL_PIXELFORMAT_RGBA32));
    // A surface that could not be made leaves SDL's default icon, and the surface is freed when
    // icon goes out of scope; its pitch is 64 pixels of 4 bytes.
    if (icon) SDL_SetWindowIcon(window, icon.get());
    SDL_ShowCursor(SDL_DISABLE);
    // The hook captures this, which is why shutdown clears it again.
    vm_.presentHook = [this](bool force) { present(force); };
    present(true);
    // init succeeds only if the forced first present managed to create the texture.
    return texture_ != nullptr;
}

void Video::shutdown() {
    // The pool is joined first, then the texture is released before the renderer that made it.
    pool_.reset();
    texture_.reset();
    renderer_.reset();
    window_.reset();
    texW_ = texH_ = 0;
    mouseCaptured_ = false;
    vm_.presentHook = nullptr;
}

void Video::outputSize(int& w, int& h) const {
    w = kDefaultOutputW;
    h = kDefaultOutputH;
    int ow = 0, oh = 0;
    if (renderer_ && SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh) == 0) {
        w = ow;
        h = oh;
    }
    // An override counts only when both sides are positive; the result is never smaller than 320
    // by 200.
    if (overrideW > 0 && overrideH > 0) {
        w = overrideW;
        h = overrideH;
    }
    w = clampSide(w, 320);
    h = clampSide(h, 200);
}

IntRect Video::pageArea() const {
    int w = kDefaultOutputW, h = kDefaultOutputH;
    // Without a renderer the default output size is used; if the query fails, a 1 by 1 output is
    // used.
    if (renderer_ && SDL_GetRendererOutputSize(renderer_.get(), &w, &h) != 0) w = h = 1;
    return pageAreaIn(std::max(w, 1), std::max(h, 1));
}

HiResLayer* Video::activateHiResLayer(int page, int scale, bool fill) {
    int w, h;
    outputSize(w, h);
    return vm_.activateLayer(page, scale, fill, w, h, aspect);
}

void Video::windowToOutput(float& x, float& y) const {
    if (!window_ || !renderer_) return;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_.get(), &ww, &wh);
    if (SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh) != 0 || ww < 1 || wh < 1) return;
    // Maps window points to output pixels: on a window 800 wide with a 1600-wide output, x 100
    // becomes 200.
    x = x * float(ow) / float(ww);
    y = y * float(oh) / float(wh);
}

FloatRect Video::destinationIn(int W, int H) const {
    W = std::max(W, 1);
    H = std::max(H, 1);
    IntRect P = pageAreaIn(W, H);
    const HiResLayer* layer = displayedLayer();
    if (layer && layer->scale < 1) {
        // Without an override, a layer scaled below 1 is stretched over the whole output.
        if (overrideW <= 0 || overrideH <= 0) return {0, 0, float(W), float(H)};
        // A layer rendered at a fixed output size: its page area lands on the
        // window's page area, the margins scaled alike.
        const IntRect& A = layer->area;
        // The layer's page area is scaled so that it covers the window's page area exactly.
        float sx = float(P.w) / float(std::max(A.w, 1));
        float sy = float(P.h) / float(std::max(A.h, 1));
        return {float(P.x) - float(A.x) * sx, float(P.y) - float(A.y) * sy, float(layer->width) * sx,
                float(layer->height) * sy};
    }
    return {float(P.x), float(P.y), float(P.w), float(P.h)};
}

void Video::colourTable(uint32_t* table) const {
    for (int i = 0; i < 256; ++i) {
        uint32_t r = VideoMemory::expand6to8(vm_.palette[size_t(i) * 3]);
        uint32_t g = VideoMemory::expand6to8(vm_.palette[size_t(i) * 3 + 1]);
        uint32_t b = VideoMemory::expand6to8(vm_.palette[size_t(i) * 3 + 2]);
        // Opaque alpha in the top byte, then red, green and blue, which is the ARGB8888 layout of
        // the texture.
        table[i] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

int Video::threadsFor(int w, int h, int cores) {
    // More bands than cores only make the threads take turns.
    const int64_t n = int64_t(std::max(w, 0)) * int64_t(std::max(h, 0)) / 1000000;
    // One band per whole million pixels, from 1 up to at most 8 and never more than cores: 3840 by
    // 2160 gives 8, or 4 on a four-core machine.
    return int(std::clamp<int64_t>(std::min<int64_t>(n, 8), 1, std::max(cores, 1)));
}

// hardware_concurrency may report 0, so the result is at least 1.
int Video::machineCores() { return std::max(1, int(std::thread::hardware_concurrency())); }

bool Video::ensureTexture(int w, int h) {
    // A texture of the same size is reused. A failed create zeroes the size so that the next
    // present tries again.
    if (texture_ && texW_ == w && texH_ == h) return true;
    texture_.reset();
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h));
    if (!texture_) {
        logError("SDL_CreateTexture: %s", SDL_GetError());
        texW_ = texH_ = 0;
        return false;
    }
    texW_ = w;
    texH_ = h;
    return true;
}

bool Video::captureMouse(bool on) {
    // Without a window nothing changes and the current state is returned.
    if (!window_) return mouseCaptured_;
    bool ok = switchRelativeMode(on);
    // The mouse counts as captured only if SDL accepted relative mode.
    mouseCaptured_ = on && ok;
    // Releasing leaves the cursor hidden: the game draws its own.
    if (mouseCaptured_) SDL_ShowCursor(SDL_DISABLE);
    return mouseCaptured_;
}

void Video::toggleFullscreen() {
    fullscreen = !fullscreen;
    if (window_) SDL_SetWindowFullscreen(window_.get(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Marking the page dirty makes the next pump redraw at the new size.
    markDirty();
}

void Video::setWindowSize(int w, int h) {
    if (window_) SDL_SetWindowSize(window_.get(), clampSide(w, 1), clampSide(h, 1));
    markDirty();
}

void Video::present(bool force) {
    // Nothing is drawn when the page has not changed, unless the present is forced.
    if (!renderer_ || (!vm_.dirty && !force)) return;
    vm_.dirty = false;
    uint32_t table[256];
    colourTable(table);
    const HiResLayer* layer = displayedLayer();
    int w = layer ? layer->width : VideoMemory::kPageW;
    int h = layer ? layer->height : VideoMemory::kPageH;
    if (!ensureTexture(w, h)) return;
    // Linear filtering is used only for the plain page with smooth on; hi-res layers always use
    // nearest.
    SDL_SetTextureScaleMode(texture_.get(), !layer && smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);

    uint64_t t0 = SDL_GetPerformanceCounter();
    void* pixels = nullptr;
    int pitch = 0;
    bool locked = SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) == 0;
    double lockSeconds = secondsSince(t0);
    uint64_t t1 = SDL_GetPerformanceCounter();
    if (locked) {
        // Only a hi-res layer is split into bands; if the lock fails, composing is skipped and the
        // texture's previous contents are drawn.
        composeArgb(static_cast<uint8_t*>(pixels), pitch, table, layer ? threadsFor(w, h) : 1);
        SDL_UnlockTexture(texture_.get());
    }
    double composeSeconds = secondsSince(t1);

    uint64_t t2 = SDL_GetPerformanceCounter();
    SDL_Renderer* renderer = renderer_.get();
    // The black clear fills the margins around the destination rectangle.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    int W = 1, H = 1;
    // W and H start at 1, so a failed query still leaves a non-zero output size.
    SDL_GetRendererOutputSize(renderer, &W, &H);
    FloatRect d = destinationIn(W, H);
    SDL_FRect dst{d.x, d.y, d.w, d.h};
    SDL_RenderCopyF(renderer, texture_.get(), nullptr, &dst);
    SDL_RenderPresent(renderer);
    double presentSeconds = secondsSince(t2);

    // Totals and maxima are in seconds, so each average is its total divided by frames.
    ++stats.frames;
    addStat(lockSeconds, stats.lockTotal, stats.lockMax);
    addStat(composeSeconds, stats.composeTotal, stats.composeMax);
    addStat(presentSeconds, stats.presentTotal, stats.presentMax);
}

}  // namespace mt
