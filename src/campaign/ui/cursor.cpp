// The three pointer shapes and their save-under areas on the two pages.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "platform/base/error.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/image.h"

namespace mt::game {

namespace {

constexpr int kShapeW = 16, kShapeH = 14;      // the area a shape covers at most
constexpr int kSaveW = 20, kSaveH = 19;        // the area saved around the pointer
constexpr int kSaveBitmapW = 20, kSaveBitmapH = 24;
constexpr int kSaveDx = 4, kSaveDy = 5;        // from the pointer to the saved area; the sight's top-left

struct CursorShape {
    Bitmap bitmap;
    int width = 0, height = 0;
    // Mask bytes in the masked copy's layout (pixels 0..3 of eight in bits
    // 4..7, pixels 4..7 in bits 0..3), rows of (width + 7) / 8 bytes, bits
    // beyond the width clear. Without a mask file every pixel is set.
    std::vector<uint8_t> mask;
};

struct PointerState {
    CursorShape arrow, wait, sight;
    std::array<Bitmap, 2> saveUnder;
    std::array<int32_t, 2> savedX{-1, -1};
    std::array<int32_t, 2> savedY{0, 0};
    int page = 0;  // the save-under the next draw uses
    bool sightOn = false;
    bool waitOn = false;
};

PointerState& pointer() {
    static PointerState state;
    return state;
}

// From the mask file's order (most significant bit first) to the masked
// copy's: the bits of each half of a byte reversed, the halves in place.
std::vector<uint8_t> copyMaskOf(const Mask* m, int width, int height) {
    const int rowBytes = (width + 7) / 8;
    std::vector<uint8_t> out(size_t(rowBytes) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (m && !m->bit(x, y)) continue;
            const int k = x & 7;
            out[size_t(y) * rowBytes + size_t(x / 8)] |= uint8_t(1u << (k < 4 ? 4 + k : k - 4));
        }
    return out;
}

void loadShape(CursorShape& shape, const std::string& stem) {
    const std::string picName = stem + ".pic";
    Image pic;
    if (!loadPicture(picName, pic)) fatal("Couldn't load %s", picName.c_str());
    Gfx& g = gfx();
    g.createBitmap(shape.bitmap, pic.width, pic.height);
    for (int y = 0; y < pic.height; ++y)
        std::memcpy(shape.bitmap.row(y), pic.pixels.data() + size_t(y) * size_t(pic.width), size_t(pic.width));
    shape.width = pic.width;
    shape.height = pic.height;
    // A missing mask is no error: the shape is then opaque.
    Mask m;
    const bool masked = loadMask(stem + ".msk", pic.width, pic.height, m);
    shape.mask = copyMaskOf(masked ? &m : nullptr, pic.width, pic.height);
}

void restoreSaved(int parity) {
    PointerState& p = pointer();
    if (p.savedX[size_t(parity)] == -1) return;
    Gfx& g = gfx();
    g.blit(p.saveUnder[size_t(parity)], 0, 0, g.pages[g.drawPage], p.savedX[size_t(parity)] - kSaveDx,
           p.savedY[size_t(parity)] - kSaveDy, kSaveW, kSaveH);
    p.savedX[size_t(parity)] = -1;
}

}  // namespace

void cursorLoadAll() {
    PointerState& p = pointer();
    loadShape(p.arrow, "cursor");
    loadShape(p.wait, "wait");
    loadShape(p.sight, "sight");
    for (Bitmap& b : p.saveUnder) gfx().createBitmap(b, kSaveBitmapW, kSaveBitmapH);
    cursorReset();
}

void cursorReset() {
    PointerState& p = pointer();
    p.sightOn = false;
    p.waitOn = false;
    p.page = 0;
    p.savedX = {-1, -1};
}

void cursorSetWait(bool on) { pointer().waitOn = on; }
void cursorSetSight(bool on) { pointer().sightOn = on; }

void cursorDraw() {
    PointerState& p = pointer();
    Gfx& g = gfx();
    Bitmap& page = g.pages[g.drawPage];
    const UiState& s = ui();
    const size_t k = size_t(p.page);
    p.savedX[k] = s.x;
    p.savedY[k] = s.y;
    // Copies are cut to the page, so the pointer may stand at its box's
    // far corner (308, 186) where the saved area reaches past the page.
    g.blit(page, s.x - kSaveDx, s.y - kSaveDy, p.saveUnder[k], 0, 0, kSaveW, kSaveH);
    p.page ^= 1;

    const CursorShape& shape = p.waitOn ? p.wait : p.sightOn ? p.sight : p.arrow;
    if (shape.mask.empty()) return;  // shapes not loaded
    const int x = &shape == &p.sight ? s.x - kSaveDx : s.x;
    const int y = &shape == &p.sight ? s.y - kSaveDy : s.y;
    // A shape smaller than the area is copied within its own size.
    const int w = std::min(kShapeW, (shape.width + 7) & ~7);
    const int h = std::min(kShapeH, shape.height);
    g.blitMasked(shape.bitmap, 0, 0, page, x, y, w, h, shape.mask.data());
}

void cursorErase() { restoreSaved(pointer().page); }

void cursorEraseBoth() {
    const int parity = pointer().page;
    restoreSaved(parity);
    if (pointer().savedX[size_t(parity ^ 1)] == -1) return;
    Gfx& g = gfx();
    const int selected = g.drawPage;
    g.setDrawPage(selected ^ 1);
    restoreSaved(parity ^ 1);
    g.setDrawPage(selected);
}

}  // namespace mt::game
