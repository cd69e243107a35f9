// The intelligence screen before each briefing: the area's map zooms up,
// the next mission blinks on it, and an officer reads the mission's report
// as subtitles, one line every eight seconds, starting over once the queue
// has drained. In practice the player picks the year and mission here.
#include <algorithm>
#include <cstdint>
#include <string>

#include "audio/sound.h"
#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/common/msg_queue.h"
#include "campaign/game_state.h"
#include "campaign/mission_data.h"
#include "campaign/screens/screens.h"
#include "campaign/text_files.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "campaign/ui/press_protocol.h"
#include "front/intel_state.h"
#include "front/key_codes.h"
#include "front/narrated_screens.h"
#include "front/screens.h"
#include "platform/base/error.h"
#include "platform/base/log.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/palette_fade.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/ticker.h"

namespace mt::game::front {
namespace {

constexpr uint16_t kIntelButtonSegment = 0x51B7;
constexpr uint16_t kIntelButtonLabels = 9374;
// Buttons named by number: the year and mission choosers (practice only)
// and the one focused on entry. A table with fewer is a broken one.
constexpr size_t kIntelYearButton = 0;
constexpr size_t kIntelMissionButton = 1;
constexpr size_t kIntelFocusButton = 3;
constexpr size_t kIntelButtons = 4;

constexpr uint16_t kIntelSpeakerText = 16154;
constexpr uint16_t kIntelPracticeNote = 16159;
constexpr int kIntelPracticeNoteStyle = 1;
constexpr int32_t kIntelPracticeNoteTicks = 768;
constexpr int kIntelPicture = 5;
constexpr int kIntelPalette = 8;
constexpr int kIntelMusic = 6;  // music file 7

// Narration steps: 0 and 1 comment on the last mission (text lines 5 and 6
// after a win, else 7 and 8), 2..6 read the report (lines 0..4), 8 rests
// until the queue has drained, then the narration starts over.
constexpr int32_t kIntelStepTicks = 2048;
constexpr int kIntelCommentWon = 5;
constexpr int kIntelCommentLost = 7;
constexpr int kIntelFirstReport = 2;
constexpr int kIntelLastStep = 6;
constexpr int kIntelRestStep = 8;

constexpr int kIntelYears = 4;
constexpr int kIntelMissions = 20;

IntelState g_intel;

bool intelPracticeMode() { return g().mode == GameMode::Practice; }

const std::string& intelLine(int i) {
    static const std::string kNone;
    const auto& text = g_intel.text;
    return i >= 0 && size_t(i) < text.size() ? text[size_t(i)] : kNone;
}

// Whether the leader's last log record is marked won. Without the leader in
// the roster there is no count to find that record by: a mission not won.
// (The original read the log through the missing entry.)
bool leaderWonLast() {
    const CampaignHeader& h = campaign::header();
    const RosterEntry* leader = campaign::rosterFind(h.leaderId);
    if (!leader) return false;
    const int record = std::clamp(int(leader->missions) - 1, 0, CampaignHeader::kLogRecords - 1);
    return h.missionLog[size_t(record)].won != 0;
}

void intelNextLine() {
    IntelState& s = g_intel;
    const int comment = leaderWonLast() ? kIntelCommentWon : kIntelCommentLost;
    for (;;) {
        if (intelPracticeMode() && s.textLine < kIntelFirstReport) s.textLine = kIntelFirstReport;
        if (s.textLine > kIntelLastStep) {
            if (msg::count() < 2) s.textLine = 0;
            return;
        }
        const int step = s.textLine++;
        if (s.textLine > kIntelLastStep) s.textLine = kIntelRestStep;
        const std::string& line = step < kIntelFirstReport ? intelLine(step + comment) : intelLine(step - kIntelFirstReport);
        if (line.empty()) continue;
        msg::say(exe().dgString(kIntelSpeakerText), line);
        return;
    }
}

void intelStartNarration() {
    mouseRecenter();
    ui().redrawFrames = 2;
    g_intel.textLine = 0;
    g_intel.textTime = now() - kIntelStepTicks;  // the first line follows at once
    msg::clear();
}

// The header's mission into the game state, its files loaded (team records
// freed at once) and its area's map frame.
void intelLoadMission() {
    const CampaignHeader& h = campaign::header();
    g().missionIndex = uint32_t(h.campaign) * kIntelMissions + h.mission;
    campaign::MissionFault fault;
    g_intel.missionLoaded = campaign::missionLoad(fault);
    campaign::missionFreeMtm();
    if (!g_intel.missionLoaded) {
        // Logged here, where the files are read; the player is told once,
        // by the flow, on going on from this screen (the original stopped
        // with "Not enough memory."). The front end's copy still holds the
        // last mission's files: its map and objective are not this one's.
        logWarn("intel: no map for mission %u: %s", g().missionIndex + 1, fault.account.c_str());
        g_intel.mapIndex = 0;
        return;
    }
    g_intel.mapIndex = areaRegion(campaign::mci().area);
}

void intelLoadButtons() {
    if (!g_intel.buttons.empty()) return;
    g_intel.buttons = loadButtonList(kIntelButtonSegment, kIntelButtonLabels, 0);
    if (g_intel.buttons.size() < kIntelButtons) {
        g_intel.buttons.clear();
        fatal("button table %04x missing from mt.exe", kIntelButtonSegment);
    }
}

void intelPracticeChoose(int year, int mission) {
    IntelState& s = g_intel;
    s.practiceYear = uint8_t(year);
    s.practiceMission = uint8_t(mission);
    CampaignHeader& h = campaign::header();
    h.campaign = uint8_t(year);
    h.mission = uint8_t(mission);
    intelLoadMission();
    campaign::loadMissionText(int(g().missionIndex), s.text);
    msg::clear();
    intelStartNarration();
    s.zoom = 0;  // the new map zooms up again
    ui().redrawFrames = 2;
}

int intelHandleInput(int key, int dx, int dy) {
    IntelState& s = g_intel;
    const PressSteps p =
        uiPressSteps(s.buttons, key, dx, dy, s.done, [](int k) { return intelHandleInput(k, 0, 0); });
    if (p.ended) return p.answer;
    if (inputToggleKeys(key) || uiMenuArrowKeys(key, s.buttons)) return 2;
    const CampaignHeader& h = campaign::header();
    const bool practice = intelPracticeMode();
    switch (key) {
        case keys::kEnter:
            if (const Button* b = uiFocused(s.buttons)) uiButtonPress(b->key);
            return 2;
        case keys::kEsc: s.done = true; return 1;
        case ' ':
            if (ui().focus == int32_t(kIntelYearButton)) return intelHandleInput('2', 0, 0);
            if (ui().focus == int32_t(kIntelMissionButton)) return intelHandleInput('f', 0, 0);
            s.textTime = now();
            intelNextLine();
            msg::skip();
            return 2;
        case '1':
            if (practice) intelPracticeChoose((h.campaign + 1) % kIntelYears, 0);
            return 2;
        case '2':
            if (practice) intelPracticeChoose(h.campaign == 0 ? kIntelYears - 1 : h.campaign - 1, 0);
            return 2;
        case 'd':
            if (practice) intelPracticeChoose(h.campaign, (h.mission + 1) % kIntelMissions);
            return 2;
        case 'f':
            if (practice) intelPracticeChoose(h.campaign, h.mission == 0 ? kIntelMissions - 1 : h.mission - 1);
            return 2;
        case 'n': s.done = true; return 2;
        case keys::kAltX: s.done = true; return 0;
        default: return 2;
    }
}

}  // namespace

IntelState& intelState() { return g_intel; }

void intelReset() { g_intel = IntelState{}; }

int intelScreen() {
    IntelState& s = g_intel;
    intelLoadButtons();
    const bool practice = intelPracticeMode();
    CampaignHeader& h = campaign::header();
    if (practice && s.practiceYear != IntelState::kNoChoice) {
        h.campaign = s.practiceYear;
        h.mission = s.practiceMission;
    }
    engine::Ticker& clock = engine::ticker();
    clock.resetClock();
    intelLoadMission();
    picLoad(kIntelPicture);
    s.map.setName("map");

    ui().focus = int32_t(kIntelFocusButton);
    uiCursorToButton(s.buttons[kIntelFocusButton]);
    for (size_t b : {kIntelYearButton, kIntelMissionButton}) {
        if (practice)
            s.buttons[b].flags |= Button::kActive;
        else
            s.buttons[b].flags &= uint8_t(~Button::kActive);
    }

    campaign::loadMissionText(int(g().missionIndex), s.text);
    s.textTime = now();
    ui().redrawFrames = 2;
    msg::reset();
    if (practice)
        msg::add(exe().dgString(kIntelPracticeNote), kIntelPracticeNoteStyle, kIntelPracticeNoteTicks, 0, 0);
    else
        intelStartNarration();

    engine::Sound& music = engine::sound();
    music.loadMusic(kIntelMusic, 0);
    // A mission given on the command line passes the screen at once.
    const bool shown = g().mode != GameMode::CommandLineMission;
    engine::InputLayer& input = engine::input();
    if (shown) {
        input.resetRepeatTimers();
        input.flushKeyboard();
        input.mode = engine::InputMode::Menu;
        screenTransition(kIntelPalette, true);
    }
    s.zoomHold = 0;
    s.zoom = 0;
    clock.resetClock();
    rebaseKeyScript("intel");

    s.done = !shown;
    int result = 2;
    while (!s.done) {
        music.startOnce(0);
        engine::paletteFade().request(0, clock.elapsed);
        intelDraw();
        present();
        clock.updateGameTime();
        msg::tick();
        if (now() - s.textTime >= kIntelStepTicks) {
            s.textTime = now();
            intelNextLine();
        }
        const int key = getKey();
        int dx = 0, dy = 0;
        input.getMotion(dx, dy);
        result = intelHandleInput(key, dx, dy);
    }
    if (shown) {
        // The wait pointer shows while the next screen loads.
        cursorSetWait(true);
        intelDraw();
        present();
    }
    music.stop();
    music.unload();
    msg::clear();
    cursorReset();
    s.text.clear();
    s.map.frames.clear();
    s.mapIndex = 0;
    return result;
}

}  // namespace mt::game::front
