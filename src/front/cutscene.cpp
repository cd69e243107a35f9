// The camp scenes around a mission: before the insertion the squad sets off
// from its base camp, after the extraction it comes back. The camera orbits
// the camp (the pointer and the arrow keys turn it, the pointer zooms), a
// caption names the time, mission, date and place, music plays, and the
// scene ends by time, shortly after its music, or by a key.
#include <algorithm>
#include <cstdint>
#include <string>

#include "audio/sound.h"
#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/common/msg_queue.h"
#include "campaign/flow.h"
#include "campaign/mission_data.h"
#include "campaign/panels/panels.h"
#include "campaign/screens/screens.h"
#include "campaign/tables.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "campaign/ui/press_protocol.h"
#include "front/cutscene_state.h"
#include "front/hooks.h"
#include "front/key_codes.h"
#include "front/screens.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/palette_fade.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/rng.h"
#include "platform/ticker.h"

namespace mt::game::front {
namespace {

// Segment of the scene's button table; sceneLoadButtons reads it on the first visit and the list
// is then kept for the process.
constexpr uint16_t kSceneButtonSegment = 0x5207;
// Button 0 takes the focus; a table without it is a broken one.
constexpr size_t kSceneFocusButton = 0;

// The camp view's clip rectangle, 320 by 139 pixels from row 24, so rows 24 to 162. sceneRun
// copies it into the view and sceneRender clips the camp drawing to it, so the drawing never
// reaches the caption band below.
constexpr int kSceneViewX = 0, kSceneViewY = 24, kSceneViewW = 320, kSceneViewH = 139;
// The caption band covers rows 176 to 199 of the page and is filled each frame before the messages
// are drawn over it.
constexpr int kSceneBandY = 176, kSceneBandH = 24;
constexpr uint16_t kSceneBandColour = 0xFF00;

// A full turn is 2880 units, so each arrow key or frame of sideways pointer motion turns the
// camera by a thirty-sixth of a turn (2880 / 80 = 36 steps).
constexpr int32_t kSceneTurn = 2880;
constexpr int32_t kSceneStartAngle = 1680;
constexpr int32_t kSceneAngleStep = 80;
// The zoom moves 6 per frame of vertical pointer motion and is clamped to 96..900. From the start
// of 384 that is 86 frames to the far limit ((900 - 384) / 6) and 48 frames to the near one.
constexpr int32_t kSceneStartZoom = 384;
constexpr int32_t kSceneZoomStep = 6;
constexpr int32_t kSceneZoomMin = 96, kSceneZoomMax = 900;

constexpr int32_t kInsertionTicks = 7679;   // the end test passes one tick later: 30 s
constexpr int32_t kExtractionTicks = 5119;  // 20 s
// When the music has ended the end is moved up to 512 ticks after this
// point: the insertion lingers 512 ticks, the extraction ends at once.
constexpr int32_t kSceneMusicEndSince = 7168;

constexpr int kInsertionMusic = 10;   // music file 11
constexpr int kExtractionMusic = 12;  // music file 13
// The extraction plays sequence 2 when any squad member was killed, otherwise 0 or 1 by whether
// the points won the mission; the insertion always plays sequence 0.
constexpr int kExtractionLosses = 2, kExtractionWon = 0, kExtractionFailed = 1;

// Offsets of caption pieces read from the executable image with dgString; sceneDateLine places
// them between the time, mission number, month and year.
constexpr uint16_t kCaptionAfterTime = 17792;
constexpr uint16_t kCaptionAfterMission = 17806;
constexpr uint16_t kCaptionAfterMonth = 17808;
constexpr uint16_t kCaptionPlace = 17810;
constexpr uint16_t kCaptionMonths = 7056;
constexpr uint16_t kCaptionPlaces = 9574;
constexpr int kCaptionPlaceFirst = 28;  // the camp frames' words in the place table
// The caption's year is 1966 plus the campaign index, so campaign 2 shows 1968.
constexpr int kCaptionFirstYear = 1966;
// The date line is queued with this duration and the place line with 0.
constexpr int kCaptionTicks = 5120;

// Extended key codes of the arrow keys. Left raises the heading and right lowers it, the same way
// pointer motion to the left and right does.
constexpr int kSceneKeyLeft = 0x4B00;
constexpr int kSceneKeyRight = 0x4D00;

// The one scene state read and written by sceneRun, sceneRender and sceneHandleInput, and handed
// out by sceneState. Only the buttons outlive a visit; sceneRun sets the other fields up again
// each time.
SceneState g_scene;

void sceneLoadButtons() {
    SceneState& s = g_scene;
    // A loaded list is kept, so only the first visit, or the first after sceneReset, reads the
    // table.
    if (!s.buttons.empty()) return;
    s.buttons = loadButtonList(kSceneButtonSegment, 0, 0);
    // A table without button 0 is emptied before fatal, so no short list stays in the state where
    // later code could index it.
    if (s.buttons.size() <= kSceneFocusButton) {
        s.buttons.clear();
        fatal("button table %04x missing from mt.exe", kSceneButtonSegment);
    }
}

// C++ % keeps the dividend's sign, so the second modulo folds negatives into 0..2879: -80 gives
// -80, then 2800, then 2800; 2960 gives 80.
int32_t sceneWrapAngle(int32_t a) { return ((a % kSceneTurn) + kSceneTurn) % kSceneTurn; }

// Draws one frame: the band and the messages on the full page, then the camp view clipped to its
// rectangle, and the clip is restored to the full page.
void sceneRender() {
    SceneState& s = g_scene;
    Gfx& page = gfx();
    UiState& u = ui();
    // While redrawFrames counts down (sceneRun sets it to 2), a frame clears the whole page
    // instead of waiting on the frame limiter; later frames wait and draw over the last one.
    if (u.redrawFrames > 0) {
        page.clear(0);
        --u.redrawFrames;
    } else {
        engine::ticker().frameLimitWait();
    }
    page.setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
    page.fillRect(0, kSceneBandY, Gfx::kPageW, kSceneBandH, kSceneBandColour);
    msg::draw();
    page.setClip(kSceneViewX, kSceneViewY, kSceneViewW, kSceneViewH);
    hooks::drawCampView(s.view, s.angle, s.zoom);
    page.setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
}

// One visit: sets the time of day, the view, the focus and the music sequence, then runs frames
// until done. Returns the last frame's sceneHandleInput answer: 2 normally, 0 after Alt-X.
int sceneRun(bool extraction) {
    SceneState& s = g_scene;
    sceneLoadButtons();
    engine::Ticker& clock = engine::ticker();
    // The clock is reset here and again after the transition, so the end test measures from after
    // the fade-in.
    clock.resetClock();
    const campaign::MissionInfo& info = campaign::mci();
    hooks::campSceneLoad(info.area);

    // The scene's time starts from the mission's start. For an extraction with a start of 06:00
    // and 135 mission minutes, 2 h 15 min are added for 08:15, then 30 minutes plus
    // rng().range(30). The insertion goes back one hour and a random number of minutes.
    tod::set(info.startHour, info.startMinute);
    if (extraction) {
        const int minutes = campaign::result().missionMinutes;
        tod::add(minutes / 60, minutes % 60);
        hooks::campScenePlace(true);
        tod::add(0, 30 + engine::rng().range(30));
    } else {
        tod::add(-1, -engine::rng().range(60));
        hooks::campScenePlace(false);
    }

    // The view is reset to its defaults before the clip is set, so nothing from the previous visit
    // carries over.
    s.view = hooks::View{};
    s.view.clipX = kSceneViewX;
    s.view.clipY = kSceneViewY;
    s.view.clipW = kSceneViewW;
    s.view.clipH = kSceneViewH;
    // Button 0 is known to exist, because sceneLoadButtons refuses a shorter table.
    ui().focus = int32_t(kSceneFocusButton);
    uiCursorToButton(s.buttons[kSceneFocusButton]);
    s.angle = kSceneStartAngle;
    s.zoom = kSceneStartZoom;

    present();
    // The fade uses the palette that the time of day picks. The first campSceneTick returns the
    // heading that the loop starts from.
    screenTransition(tod::paletteIndex(nullptr), true);
    s.angle = hooks::campSceneTick(s.angle, s.zoom);

    msg::reset();
    s.done = false;
    // The first two frames clear the page, so nothing from the transition shows behind the band.
    ui().redrawFrames = 2;
    clock.resetClock();
    engine::InputLayer& input = engine::input();
    input.resetRepeatTimers();
    input.flushKeyboard();
    input.mode = engine::InputMode::Menu;
    // s.start is the base of both the end test and the music test.
    s.start = now();
    // Queued after msg::reset, so the caption's two lines are the scene's first messages.
    sceneQueueCaption();
    s.musicStarted = false;

    engine::Sound& music = engine::sound();
    music.loadMusic(extraction ? kExtractionMusic : kInsertionMusic, 0);
    if (!extraction) {
        s.sequence = 0;
    } else if (campaign::result().squadKilled > 0) {
        s.sequence = kExtractionLosses;
    } else {
        s.sequence = campaign::missionWon(campaign::stats().points) ? kExtractionWon : kExtractionFailed;
    }
    rebaseKeyScript(extraction ? "extraction" : "insertion");

    const int32_t length = extraction ? kExtractionTicks : kInsertionTicks;
    int result = 2;
    while (!s.done) {
        // The music counts as started only once the fade has reached level 0 and music is enabled;
        // startOnce is still called on every frame.
        if (!s.musicStarted && engine::paletteFade().level == 0 && music.musicEnabled) s.musicStarted = true;
        music.startOnce(s.sequence);
        // Once the music has ended, the start is pulled back so that 7168 ticks count as gone. For
        // an insertion whose music ends at 3000 ticks, the end then needs elapsed above 7679,
        // which is 512 more ticks. The extraction's length of 5119 is already passed, so it ends
        // at once. Music that ends after 7168 ticks moves nothing.
        if (s.musicStarted && music.done() && now() - s.start < kSceneMusicEndSince) s.start = now() - kSceneMusicEndSince;
        // The test is strict, so the insertion ends at 7680 ticks. This frame still renders and
        // reads input before the loop stops.
        if (now() - s.start > length) {
            s.start = now();
            s.done = true;
        }
        engine::paletteFade().request(0, clock.elapsed);
        sceneRender();
        present();
        clock.updateGameTime();
        tod::update();
        s.angle = hooks::campSceneTick(s.angle, s.zoom);
        const int key = getKey();
        int dx = 0, dy = 0;
        input.getMotion(dx, dy);
        // Each frame overwrites result, so a quit answer counts only when it comes from the last
        // frame.
        result = sceneHandleInput(key, dx, dy);
        msg::tick();
    }

    // Teardown: one last frame under the wait cursor, then the music is stopped and unloaded and
    // the camp is left. The buttons stay loaded for the next visit.
    cursorSetWait(true);
    sceneRender();
    present();
    music.stop();
    music.unload();
    hooks::campSceneLeave();
    msg::clear();
    cursorReset();
    return result;
}

}  // namespace

SceneState& sceneState() { return g_scene; }

// Only the buttons are dropped; the next sceneRun reloads them from the table.
void sceneReset() { g_scene.buttons.clear(); }

// Builds the date line: the time as four digits, e.g. 06:05 gives "0605", then a piece of text,
// the mission number counted from 1, a piece, the first three letters of the month, a piece, and
// the four-digit year.
std::string sceneDateLine() {
    const CampaignHeader& h = campaign::header();
    const ExeImage& image = exe();
    // The month's word comes from the flow record of the current campaign and mission, not from
    // the time of day.
    const int monthWord = campaign::flow(h.campaign, h.mission).word[campaign::FlowRecord::kText];
    std::string line = padNumber(tod::hour(), 2) + padNumber(tod::minute(), 2);
    line += image.dgString(kCaptionAfterTime);
    line += std::to_string(h.mission + 1);
    line += image.dgString(kCaptionAfterMission);
    line += tableString(kCaptionMonths, monthWord).substr(0, 3);
    line += image.dgString(kCaptionAfterMonth);
    line += padNumber(kCaptionFirstYear + h.campaign, 4);
    return line;
}

std::string scenePlaceLine() {
    // The place's word is the area's camp frame plus 28, so camp frame 2 picks word 30 of the
    // place table.
    const int place = areaCampFrame(campaign::mci().area) + kCaptionPlaceFirst;
    return exe().dgString(kCaptionPlace) + tableString(kCaptionPlaces, place);
}

void sceneQueueCaption() {
    // The date line goes first, so it is shown above the place line.
    msg::add(sceneDateLine(), 1, kCaptionTicks, 0, 0);
    msg::add(scenePlaceLine(), 1, 0, 0, 0);
}

// Pointer motion is handled first (turn and zoom), then the press protocol, the toggle keys and
// the scene's own keys.
int sceneHandleInput(int key, int dx, int dy) {
    SceneState& s = g_scene;
    if (dx != 0 || dy != 0) {
        // Pointer motion to the right lowers the heading, like the right arrow. At heading 40 that
        // gives -40, which wraps to 2840.
        if (dx > 0) s.angle = sceneWrapAngle(s.angle - kSceneAngleStep);
        if (dx < 0) s.angle = sceneWrapAngle(s.angle + kSceneAngleStep);
        // A higher zoom means a longer distance. At 898, adding 6 gives 904, which is clamped to
        // 900.
        if (dy > 0) s.zoom = std::min(s.zoom + kSceneZoomStep, kSceneZoomMax);
        if (dy < 0) s.zoom = std::max(s.zoom - kSceneZoomStep, kSceneZoomMin);
        key = 0;  // a frame that moved the pointer types nothing
    }
    // The protocol works on the focus buttons; its callback runs a key k back through this
    // function with no motion.
    const PressSteps p =
        uiPressSteps(s.buttons, key, dx, dy, s.done, [](int k) { return sceneHandleInput(k, 0, 0); });
    // When the protocol ends a press, its answer is returned and the key switch below is skipped.
    if (p.ended) return p.answer;
    if (inputToggleKeys(key)) return 2;
    switch (key) {
        case kSceneKeyLeft: s.angle = sceneWrapAngle(s.angle + kSceneAngleStep); return 2;
        case kSceneKeyRight: s.angle = sceneWrapAngle(s.angle - kSceneAngleStep); return 2;
        case keys::kEnter:
            // Enter always ends the scene. ui().held is set to 1 only when a focused button exists
            // and its key is not Enter.
            if (const Button* b = uiFocused(s.buttons); b && b->key != keys::kEnter) ui().held = 1;
            s.done = true;
            return 2;
        case keys::kEsc:
        // Esc and 'n' end the scene but return 2; only Alt-X returns 0.
        case 'n': s.done = true; return 2;
        case keys::kAltX: s.done = true; return 0;
        default: return 2;
    }
}

int insertionScreen() { return sceneRun(false); }
int extractionScreen() { return sceneRun(true); }

}  // namespace mt::game::front
