// The speech screen: at a turning point of the campaign a speaker addresses
// the squad, line by line as subtitles over one of six pictures with its own
// palette and music. The debriefing opens it with the kind 0..5.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "campaign/common/common.h"
#include "campaign/common/msg_queue.h"
#include "campaign/game_state.h"
#include "campaign/screens/screens.h"
#include "campaign/text_files.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "campaign/ui/press_protocol.h"
#include "front/key_codes.h"
#include "front/narrated_screens.h"
#include "front/screens.h"
#include "front/subtitle_strip.h"
#include "platform/base/error.h"
#include "platform/base/log.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/palette_fade.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/ticker.h"

namespace mt::game::front {
namespace {

constexpr uint16_t kSpeechButtonSegment = 0x520A;
constexpr uint16_t kSpeechButtonLabels = 9416;
constexpr size_t kSpeechFocusButton = 1;  // a table with fewer buttons is a broken one
constexpr int kSpeechKinds = 6;
constexpr int kSpeechFirstPicture = 14;
constexpr int kSpeechFirstPalette = 11;
constexpr int kSpeechMusic = 12;                 // music file 13
constexpr uint16_t kSpeechSequences = 17830;     // a byte a kind
constexpr uint16_t kSpeechFirstSpeaker = 17836;  // kind 0
constexpr uint16_t kSpeechOtherSpeaker = 17845;  // kinds 1..5
constexpr int kSpeechTextWidth = 80;

// Steps 0..10 speak text lines 0..10, one every 2048 ticks; step 12 rests
// until the queue has drained, then the speech starts over.
constexpr int32_t kSpeechStepTicks = 2048;
constexpr int kSpeechLastStep = 10;
constexpr int kSpeechRestStep = 12;

struct SpeechState {
    std::vector<Button> buttons;  // loaded on the first visit
    std::vector<std::string> text;
    int kind = 0;
    int line = 0;
    int32_t lineTime = 0;
    bool done = false;
};

SpeechState g_speech;

void speechNextLine() {
    SpeechState& s = g_speech;
    for (;;) {
        if (s.line > kSpeechLastStep) {
            if (msg::count() < 2) s.line = 0;
            return;
        }
        const int step = s.line++;
        if (s.line > kSpeechLastStep) s.line = kSpeechRestStep;
        if (size_t(step) >= s.text.size() || s.text[size_t(step)].empty()) continue;
        msg::say(exe().dgString(s.kind == 0 ? kSpeechFirstSpeaker : kSpeechOtherSpeaker), s.text[size_t(step)]);
        return;
    }
}

void speechDraw() {
    UiState& u = ui();
    if (u.redrawFrames > 0) {
        --u.redrawFrames;
        picBlitToScreen();
        drawSubtitleStrip();
    } else {
        engine::ticker().frameLimitWait();
        cursorErase();
    }
    drawSubtitleStrip();
    gfx().setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
    msg::draw();
    uiDrawButtons(g_speech.buttons);
    renderEnd();
}

int speechHandleInput(int key, int dx, int dy) {
    SpeechState& s = g_speech;
    const PressSteps p =
        uiPressSteps(s.buttons, key, dx, dy, s.done, [](int k) { return speechHandleInput(k, 0, 0); });
    if (p.ended) return p.answer;
    if (inputToggleKeys(key) || uiMenuArrowKeys(key, s.buttons)) return 2;
    switch (key) {
        case keys::kEnter:
            // Practice and a mission from the command line press the
            // focused button; a campaign goes on.
            if (g().mode == GameMode::Practice || g().mode == GameMode::CommandLineMission) {
                if (const Button* b = uiFocused(s.buttons)) uiButtonPress(b->key);
            } else {
                s.done = true;
            }
            return 2;
        case keys::kEsc:
        case 'n': s.done = true; return 2;
        case ' ':
            s.lineTime = now();
            speechNextLine();
            msg::skip();
            return 2;
        case keys::kAltX: s.done = true; return 0;
        default: return 2;
    }
}

}  // namespace

void speechReset() { g_speech = SpeechState{}; }

int speechScreen(int kind) {
    // Kinds beyond the six name no picture, palette or text.
    if (kind < 0 || kind >= kSpeechKinds) {
        logWarn("speech screen: no speech of kind %d", kind);
        return 1;
    }
    SpeechState& s = g_speech;
    if (s.buttons.empty()) {
        s.buttons = loadButtonList(kSpeechButtonSegment, kSpeechButtonLabels, 0);
        if (s.buttons.size() <= kSpeechFocusButton) {
            s.buttons.clear();
            fatal("button table %04x missing from mt.exe", kSpeechButtonSegment);
        }
    }
    s.kind = kind;
    engine::Ticker& clock = engine::ticker();
    clock.resetClock();
    picLoad(kSpeechFirstPicture + kind);
    ui().focus = int32_t(kSpeechFocusButton);
    uiCursorToButton(s.buttons[kSpeechFocusButton]);

    campaign::loadTextLines(std::string("c") + char('0' + kind), s.text, kSpeechTextWidth);
    s.lineTime = now();
    ui().redrawFrames = 2;
    msg::reset();
    mouseRecenter();
    s.line = 0;
    s.lineTime = now() - kSpeechStepTicks;  // the first line follows at once
    msg::clear();

    // A mission given on the command line shows no speech.
    const bool shown = g().mode != GameMode::CommandLineMission;
    engine::Sound& music = engine::sound();
    engine::InputLayer& input = engine::input();
    if (shown) {
        input.resetRepeatTimers();
        input.flushKeyboard();
        input.mode = engine::InputMode::Menu;
        music.loadMusic(kSpeechMusic, 0);
        screenTransition(kSpeechFirstPalette + kind, true);
    }
    s.done = !shown;
    clock.resetClock();
    rebaseKeyScript("speech");

    int result = 1;
    while (!s.done) {
        music.startOnce(exe().dgByte(uint16_t(kSpeechSequences + kind)));
        engine::paletteFade().request(0, clock.elapsed);
        speechDraw();
        present();
        clock.updateGameTime();
        msg::tick();
        if (now() - s.lineTime >= kSpeechStepTicks) {
            s.lineTime = now();
            speechNextLine();
        }
        const int key = getKey();
        int dx = 0, dy = 0;
        input.getMotion(dx, dy);
        result = speechHandleInput(key, dx, dy);
    }
    if (shown) {
        cursorSetWait(true);
        speechDraw();
        present();
        music.stop();
        music.unload();
    }
    msg::clear();
    cursorReset();
    s.text.clear();
    return result;
}

}  // namespace mt::game::front
