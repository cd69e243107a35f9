#pragma once
// The 2D drawing state of the emulated VGA: two 320 x 200 8-bit pages inside
// mt::VideoMemory, one drawn on while the other is shown, a clip rectangle, a
// colour word (colour byte + 4x2 dither pattern byte), a colour remap table,
// the current font and text colours, and an optional target bitmap that takes
// all drawing instead of the draw page.
//
// Every write into a page clears the high-resolution layer's coverage under
// exactly the span written (touchSlow), so 2D drawing shows over the layer.
// Nothing here allocates while drawing.
//
// Source files: gfx.cpp (pages, clip, colour), gfx_spans.cpp (pixels, spans,
// row fills), gfx_image.cpp (images, text); gfx_prims.cpp (lines, rectangles,
// circles, polygons) and gfx_sprites.cpp (RLE sprites, bitmaps and blits).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace mt {

class Font;
struct HiResLayer;
struct Image;
struct Mask;
class VideoMemory;

struct Bitmap {
    bool page = false;  // one of the two video pages
    int width = 0, height = 0;
    int stride = 0;    // row length in units of 4 bytes, as the original kept it (80 for a page)
    int rowBytes = 0;  // row length in bytes; 0: stride x 4 (a layer's rows need not be whole units)
    uint8_t* pixels = nullptr;
    std::vector<uint8_t> storage;  // created bitmaps own their pixels here

    Bitmap() = default;
    Bitmap(const Bitmap&) = delete;  // a copy would point into the other's storage
    Bitmap& operator=(const Bitmap&) = delete;
    Bitmap(Bitmap&&) = default;  // vector moves keep their buffer, so pixels stay valid
    Bitmap& operator=(Bitmap&&) = default;

    int rowLength() const { return rowBytes > 0 ? rowBytes : stride * 4; }
    uint8_t* row(int y) const { return pixels + size_t(y) * size_t(rowLength()); }
};

class Gfx {
   public:
    static constexpr int kPageW = 320;
    static constexpr int kPageH = 200;
    static constexpr uint32_t kPageLinear[2] = {0, 0x10000};

    explicit Gfx(VideoMemory& vm);
    Gfx();  // on mt::videoMemory()
    Gfx(const Gfx&) = delete;
    Gfx& operator=(const Gfx&) = delete;

    // ---- state (public: the renderer and the screen services set these) ----
    Bitmap pages[2];
    Bitmap* target = nullptr;     // when set, drawing goes here and no coverage is cleared
    HiResLayer* layer = nullptr;  // layer of the draw page, null when inactive
    int drawPage = 0;
    int displayPage = 0;
    int clipX0 = 0, clipY0 = 0, clipX1 = 319, clipY1 = 199;  // inclusive
    int clipW = 320, clipH = 200;
    int clipCX = 159, clipCY = 99;
    uint16_t color = 0xFF00;         // low byte colour, high byte dither pattern (0xFF solid)
    const uint8_t* remap = nullptr;  // 256-byte colour table for sprites
    const Font* font = nullptr;
    uint8_t textColor = 15;
    uint8_t textBgColor = 0;
    bool textBg = false;
    // Called by flip(show, wait = true) after presenting: resets the game
    // clock's frame ticks and waits out the frame limit. Filled by the game
    // clock; empty in tests.
    std::function<void()> frameWait;

    VideoMemory& video() { return vm_; }

    // ---- pages ----
    void init();
    void initPages();
    void setDrawPage(int n);
    void setDisplayPage(int n);
    void flip(bool show, bool wait);
    void copyPage(int from, int to);
    HiResLayer* layerOf(const Bitmap& bm);
    void refreshCoverage();

    // The surface drawing goes to: the target bitmap or the draw page.
    Bitmap& dest() { return target ? *target : pages[drawPage]; }
    int destW() { return dest().width; }
    int destH() { return dest().height; }

    // ---- clip and colour ----
    // Clamped to the target's size (a rectangle reaching outside is cut).
    void setClip(int x, int y, int w, int h);
    void beginColor(uint16_t colourWord) { color = colourWord; }
    // oddLow false: the span rule (odd rows high nibble); true: the pixel rule.
    bool patternAllows(int x, int y, bool oddLow) const;

    // ---- coverage ----
    static void uncover(HiResLayer* layer, int x0, int x1, int y);
    // On the current layer, only when no target is set.
    void touchSlow(int x0, int x1, int y) {
        if (layer && !target) uncover(layer, x0, x1, y);
    }

    // ---- pixels and spans ----
    void plot(int x, int y);
    void pixel(int x, int y, uint16_t colourWord);
    void rawSpan(int x0, int x1, int y);
    void hspan(int x0, int x1, int y) { rawSpan(x0, x1, y); }
    void hline(int x0, int x1, int y, uint16_t colourWord);
    void fillRect(int x, int y, int w, int h, uint16_t colourWord);

    // ---- row fills (solid, 4-aligned, 8-multiple) ----
    void fillRows(int y, int n, uint8_t colour);
    void clear(uint8_t colour);
    void fillSplitRows(const int16_t* splits, int y0, int y1, uint8_t colourA, uint8_t colourB);

    // ---- images and text ----
    void drawImage(const Image& image, int x, int y);
    // Refuses (draws nothing) a mask smaller than the image.
    void drawImageMasked(const Image& image, const Mask& mask, int x, int y);
    int drawChar(uint8_t c, int x, int y);
    int drawString(std::string_view text, int x, int y);
    void draw4x6String(const Font& font, std::string_view text, int x, int y);

    // ---- primitives (gfx_prims.cpp) ----
    void line(int x1, int y1, int x2, int y2, uint16_t colourWord);
    void vline(int x, int y1, int y2, uint16_t colourWord);
    void lineXMajor(int x1, int y1, int x2, int y2);
    void lineYMajor(int x1, int y1, int x2, int y2);
    void rect(int x, int y, int w, int h, uint16_t colourWord);
    void fillCircle(int x, int y, int r, uint16_t colourWord);
    void fillPolygon(const int16_t* xy, int n, uint16_t colourWord);

    // ---- bitmaps (gfx_bitmap.cpp); RLE sprites are in gfx_prims.h, drawn
    // only with the frame's length known ----
    bool createBitmap(Bitmap& bm, int w, int h);
    void blit(const Bitmap& src, int sx, int sy, Bitmap& dst, int dx, int dy, int w, int h);
    void blitMasked(const Bitmap& src, int sx, int sy, Bitmap& dst, int dx, int dy, int w, int h, const uint8_t* mask);

   private:
    VideoMemory& vm_;
};

Gfx& gfx();

}  // namespace mt
