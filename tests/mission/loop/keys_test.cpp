// The keys of every mission view, the field views' keys and pointer motion,
// the wheel zoom and the mission clock standing still around dialogs.
#include <climits>
#include <random>

#include "audio/sound.h"
#include "campaign/game_state.h"
#include "mission/loop/keys_rig.h"

namespace viewtest {

namespace {

// Extended keys carry their scan code in the high byte with a zero low byte; plain characters such
// as 27 (Esc), 13 (Enter) and 32 (Space) are passed as their own codes.
constexpr int kKtF1 = 0x3B00, kKtF2 = 0x3C00, kKtF3 = 0x3D00, kKtF8 = 0x4200, kKtF9 = 0x4300, kKtF10 = 0x4400;
constexpr int kKtAltD = 0x2000, kKtAltM = 0x3200, kKtAltS = 0x1F00, kKtAltI = 0x1700, kKtAltP = 0x1900,
              kKtAltX = 0x2D00;
constexpr int kKtUp = 0x4800, kKtDown = 0x5000, kKtLeft = 0x4B00, kKtPgUp = 0x4900, kKtCtrlPgUp = 0x8400,
              kKtCtrlPgDn = 0x7600, kKtCtrlLeft = 0x7300;

// Auto-targeting is kept off here and set off again after each m::resetMission in the loops below.
class KeysTest : public KeysRig {
   protected:
    void SetUp() override {
        KeysRig::SetUp();
        s().autoTargeting = 0;
    }
    // The squad (slot 0) of two, a boat as insertion craft in slot 1.
    Team* squadAndBoat() {
        // The boat in slot 1 is the insertion team that F3's craft camera goes to; a later test
        // sets insertionTeam to m::kNoTeam so that F3 is refused.
        Team* squad = addTeam(0, TeamType::Squad, 2);
        addTeam(1, TeamType::Boat, 1);
        s().mainSquadTeam = 0;
        s().insertionTeam = 1;
        return squad;
    }
};

std::string ktText(uint16_t offset) { return fx::loopKeyText(offset); }

// Every case expects cmdOrderKeys to take the key, whether it changes the view or not. F1 goes to
// view 0 and F2 to view 2 unless actions are locked, F3 reaches view 3 even when locked, and F10
// goes to view 14 only with game value 3 or 6 and no lock.
TEST_F(KeysTest, EveryViewKeysByViewLockAndGameValue) {
    const struct Case {
        const char* name;
        int key;
        int view;
        bool locked;
        int gameValue;
        int wantView;
    } cases[] = {
        {"F1", kKtF1, 2, false, 6, 0},
        {"F1 locked", kKtF1, 2, true, 6, 2},
        {"F2", kKtF2, 0, false, 6, 2},
        {"F2 locked", kKtF2, 0, true, 6, 0},
        {"F3 craft camera", kKtF3, 0, false, 6, 3},
        {"F3 during extraction", kKtF3, 0, true, 6, 3},
        {"F8 without split teams is refused", kKtF8, 0, false, 6, 0},
        {"F9 locked", kKtF9, 2, true, 6, 2},
        {"F10 game value 3", kKtF10, 0, false, 3, 14},
        {"F10 game value 6", kKtF10, 2, false, 6, 14},
        {"F10 locked", kKtF10, 0, true, 6, 0},
        {"F10 other game value only resumes", kKtF10, 2, false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the mission and adds no split team, which the F8 case counts on.
        m::resetMission();
        s().autoTargeting = 0;
        squadAndBoat();
        s().viewMode = uint8_t(c.view);
        s().actionsLocked = c.locked;
        s().gameMode = int16_t(c.gameValue);
        EXPECT_TRUE(lp::cmdOrderKeys(c.key));
        EXPECT_EQ(s().viewMode, c.wantView);
    }
}

// Alt+D steps the detail as (detail + 1) mod 6 and shows no text: 4 gives 5, 5 gives 0, a stored 9
// gives 10 mod 6 = 4 and -1 gives 0. The music toggle flips the sound's own flag, while the
// effects toggle reads the game's sfxOn and writes the sound's effects flag.
TEST_F(KeysTest, TogglesShowTheirTextsAndWrapTheDetailLevel) {
    mt::engine::Sound& snd = mt::engine::sound();
    const bool music = snd.musicEnabled, effects = snd.effectsEnabled;
    const struct Case {
        const char* name;
        int key;
        std::function<void()> before;
        std::string text;
        std::function<void()> check;
    } cases[] = {
        {"music off", kKtAltM, [&] { snd.musicEnabled = true; }, ktText(741), [&] { EXPECT_FALSE(snd.musicEnabled); }},
        {"music on", kKtAltM, [&] { snd.musicEnabled = false; }, ktText(751), [&] { EXPECT_TRUE(snd.musicEnabled); }},
        {"effects off", kKtAltS, [] { mt::game::g().sfxOn = 1; }, ktText(706),
         [&] { EXPECT_FALSE(snd.effectsEnabled); }},
        {"effects on", kKtAltS, [] { mt::game::g().sfxOn = 0; }, ktText(724), [&] { EXPECT_TRUE(snd.effectsEnabled); }},
        {"detail 4 to 5", kKtAltD, [this] { s().detail = 4; }, "", [this] { EXPECT_EQ(s().detail, 5); }},
        {"detail 5 to 0", kKtAltD, [this] { s().detail = 5; }, "", [this] { EXPECT_EQ(s().detail, 0); }},
        {"a stored detail above 5 wraps", kKtAltD, [this] { s().detail = 9; }, "",
         [this] { EXPECT_EQ(s().detail, 4); }},
        {"a negative stored detail wraps", kKtAltD, [this] { s().detail = -1; }, "",
         [] { EXPECT_EQ(mt::game::g().detail, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        c.before();
        EXPECT_TRUE(lp::cmdOrderKeys(c.key));
        if (c.text.empty())
            EXPECT_TRUE(shown.empty());
        else
            EXPECT_EQ(shown, std::vector<std::string>{c.text});
        c.check();
    }
    // The new level lands in both the mission state and the game state.
    EXPECT_EQ(s().detail, mt::game::g().detail);
    EXPECT_FALSE(lp::inputToggleKeys(kKtAltI));
    EXPECT_TRUE(lp::cmdOrderKeys(kKtAltI));
    EXPECT_TRUE(lp::ls().teamNamesOn);
    // The shared sound flags and game state are put back for the tests that follow.
    snd.musicEnabled = music;
    snd.effectsEnabled = effects;
    mt::game::g() = {};
}

// The split man's team sits in slot 2, apart from the two-man squad; 700 ticks run first so a
// clock that moved on or fell back would show.
TEST_F(KeysTest, ConfirmationsAndPauseKeepTheClock) {
    Team* squad = squadAndBoat();
    Unit* splitMan = addTeam(2, TeamType::Squad, 1)->members[0];
    s().splitCount = 1;
    s().viewMode = 2;
    runTicks(700);

    // Esc answered no: the mission goes on where it stood, repainted.
    answer({"n"});
    EXPECT_TRUE(lp::cmdOrderKeys(27));
    // Steps above zero prove the dialog waited, each adding three ticks, yet the mission clock and
    // the raw ticks both stay at 700.
    EXPECT_GT(KeysClock::steps, 0);
    EXPECT_EQ(s().clock, 700);
    EXPECT_EQ(lp::clkRawTicks(), 700);
    EXPECT_EQ(lp::ls().fullRepaint, 2);
    EXPECT_EQ(s().done, 0);

    // The pause notice closed with Enter: no time passed, the next present skipped.
    lp::ls().fullRepaint = 0;
    answer({"Enter"});
    EXPECT_TRUE(lp::cmdOrderKeys(kKtAltP));
    EXPECT_EQ(lp::clkRawTicks(), 700);
    EXPECT_TRUE(lp::ls().skipPresent);
    EXPECT_EQ(lp::ls().fullRepaint, 2);

    // Alt+X sets the quit flag to the answer.
    answer({"n"});
    // The answer sets the flag both ways: n leaves 0, y gives 1.
    EXPECT_TRUE(lp::cmdOrderKeys(kKtAltX));
    EXPECT_EQ(s().quit, 0);
    answer({"y"});
    EXPECT_TRUE(lp::cmdOrderKeys(kKtAltX));
    EXPECT_EQ(s().quit, 1);

    // Esc answered yes: the split team rejoins and the mission is done.
    answer({"y"});
    EXPECT_TRUE(lp::cmdOrderKeys(27));
    EXPECT_EQ(s().done, 1);
    // Rejoining puts the split man after the squad's two members, at index 2.
    EXPECT_EQ(squad->members[2], splitMan);
    EXPECT_EQ(lp::clkRawTicks(), 700);
}

// View 7 is the insertion; KeysClock::steps staying 0 shows that neither key opened a dialog.
TEST_F(KeysTest, InsertionViewEnterAndEsc) {
    squadAndBoat();
    // Esc ends the insertion with no dialog (none is scripted: one would never end).
    s().viewMode = 7;
    EXPECT_TRUE(lp::cmdOrderKeys(27));
    EXPECT_EQ(s().viewMode, 2);
    EXPECT_EQ(KeysClock::steps, 0);
    // Enter ends it too but is left for the field keys.
    s().viewMode = 7;
    // Enter returns false so the field keys still see it, yet the view has already gone to 2.
    EXPECT_FALSE(lp::cmdOrderKeys(13));
    EXPECT_EQ(s().viewMode, 2);
    EXPECT_EQ(KeysClock::steps, 0);
}

// The camera starts at heading 400 and distance 300. Horizontal motion orbits by 80 (dx -5 gives
// 480, dx 5 gives 320) and vertical motion zooms by 6 whatever its size (dy -3 gives 294, dy 4
// gives 306). Postures run 0 stand, 1 crouch, 2 prone: key 1 goes prone, key 2 crouches, '-' from
// crouch goes prone, and in first person Space with up or down motion crouches or stands instead
// of opening the map. In the orbit view a key that comes with motion is dropped.
TEST_F(KeysTest, FieldMotionAndKeysByView) {
    constexpr int kSpace = 32;
    const struct Case {
        const char* name;
        int view, dx, dy, key;
        bool aiming;
        int posture;
        int wantOrbit, wantDistance, wantPosture, wantView;
    } cases[] = {
        {"orbit view: leftward motion turns, key dropped", 3, -5, 0, '1', false, 0, 480, 300, 0, 3},
        {"orbit view: motion turns and zooms in", 3, 5, -3, 0, false, 0, 320, 294, 0, 3},
        {"chase with Space: turns, no zoom", 2, 5, 3, kSpace, false, 0, 320, 300, 0, 2},
        {"chase with Space: vertical motion zooms out", 2, 0, 4, kSpace, false, 0, 400, 306, 0, 2},
        {"chase without Space turns the man", 2, 5, 0, '1', false, 0, 400, 300, 2, 2},
        {"first person, Space and up: crouch, no map", 0, 0, -2, kSpace, false, 0, 400, 300, 1, 0},
        {"first person, Space and down with a turn: stand", 0, 3, 2, kSpace, false, 1, 400, 300, 0, 0},
        {"first person, Space and up from prone stays", 0, 0, -2, kSpace, false, 2, 400, 300, 2, 0},
        {"no motion: key 1 goes prone", 0, 0, 0, '1', false, 0, 400, 300, 2, 0},
        {"no motion: Space opens the map", 0, 0, 0, kSpace, false, 0, 400, 300, 0, 1},
        {"'-' from crouch", 0, 0, 0, '-', false, 1, 400, 300, 2, 0},
        {"'+' from stand stays", 2, 0, 0, '+', false, 0, 400, 300, 0, 2},
        {"high view Up zooms in", 4, 0, 0, kKtUp, false, 0, 400, 294, 0, 4},
        {"high view Down zooms out", 4, 0, 0, kKtDown, false, 0, 400, 306, 0, 4},
        {"high view Left orbits", 5, 0, 0, kKtLeft, false, 0, 480, 300, 0, 5},
        {"high view PgUp orbits back", 5, 0, 0, kKtPgUp, false, 0, 320, 300, 0, 5},
        {"Ctrl+PgUp in the chase view", 2, 0, 0, kKtCtrlPgUp, false, 0, 400, 294, 0, 2},
        {"Ctrl+PgDn in first person does nothing", 0, 0, 0, kKtCtrlPgDn, false, 0, 400, 300, 0, 0},
        {"Ctrl+Left in the chase view orbits", 2, 0, 0, kKtCtrlLeft, false, 0, 480, 300, 0, 2},
        {"aiming: vertical motion aims and the key is still handled", 0, 0, 3, '2', true, 0, 400, 300, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m::resetMission();
        s().autoTargeting = 0;
        // Set again after the reset, as the rig's SetUp does, so the map is not frozen.
        s().difficulty[7] = 1;
        Team* squad = squadAndBoat();
        squad->cameraDistance = 300;
        squad->cameraHeading = 400;
        lp::ls().followedTeam = 0;
        s().viewMode = uint8_t(c.view);
        s().grenadeAim = c.aiming;
        squad->members[0]->mover->posture = uint8_t(c.posture);
        lp::fieldViewKeys(c.key, c.dx, c.dy);
        EXPECT_EQ(squad->cameraHeading, c.wantOrbit);
        EXPECT_EQ(squad->cameraDistance, c.wantDistance);
        EXPECT_EQ(squad->members[0]->mover->posture, c.wantPosture);
        EXPECT_EQ(s().viewMode, c.wantView);
    }
}

// Up gives the man a nonzero move mode, keypad 5 clears it to 0, and Left in first person turns
// his heading.
TEST_F(KeysTest, SpeedKeysAndTurningInTheLowViews) {
    Team* squad = squadAndBoat();
    Unit* p = squad->members[0];
    s().viewMode = 0;
    lp::fieldViewKeys(kKtUp, 0, 0);
    EXPECT_NE(p->mover->moveMode, 0);
    lp::fieldViewKeys(0x4C00, 0, 0);  // keypad 5 stops
    EXPECT_EQ(p->mover->moveMode, 0);
    const int heading = p->body->heading;
    lp::fieldViewKeys(kKtLeft, 0, 0);
    EXPECT_NE(p->body->heading, heading);
}

// Random views 2 to 6, motions within ±10, keys and wheel values as extreme as INT_MIN and INT_MAX
// must keep the distance within 96 to 900, and both ends must be reached so the limits themselves
// are hit. The fixed seed makes every run the same.
TEST_F(KeysTest, CameraDistanceStaysInRangeWhateverTheInput) {
    Team* squad = squadAndBoat();
    squad->cameraDistance = 500;
    lp::ls().followedTeam = 0;
    std::mt19937 gen(4242);
    const int keys[] = {0, kKtUp, kKtDown, kKtCtrlPgUp, kKtCtrlPgDn, kKtLeft, 32};
    const int wheels[] = {INT_MIN, INT_MAX, -1, 1, 0, 7, -300};
    bool reachedBoth[2] = {false, false};
    for (int i = 0; i < 400; ++i) {
        s().viewMode = uint8_t(2 + gen() % 5);
        const int dx = int(gen() % 21) - 10, dy = int(gen() % 21) - 10;
        if (gen() % 3 == 0)
            lp::fieldViewWheelZoom(wheels[gen() % std::size(wheels)]);
        else
            lp::fieldViewKeys(keys[gen() % std::size(keys)], dx, dy);
        if (s().viewMode == 1) s().viewMode = 2;  // Space may open the map
        ASSERT_GE(squad->cameraDistance, 96) << i;
        ASSERT_LE(squad->cameraDistance, 900) << i;
        reachedBoth[0] |= squad->cameraDistance == 96;
        reachedBoth[1] |= squad->cameraDistance == 900;
    }
    EXPECT_TRUE(reachedBoth[0] && reachedBoth[1]);
    // The wheel's 4 steps of 6 a notch, toward the user taking the camera out.
    s().viewMode = 3;
    squad->cameraDistance = 300;
    // Two notches out: 2 x 4 x 6 = 48, so 300 becomes 348; one notch in then takes 24 off, leaving
    // 324.
    lp::fieldViewWheelZoom(-2);
    EXPECT_EQ(squad->cameraDistance, 348);
    lp::fieldViewWheelZoom(1);
    EXPECT_EQ(squad->cameraDistance, 324);
    // In first person the wheel leaves the distance alone.
    s().viewMode = 0;
    lp::fieldViewWheelZoom(5);
    EXPECT_EQ(squad->cameraDistance, 324);
}

// With difficulty[7] at 0 the map freezes the clock it entered with, 1000. The 500 and 300 ticks
// run while the map is up, the dialogs and refused keys add their own stops inside it, and leaving
// with Space brings both the mission clock and the raw ticks back to 1000 with no save left over.
TEST_F(KeysTest, FrozenMapKeepsTheClockOfItsEntryThroughNestedStops) {
    squadAndBoat();
    s().insertionTeam = m::kNoTeam;  // F3 is refused
    s().difficulty[7] = 0;
    s().viewMode = 0;
    runTicks(1000);
    lp::fieldViewKeys('m', 0, 0);
    ASSERT_EQ(s().viewMode, 1);
    runTicks(500);  // the loop's clock step runs on in the map
    answer({"n"});
    EXPECT_TRUE(lp::cmdOrderKeys(27));
    answer({"Enter"});
    EXPECT_TRUE(lp::cmdOrderKeys(kKtAltP));
    EXPECT_TRUE(lp::cmdOrderKeys(kKtF3));
    EXPECT_EQ(s().viewMode, 1);
    s().gameMode = 1;  // F10 changes no view
    EXPECT_TRUE(lp::cmdOrderKeys(kKtF10));
    EXPECT_EQ(s().viewMode, 1);
    EXPECT_TRUE(lp::clkSaved());
    runTicks(300);
    lp::mapScreenKeys(32, 0, 0);
    EXPECT_NE(s().viewMode, 1);
    EXPECT_EQ(s().clock, 1000);
    EXPECT_EQ(lp::clkRawTicks(), 1000);
    EXPECT_FALSE(lp::clkSaved());
    // A restore with nothing saved does nothing; a reset empties the saves.
    runTicks(20);
    lp::clkRestore();
    // Nothing was saved, so 1000 + 20 = 1020 stands.
    EXPECT_EQ(lp::clkRawTicks(), 1020);
    lp::clkSave();
    // The reset zeroes the clock and drops the save just made.
    lp::clkReset();
    EXPECT_EQ(s().clock, 0);
    EXPECT_FALSE(lp::clkSaved());
}

// F2 leaves the map that froze at 200: the 900 ticks spent in it are dropped and the raw clock
// reads 200 again.
TEST_F(KeysTest, ViewKeyLeavingTheFrozenMapPutsItsClockBack) {
    squadAndBoat();
    s().difficulty[7] = 0;
    s().viewMode = 0;
    runTicks(200);
    lp::fieldViewKeys('m', 0, 0);
    runTicks(900);
    EXPECT_TRUE(lp::cmdOrderKeys(kKtF2));
    EXPECT_EQ(s().viewMode, 2);
    EXPECT_EQ(lp::clkRawTicks(), 200);
    // After compression the raw clock goes on from the compressed one.
    s().clock = 5000;
    lp::clkResyncRaw();
    runTicks(4);
    EXPECT_EQ(s().clock, 5004);
}

}  // namespace

}  // namespace viewtest
