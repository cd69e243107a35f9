// The bulletin screen between the briefing and the insertion: the squad
// sits together and talks the coming mission over in subtitles, a line every
// five seconds, spoken in turn by two squad members, an outside voice and,
// once a visit, a line of the second member's own chatter.
#include <cstdint>
#include <cstring>
#include <string>

#include "audio/sound.h"
#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/common/msg_queue.h"
#include "campaign/game_state.h"
#include "campaign/panels/panels.h"
#include "campaign/screens/screens.h"
#include "campaign/text_files.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "campaign/ui/press_protocol.h"
#include "front/bull_state.h"
#include "front/key_codes.h"
#include "front/narrated_screens.h"
#include "front/screens.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/palette_fade.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/ticker.h"

namespace mt::game::front {
namespace {

constexpr uint16_t kBullButtonSegment = 0x51F1;
constexpr uint16_t kBullButtonLabels = 9386;
constexpr size_t kBullFocusButton = 2;  // a table with fewer buttons is a broken one
constexpr int kBullPalette = 9;
constexpr int kBullMusic = 8;  // music file 9
constexpr int kBullVariants = 3;
constexpr int kBullVariantScroll = -60;
constexpr int32_t kBullAnimTicks = 128;

// Talk steps: 0..4 speak text lines 9..13, 5 the outside voice's line, 6
// the chatter line (text line 15 without chatter), 8 rests until the queue
// has drained, then the talk starts over.
constexpr int32_t kBullStepTicks = 1280;
constexpr int kBullFirstTextLine = 9;
constexpr int kBullLastTextStep = 4;
constexpr int kBullVoiceStep = 5;
constexpr int kBullLastStep = 6;
constexpr int kBullRestStep = 8;
constexpr int kBullNoChatterLine = 15;
constexpr int kBullChatterCycle = 6;  // each visit the next of the first six lines
constexpr uint16_t kBullVoiceLines = 9640;
constexpr uint16_t kBullVoiceSpeaker = 16879;
constexpr int kBullOddSpeaker = 3;   // loadout members
constexpr int kBullEvenSpeaker = 2;  // and the one whose chatter is read

BullState g_bull;

const RosterEntry* bullMember(int n) {
    const int id = campaign::loadout().members[size_t(n)].soldierId;
    return id < 0 ? nullptr : campaign::rosterFind(id);
}

std::string bullSpeaker(int newStep) {
    if (newStep == kBullVoiceStep + 1) return exe().dgString(kBullVoiceSpeaker);
    const RosterEntry* member = bullMember(newStep % 2 == 1 ? kBullOddSpeaker : kBullEvenSpeaker);
    if (!member || !member->record) return {};
    const auto& name = member->record->lastName;
    return std::string(name.data(), strnlen(name.data(), name.size()));
}

std::string bullLineOf(int step) {
    const BullState& s = g_bull;
    auto textLine = [&](int i) { return size_t(i) < s.text.size() ? s.text[size_t(i)] : std::string(); };
    if (step <= kBullLastTextStep) return textLine(step + kBullFirstTextLine);
    if (step == kBullVoiceStep) return tableString(kBullVoiceLines, 0);
    // A chatter file without one complete line counts as no chatter (the
    // original divided by its count of lines).
    if (!s.hasChatter) return textLine(kBullNoChatterLine);
    return s.chatter[size_t(s.chatterLine % kBullChatterCycle) % s.chatter.size()].line();
}

void bullNextLine() {
    BullState& s = g_bull;
    for (;;) {
        if (s.line > kBullLastStep) {
            if (msg::count() < 2) {
                s.talking = false;
                s.line = 0;
            }
            return;
        }
        const int step = s.line++;
        ui().redrawFrames = 2;
        const std::string line = bullLineOf(step);
        if (s.line > kBullLastStep) s.line = kBullRestStep;
        if (line.empty()) continue;
        // The speaker goes by the new step: the chatter line's (7, made 8
        // already) counts as even.
        msg::say(bullSpeaker(s.line), line);
        return;
    }
}

void bullStartTalk() {
    mouseRecenter();
    ui().redrawFrames = 2;
    g_bull.talking = true;
    g_bull.line = 0;
    g_bull.lineTime = now() - kBullStepTicks;  // the first line follows at once
}

int bullHandleInput(int key) {
    BullState& s = g_bull;
    const PressSteps p = uiPressSteps(s.buttons, key, 0, 0, s.done, [](int k) { return bullHandleInput(k); });
    if (p.ended) return p.answer;
    if (inputToggleKeys(key)) return 2;
    switch (key) {
        case keys::kEnter:
        case 'n': s.done = true; return 2;
        case keys::kEsc: s.done = true; return 1;
        case ' ':
            s.lineTime = now();
            bullNextLine();
            msg::skip();
            return 2;
        case 'b':
            if (!s.talking) bullStartTalk();
            return 2;
        case keys::kAltX: s.done = true; return 0;
        default: return 2;
    }
}

void bullLoadButtons() {
    if (!g_bull.buttons.empty()) return;
    g_bull.buttons = loadButtonList(kBullButtonSegment, kBullButtonLabels, 0);
    if (g_bull.buttons.size() <= kBullFocusButton) {
        g_bull.buttons.clear();
        fatal("button table %04x missing from mt.exe", kBullButtonSegment);
    }
}

}  // namespace

BullState& bullState() { return g_bull; }

void bullReset() { g_bull = BullState{}; }

int bullScreen() {
    BullState& s = g_bull;
    bullLoadButtons();
    engine::Ticker& clock = engine::ticker();
    clock.resetClock();
    s.lineTime = now();
    tod::set(12, 0);
    msg::reset();
    const CampaignHeader& h = campaign::header();
    const RosterEntry* leader = campaign::rosterFind(h.leaderId);
    s.variant = leader ? leader->missions % kBullVariants : 0;
    s.scrollY = kBullVariantScroll * s.variant;

    screenTransition(kBullPalette, true);
    s.bull.setName("bull");
    ui().redrawFrames = 1;
    bullDrawBackground();
    ui().focus = int32_t(kBullFocusButton);
    uiCursorToButton(s.buttons[kBullFocusButton]);

    campaign::loadMissionText(h.campaign * 20 + h.mission, s.text);
    s.chatter.clear();
    s.hasChatter = false;
    if (const RosterEntry* second = bullMember(kBullEvenSpeaker))
        s.hasChatter = campaign::loadMorvChatter(second->soldierId, s.chatter) && !s.chatter.empty();

    s.animTime = s.lineTime = now();
    ui().redrawFrames = 2;
    s.line = 0;
    bullStartTalk();
    engine::InputLayer& input = engine::input();
    input.resetRepeatTimers();
    input.flushKeyboard();
    input.mode = engine::InputMode::Menu;
    engine::Sound& music = engine::sound();
    music.loadMusic(kBullMusic, 0);
    rebaseKeyScript("bull");

    s.done = false;
    int result = 2;
    while (!s.done) {
        music.startOnce(h.campaign);
        engine::paletteFade().request(0, clock.elapsed);
        bullDraw();
        present();
        clock.updateGameTime();
        tod::update();
        if (now() - s.animTime >= kBullAnimTicks) {
            s.animTime = now();
            ++s.animStep;
        }
        msg::tick();
        if (now() - s.lineTime >= kBullStepTicks) {
            s.lineTime = now();
            bullNextLine();
        }
        const int key = getKey();
        // The pointer does not move on this screen.
        mouseRecenter();
        result = bullHandleInput(key);
    }
    cursorSetWait(true);
    bullDraw();
    present();
    music.stop();
    music.unload();
    msg::clear();
    cursorReset();
    s.text.clear();
    ++s.chatterLine;
    s.chatter.clear();
    s.bull.frames.clear();
    return result;
}

}  // namespace mt::game::front
