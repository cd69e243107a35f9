// --selftest-gfx: fonts, primitives, the pointer and a sprite drawn at fixed
// places for a developer to look at; --test-f12: the screenshot path of F12.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/devtools.h"
#include "platform/base/error.h"
#include "platform/base/log.h"
#include "platform/files/krlib.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_prims.h"
#include "platform/gfx/image.h"
#include "platform/gfx/palette.h"
#include "platform/gfx/palette_fade.h"
#include "platform/input/controller.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/system.h"

namespace mt::game::front {
namespace {

// Bits of the pad's heldFlags that end waitForAnyInput: select and button 2.
constexpr uint32_t kSelectHeld = 0x01, kButton2Held = 0x02;

// The four fonts selfTestGfx loads; small is drawn with draw4x6String, the other three through
// g.font one after another.
struct SelfTestFonts {
    Font small, memo, prop, propBold;
};

void loadSelfTestFont(Font& f, const char* name) {
    if (!f.load(name)) fatal("selftest: cannot load %s", name);
}

void drawSelfTestText(const SelfTestFonts& fonts) {
    Gfx& g = gfx();
    g.textColor = 15;
    g.draw4x6String(fonts.small, "4X6 FONT 0123456789", 4, 4);
    int y = 12;
    // Each font's line goes below the one before by that font's height plus 2: with memo 8 pixels
    // high, prop's line lands at y = 22.
    for (const Font* f : {&fonts.memo, &fonts.prop, &fonts.propBold}) {
        g.font = f;
        g.drawString("The quick brown fox 1993", 4, y);
        y += f->height + 2;
    }
    // The fonts live in selfTestGfx's frame, so Gfx is left pointing at none of them once the text
    // is drawn.
    g.font = nullptr;
}

void drawSelfTestShapes() {
    Gfx& g = gfx();
    for (int i = 0; i < 16; ++i) g.line(80, 120, 8 + 9 * i, i % 2 == 0 ? 60 : 170, uint16_t(0xFF00 + 32 + i));
    g.fillCircle(170, 90, 25, 0xFF28);
    g.fillCircle(170, 90, 12, 0x5A0F);
    const int16_t triangle[] = {230, 60, 300, 110, 210, 150};
    g.fillPolygon(triangle, 3, 0xFF0C);
    const int16_t quad[] = {200, 160, 250, 160, 260, 190, 190, 190};
    g.fillPolygon(quad, 4, 0xFF09);
    g.fillRect(4, 150, 60, 40, 0xA50E);
    g.rect(2, 148, 64, 44, 0xFF0F);
    // The line from (90,130) to (200,200) starts and ends outside this clip box, so only the part
    // inside it may appear; the full page clip comes back right after.
    g.setClip(100, 140, 80, 50);
    g.line(90, 130, 200, 200, 0xFF0A);
    g.setClip(0, 0, 320, 200);
}

void drawSelfTestSprite() {
    std::vector<uint8_t> frame;
    // The sprite is optional: a missing or invalid frame leaves the picture without it. Width and
    // height are the frame's first two little-endian words.
    if (!resources().read("USF1R1.RLE", frame, Lookup::Optional) || !rleFrameValid(frame)) return;
    const int w = frame[0] | frame[1] << 8;
    const int h = frame[2] | frame[3] << 8;
    const std::span<const uint8_t> bytes(frame);
    // Native, half and double size: a 20 x 30 frame also appears as 10 x 15 and 40 x 60.
    spriteScaled(gfx(), 270, 120, w, h, bytes);
    spriteScaled(gfx(), 290, 120, w / 2, h / 2, bytes);
    spriteScaled(gfx(), 300, 150, 2 * w, 2 * h, bytes);
}

// Until a key (typed, or a due key of the script), a mouse button, or the
// pad's select or button 2.
void waitForAnyInput() {
    System& s = sys();
    // Keys typed before the wait are dropped, so only a new one ends it.
    s.input.clearKeys();
    engine::Controller& pad = engine::controller();
    for (;;) {
        s.waitRetrace();
        // Pumped on every retrace so heldFlags show the pad's current buttons.
        pad.pump(engine::input().mode);
        if (s.input.queued() > 0 || s.input.mouseButtons() != 0 || (pad.heldFlags & (kSelectHeld | kButton2Held)))
            return;
        if (scriptedBiosKey() != 0) return;
    }
}

constexpr const char* kSelfTestName = "--selftest-gfx";
constexpr const char* kShotTestName = "--test-f12";

int selfTestGfx(const std::vector<std::string>& args) {
    // When the words cannot be read as a key script the command ends with the refused-words exit
    // code before loading anything.
    if (!setKeyScriptFromArgs(kSelfTestName, args)) return kRefusedWordsExit;
    Palette palette{};
    Image pointer;
    Mask pointerMask;
    // The mask is read at the pointer picture's width and height, so the picture has to load
    // first; any missing file is fatal.
    if (!loadPalette("MT.PAL", palette) || !loadPicture("cursor.pic", pointer) ||
        !loadMask("cursor.msk", pointer.width, pointer.height, pointerMask))
        fatal("selftest: missing data");
    SelfTestFonts fonts;
    loadSelfTestFont(fonts.small, "4x6.fnt");
    loadSelfTestFont(fonts.memo, "memo.fnt");
    loadSelfTestFont(fonts.prop, "prop.fnt");
    loadSelfTestFont(fonts.propBold, "propbold.fnt");

    Gfx& g = gfx();
    g.setDrawPage(0);
    g.setClip(0, 0, 320, 200);
    g.clear(0);
    drawSelfTestText(fonts);
    drawSelfTestShapes();
    // Six masked pointers, at x = 200, 218, 236, 254, 272 and 290.
    for (int x = 200; x <= 290; x += 18) g.drawImageMasked(pointer, pointerMask, x, 4);
    drawSelfTestSprite();

    g.setDisplayPage(0);
    engine::PaletteFade& fade = engine::paletteFade();
    fade.setPalette(palette, 256);
    fade.setLevel(0);
    waitForAnyInput();
    return 0;
}

// F12's path: the displayed page into the program's folder. Nothing is drawn
// yet, so the picture is the cleared start-up page.
int shotHotkeyTest(const std::vector<std::string>& args) {
    // Takes no words; any given are refused.
    if (!args.empty()) return refuseWords(noWords(kShotTestName, args));
    // baseFolder is the program folder main sets from SDL_GetBasePath, which ends in a separator.
    const std::string path = sys().baseFolder + "zuveride-shot-test.bmp";
    std::string why;
    // On failure `why` holds the reason, logged with the path, and the command exits with 1.
    if (sys().saveScreenshot(path, &why)) return 0;
    logError("cannot write %s: %s", path.c_str(), why.c_str());
    return 1;
}

// Registers the command with its help line, the --keys option it takes, and a check that answers
// the refusal for its words without running it.
const DevCommand kSelfTestGfx(kSelfTestName, "draw fonts, primitives and sprites for inspection [--keys SPEC]",
                              selfTestGfx, {std::string(kKeysOption.name)}, [](const std::vector<std::string>& args) {
                                  return readKeyScriptWords(kSelfTestName, args).refusal;
                              });
const DevCommand kShotHotkeyTest(kShotTestName, "exercise the F12 screenshot path", shotHotkeyTest, {},
                                 [](const std::vector<std::string>& args) { return noWords(kShotTestName, args); });

}  // namespace
}  // namespace mt::game::front
