// Palettes and the background picture, both named by data-segment texts.
#include <algorithm>
#include <array>
#include <cstring>

#include "campaign/screens/screen_state.h"
#include "campaign/screens/screens.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/palette_fade.h"

namespace mt::game {

namespace {

// Word n: the data-segment offset of palette n's name, without ".pal".
constexpr uint16_t kPaletteNameTable = 258;
// Palette numbers run 0..16, and palLoad stops the program on any other.
constexpr int kPaletteCount = 17;

// Data-segment texts naming background pictures 0..20 (without ".pic"); 0: none.
constexpr std::array<uint16_t, 21> kPicNameOffsets = {1445, 1452, 1461, 1465, 1469, 1475, 0,    1505, 0,    1481, 1486,
                                                      1490, 1495, 1500, 1511, 1515, 1519, 1523, 1527, 1531, 1458};

}  // namespace

// Function-local static: one state for the process, built on first use.
ScreenState& screenState() {
    static ScreenState state;
    return state;
}

// Resets every field to its default, the current font pointer included.
void screensReset() { screenState() = ScreenState{}; }

void palLoad(int n) {
    // The unsigned cast sends negative numbers to fatal as well.
    if (unsigned(n) >= unsigned(kPaletteCount)) fatal("bad palette number %d", n);
    // Palette n's word sits at 258 + 2n and is read low byte first; palette 3's word is at 264.
    const auto word = exe().dgTable(uint16_t(kPaletteNameTable + 2 * n), 2);
    if (word.empty()) fatal("palette table missing from mt.exe");
    const std::string name = exe().dgString(uint16_t(word[0] | word[1] << 8)) + ".pal";
    ScreenState& s = screenState();
    if (!loadPalette(name, s.current)) fatal("Couldn't load %s", name.c_str());
    // The whole 256-entry palette goes to the fade; palApply uploads it.
    engine::paletteFade().setPalette(s.current, 256);
}

void palApply() { engine::paletteFade().upload(); }

bool picLoad(int n) {
    // A zero offset (pictures 6 and 8) and any number outside the table both give false, leaving
    // the picture untouched.
    if (unsigned(n) >= kPicNameOffsets.size() || kPicNameOffsets[size_t(n)] == 0) return false;
    const std::string name = exe().dgString(kPicNameOffsets[size_t(n)]) + ".pic";
    return loadPicture(name, screenState().picture);
}

Image& picture() { return screenState().picture; }

void picBlitToScreen() {
    Gfx& g = gfx();
    g.setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
    g.drawImage(screenState().picture, 0, 0);
}

void picGrabScreen() {
    Gfx& g = gfx();
    const Bitmap& page = g.pages[g.drawPage];
    // Before the pages exist, the picture is left as it was.
    if (!page.pixels) return;  // pages not set up yet
    Image& pic = screenState().picture;
    pic.width = Gfx::kPageW;
    pic.height = Gfx::kPageH;
    pic.pixels.resize(size_t(Gfx::kPageW) * Gfx::kPageH);
    // Each of kPageH rows is copied through page.row, kPageW bytes at a time.
    for (int y = 0; y < Gfx::kPageH; ++y)
        std::memcpy(pic.pixels.data() + size_t(y) * Gfx::kPageW, page.row(y), Gfx::kPageW);
}

}  // namespace mt::game
