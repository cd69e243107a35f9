// The debrief after every finished mission: the officer replays the
// mission's account and the squad's losses over the map of the area, the
// player may read the post-mission report and, for some missions, a
// historic text; on leaving, the mission goes into the campaign, the
// autosave is written and a turning point of the campaign brings a speech.
#include <cstdint>
#include <string>

#include "audio/sound.h"
#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/common/msg_queue.h"
#include "campaign/flow.h"
#include "campaign/game_state.h"
#include "campaign/loadout.h"
#include "campaign/mission_data.h"
#include "campaign/panels/panels.h"
#include "campaign/save_slots.h"
#include "campaign/screens/screens.h"
#include "campaign/tables.h"
#include "campaign/text_files.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "campaign/ui/press_protocol.h"
#include "campaign/ui/save_notice.h"
#include "front/brfcam.h"
#include "front/debrief_state.h"
#include "front/hooks.h"
#include "front/key_codes.h"
#include "front/please_wait.h"
#include "front/post_mission_report.h"
#include "front/screens.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"
#include "platform/files/krlib.h"
#include "platform/gfx/palette_fade.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/ticker.h"

namespace mt::game::front {
namespace {

// Segment and label table of the debrief buttons; debriefLoadButtons reads them once and keeps the
// list for the process.
constexpr uint16_t kDebriefButtonSegment = 0x5200;
constexpr uint16_t kDebriefButtonLabels = 9404;
// Buttons named by number: the historic text's and the one that opens and
// closes the report. A table with fewer is a broken one.
constexpr size_t kDebriefHistoricButton = 3;
// The report button's label switches between the report and back texts as the report page opens
// and closes.
constexpr size_t kDebriefReportButton = 5;
// At least six entries are needed, because indexes 3 and 5 are used directly.
constexpr size_t kDebriefButtons = 6;

constexpr uint16_t kDebriefReportLabel = 16904;  // "report" on the main page
constexpr uint16_t kDebriefBackLabel = 16916;    // on the report and historic pages
// Name of the resource read for the historic page, read as optional.
constexpr uint16_t kDebriefClippingText = 16924;
constexpr uint16_t kDebriefOpening = 17073;
constexpr uint16_t kDebriefOpeningMore = 17109;
constexpr uint16_t kDebriefMissionTemplate = 7444;  // word 0: the mission file-name template

constexpr int kDebriefPicture = 7;
constexpr int kDebriefReportPicture = 3;
constexpr int kDebriefReportPalette = 10;
constexpr int kDebriefMusic = 13;  // music file 14
constexpr int32_t kDebriefStartHeight = 256000;
constexpr int kDebriefCameraHeight = 6000;  // world units
constexpr int16_t kDebriefPitch = -720;     // straight down
// During the replay one line comes every 2048 ticks; the main page starts the replay by itself
// after 16384 idle ticks.
constexpr int32_t kDebriefLineTicks = 2048;
constexpr int32_t kDebriefIdleTicks = 16384;
// The opening line's duration, also used for the camera's move to the leader.
constexpr int kDebriefOpeningTicks = 1024;
constexpr int kDebriefHistoricWidth = 80;
// Missions per campaign: the global index is campaign * 20 + mission, so campaign 1, mission 4
// gives 24.
constexpr int kDebriefMissions = 20;
constexpr uint16_t kPleaseWaitText = 1641;
constexpr int32_t kPleaseWaitDelay = 384;

// The one debrief state shared by this file's steps, the replay in debrief_replay.cpp and
// debriefState.
DebriefState g_debrief;

std::string debriefText(uint16_t offset) { return exe().dgString(offset); }
// A command-line mission never starts the replay and is not recorded into the campaign.
bool debriefCommandLine() { return g().mode == GameMode::CommandLineMission; }

void debriefLoadButtons() {
    DebriefState& s = g_debrief;
    if (!s.buttons.empty()) return;
    s.buttons = loadButtonList(kDebriefButtonSegment, kDebriefButtonLabels, 0);
    if (s.buttons.size() < kDebriefButtons) {
        s.buttons.clear();
        fatal("button table %04x missing from mt.exe", kDebriefButtonSegment);
    }
}

// Relabels button 5, makes it the focus and moves the cursor onto it.
void debriefFocusReport(uint16_t label) {
    Button& b = g_debrief.buttons[kDebriefReportButton];
    b.label = debriefText(label);
    ui().focus = int32_t(kDebriefReportButton);
    uiCursorToButton(b);
}

// "h" + year + the template's character 2 + the mission number, five characters.
std::string debriefHistoricName(const CampaignHeader& h) {
    // resize pads a short template with spaces and cuts a long one to five characters. Character 2
    // of the template is kept. For campaign 1 and mission index 6 the result is 'h', '2', that
    // character, '0', '7'.
    std::string name = tableString(kDebriefMissionTemplate, 0);
    name.resize(5, ' ');
    const int m = h.mission + 1;
    name[0] = 'h';
    name[1] = char('1' + h.campaign);
    name[3] = char('0' + m / 10);
    name[4] = char('0' + m % 10);
    return name;
}

void debriefLoadHistoric(const CampaignHeader& h) {
    DebriefState& s = g_debrief;
    const campaign::FlowRecord& flow = campaign::flow(h.campaign, h.mission);
    // The low byte of the flow record's flag word decides whether the historic text exists.
    s.hasHistoric = (flow.word[campaign::FlowRecord::kFlag] & 0xFF) != 0;
    Button& b = s.buttons[kDebriefHistoricButton];
    if (!s.hasHistoric) {
        // The button is switched off explicitly, so a flag from a mission visited earlier does not
        // remain.
        b.flags &= uint8_t(~Button::kActive);
        return;
    }
    b.flags |= Button::kActive;
    campaign::loadTextLines(debriefHistoricName(h), s.historic, kDebriefHistoricWidth);
    // The clipping is emptied before the optional read, so a missing resource leaves it empty
    // rather than stale.
    s.clipping.clear();
    resources().read(debriefText(kDebriefClippingText), s.clipping, Lookup::Optional);
}

// Starts the officer's account from its first line: it recenters the mouse, asks for two clearing
// frames and puts the page into Replay.
void debriefStartReplay() {
    DebriefState& s = g_debrief;
    mouseRecenter();
    ui().redrawFrames = 2;
    s.line = 0;
    s.page = DebriefPage::Replay;
    s.timer = now() - kDebriefLineTicks;  // the first line comes at the next frame
}

// Shared by the report and historic pages; the caller sets the page first. It loads picture 3 with
// palette 10 and puts the focus on the report button, relabeled back.
void debriefEnterReport() {
    picLoad(kDebriefReportPicture);
    screenTransition(kDebriefReportPalette, false);
    cursorReset();
    debriefFocusReport(kDebriefBackLabel);
}

void debriefCloseReport() {
    DebriefState& s = g_debrief;
    s.page = DebriefPage::Main;
    picLoad(kDebriefPicture);
    screenTransition(0, false);
    s.buttons[kDebriefReportButton].label = debriefText(kDebriefReportLabel);
    // The timer restarts, so the 16384-tick idle count on the main page begins again after closing
    // a sheet.
    s.timer = now();
    ui().redrawFrames = 4;
}

// Handles one frame's key and motion: returns 1 to go on and 0 after Alt-X. Which keys act depends
// on the page.
int debriefHandleInput(int key, int dx, int dy) {
    DebriefState& s = g_debrief;
    const bool main = s.page == DebriefPage::Main;
    // The Replay page is neither main nor a sheet, so only space, 'n', Alt-X and the toggle keys
    // act during it.
    const bool sheet = s.page == DebriefPage::Report || s.page == DebriefPage::Historic;
    // The pointer refocuses the buttons on the main page only. A press that
    // runs out during the replay is dropped: its button, the quit one
    // included, acts from the main page only.
    const PressSteps p = uiPressSteps(s.buttons, key, main ? dx : 0, main ? dy : 0, s.done, [&](int k) {
        // On the report or historic page, every completed press closes the sheet, whatever its
        // button.
        if (sheet) {
            debriefCloseReport();
            return 1;
        }
        return main ? debriefHandleInput(k, 0, 0) : 1;
    });
    if (p.ended) return p.answer;
    // Toggle keys and menu arrow keys are taken on every page before the switch.
    if (inputToggleKeys(key) || uiMenuArrowKeys(key, s.buttons)) return 1;
    switch (key) {
        case keys::kAltX: s.done = true; return 0;
        case keys::kEsc:
            // Esc ends the screen from the main page, closes a sheet, and does nothing during the
            // replay.
            if (main) s.done = true;
            if (sheet) debriefCloseReport();
            return 1;
        case ' ':
            // Space during the replay gives the next line at once, restarts the line timer, and
            // skips the current message and the camera move.
            if (s.page == DebriefPage::Replay) {
                debriefNextLine();
                s.timer = now();
                msg::skip();
                brfcam::skip();
            }
            return 1;
        case keys::kEnter:
            if (main) {
                // On the main page ui().held is set only when the focused button's key is not
                // Enter; on the other pages it is always set.
                if (const Button* b = uiFocused(s.buttons); b && b->key != keys::kEnter) ui().held = 1;
            } else {
                ui().held = 1;
            }
            return 1;
        case 'd':
            if (main && !debriefCommandLine()) debriefStartReplay();
            return 1;
        case 'e':
            if (sheet) debriefCloseReport();
            return 1;
        case 'h':
            if (main && s.hasHistoric) {
                s.page = DebriefPage::Historic;
                debriefEnterReport();
                ui().redrawFrames = 2;
            }
            return 1;
        // 'n' ends the screen from any page with the answer 1.
        case 'n': s.done = true; return 1;
        case 'p':
            if (main) {
                s.page = DebriefPage::Report;
                debriefEnterReport();
                ui().redrawFrames = 2;
            }
            return 1;
        default: return 1;
    }
}

}  // namespace

// Requests the fade toward level 0, waits 384 ticks, then draws the text in a 104 by 16 panel at
// (100, 90) and presents it.
void showPleaseWait() {
    engine::Ticker& clock = engine::ticker();
    engine::paletteFade().request(0, clock.elapsed);
    clock.wait(kPleaseWaitDelay);
    const std::string text = debriefText(kPleaseWaitText);
    uiDrawTextPanel(text.c_str(), 100, 90, 104, 16);
    present();
}

DebriefState& debriefState() { return g_debrief; }

// Drops the buttons and the camp frames, so the next visit reloads the buttons.
void debriefReset() {
    g_debrief.buttons.clear();
    g_debrief.camp.frames.clear();
}

// Runs the debrief, then records the mission, writes the autosave and may hand over to a speech;
// returns the loop's answer or the speech screen's.
int debriefScreen(bool fromMission) {
    DebriefState& s = g_debrief;
    debriefLoadButtons();
    s.page = DebriefPage::Main;
    s.score = debriefPoints();

    screenTransition(0, true);
    // The mission's files and its rebuilt world are the header's mission,
    // whichever road led here (the screen command's campaign slot included).
    const CampaignHeader& header = campaign::header();
    // Only a mission index below 20 updates missionIndex: campaign 2, mission 7 gives 47. A larger
    // index leaves the old value.
    if (header.mission < kDebriefMissions)
        g().missionIndex = uint32_t(header.campaign * kDebriefMissions + header.mission);
    campaign::missionLoad();
    const campaign::MissionInfo& info = campaign::mci();
    engine::Ticker& clock = engine::ticker();
    clock.resetClock();
    s.timer = now();
    const int minutes = campaign::result().missionMinutes;
    // The clock shows the mission's end: its start plus the minutes the mission took.
    tod::set(info.startHour, info.startMinute);
    tod::add(minutes / 60, minutes % 60);

    msg::reset();
    // brfcam is attached to the view before the view is reset and filled in, so it works on the
    // same object that the fields below set up.
    brfcam::attach(&s.view);
    brfcam::reset(kDebriefCameraHeight);
    s.view = hooks::View{};
    s.view.y = kDebriefStartHeight;
    s.view.pitch = kDebriefPitch;
    s.view.clipX = kDebriefViewX;
    s.view.clipY = kDebriefViewY;
    s.view.clipW = kDebriefViewW;
    s.view.clipH = kDebriefViewH;
    // The leader's position starts at zero; only a visit from a mission hands it to
    // debriefWorldEnter along with the view.
    s.leaderPos = Vec3{};
    // The mission's world as it began, rebuilt for the map.
    if (fromMission) hooks::debriefWorldEnter(info.area, s.view, s.leaderPos);
    s.camp.setName("camp");

    picLoad(kDebriefPicture);
    screenTransition(0, false);
    debriefFocusReport(kDebriefReportLabel);

    const CampaignHeader& h = campaign::header();
    // The mission text is loaded by the global index campaign * 20 + mission.
    campaign::loadMissionText(h.campaign * kDebriefMissions + h.mission, s.text);
    debriefLoadHistoric(h);

    s.timer = now();
    // The first opening line lasts 1024 ticks, the same time as the camera's move to the leader's
    // position.
    msg::add(debriefText(kDebriefOpening), 1, kDebriefOpeningTicks, 0, 0);
    msg::add(debriefText(kDebriefOpeningMore), 1, 0, 0, 0);
    brfcam::push(&s.leaderPos, kDebriefCameraHeight, kDebriefOpeningTicks, 0, 1);

    s.line = 0;
    ui().redrawFrames = 4;
    engine::InputLayer& input = engine::input();
    input.resetRepeatTimers();
    input.flushKeyboard();
    input.mode = engine::InputMode::Menu;
    s.done = false;
    engine::Sound& music = engine::sound();
    music.loadMusic(kDebriefMusic, 0);
    // The piece is 2 when the leader died on this mission, otherwise 0 for a won and 1 for a lost
    // mission. It also picks the speech after the loop.
    s.musicPiece = debriefMusicPiece(s.score);
    screenTransition(0, true);
    rebaseKeyScript("debrief");

    // Starts at 1; every frame overwrites it, so the last frame's answer is returned.
    int result = 1;
    while (!s.done) {
        music.startOnce(s.musicPiece);
        engine::paletteFade().request(0, clock.elapsed);
        debriefDraw();
        present();
        clock.updateGameTime();
        tod::update();
        msg::tick();
        // The replay advances on its timer. On the main page, outside command-line mode, a long
        // idle spell starts the replay.
        if (s.page == DebriefPage::Replay && now() - s.timer >= kDebriefLineTicks) {
            s.timer = now();
            debriefNextLine();
        } else if (s.page == DebriefPage::Main && !debriefCommandLine() && now() - s.timer >= kDebriefIdleTicks) {
            debriefStartReplay();
        }
        const int key = getKey();
        int dx = 0, dy = 0;
        input.getMotion(dx, dy);
        result = debriefHandleInput(key, dx, dy);
    }

    // Teardown: one last frame under the wait cursor, then the music, messages and camp frames are
    // released.
    cursorSetWait(true);
    debriefDraw();
    present();
    music.stop();
    music.unload();
    msg::clear();
    cursorReset();
    s.camp.frames.clear();
    // The historic buffers are cleared only when debriefLoadHistoric filled them.
    if (s.hasHistoric) {
        s.clipping.clear();
        s.historic.clear();
    }
    s.text.clear();
    // The world is left only when debriefWorldEnter was called, that is on a visit from a mission.
    if (fromMission) hooks::debriefWorldLeave();
    campaign::missionFreeMtm();

    // Practice and command-line missions return here, before anything is recorded or saved.
    if (g().mode == GameMode::Practice || debriefCommandLine()) return result;
    campaign::recordMission(int16_t(s.score));
    campaign::loadoutReleaseTeam();
    if (result == 0) return 0;  // Alt-X: recorded, but no autosave
    // The autosave's outcome is passed to uiTellAutosave for display.
    uiTellAutosave(SaveRoad::DebriefAutosave, campaign::saveAutosave());
    const int speech = debriefSpeechKind(s.musicPiece);
    // A negative speech kind means no speech follows, and the loop's answer is returned.
    return speech < 0 ? result : speechScreen(speech);
}

}  // namespace mt::game::front
