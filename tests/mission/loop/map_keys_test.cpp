// The map views' keys: focus order by team kind, hit test, pointer modes,
// zoom and wheel, team keys, buttons and the fly-in's placement keys.
#include <climits>

#include "mission/loop/keys_rig.h"
#include "platform/base/settings.h"

namespace viewtest {

namespace {

constexpr int kMtTab = 9, kMtShiftTab = 0x0F00;

class MapKeysTest : public KeysRig {
   protected:
    void SetUp() override {
        KeysRig::SetUp();
        s().autoTargeting = 0;
        s().viewMode = 1;
        lp::ls().current = &lp::ls().mapCamera;
        lp::ls().mapCamera.y = 512000;
    }
    // 0 the main squad team, 1 a split squad team, 2 helicopter, 3 a boat,
    // 4 the extraction craft's boat, 5 aircraft, 6 VC.
    void everyKind() {
        addTeam(0, TeamType::Squad, 2);
        addTeam(1, TeamType::Squad, 1);
        addTeam(2, TeamType::Helo, 1);
        addTeam(3, TeamType::Boat, 1);
        addTeam(4, TeamType::Boat, 1);
        addTeam(5, TeamType::Aircraft, 1);
        addTeam(6, TeamType::VC, 1);
        s().mainSquadTeam = 0;
        s().pickupTeam = 4;
        s().splitCount = 1;
        s().firstMtmTeam = 6;
    }
    // With the enhanced rules: 0 the main squad team, 1 helicopter, 2 the
    // extraction craft's boat, 3 the Phantom flight, 4 a boat of the mission
    // file, 5 VC.
    void withPhantom() {
        mt::settings().preset = mt::Preset::Enhanced;
        mt::settings().modern_gameplay = true;
        addTeam(0, TeamType::Squad, 2);
        addTeam(1, TeamType::Helo, 1);
        addTeam(2, TeamType::Boat, 1);
        addTeam(3, TeamType::Aircraft, 2);
        addTeam(4, TeamType::Boat, 1);
        addTeam(5, TeamType::VC, 1);
        s().mainSquadTeam = 0;
        s().pickupTeam = 2;
        s().airStrike.team = 3;
        s().firstMtmTeam = 4;
    }
    int focus() { return mt::game::ui().focus; }
    int mode() { return lp::ls().mapPointerMode; }
    void centreOf(int i) { pointAt(button(i).x + button(i).w / 2, button(i).y + button(i).h / 2); }
};

TEST_F(MapKeysTest, FocusOrderByTeamKind) {
    everyKind();
    const struct Case {
        const char* name;
        int slot, from, dir, want;
    } cases[] = {
        {"squad: team list to fire orders", 0, 4, 1, 11},
        {"helicopter: team list to its button", 2, 4, 1, 24},
        {"wraps forward", 0, 40, 1, 0},
        {"wraps backward", 0, 0, -1, 40},
        {"main team: fire orders to the squad orders", 0, 14, 1, 31},
        {"main team: back from raise to formations", 0, 39, -1, 22},
        {"split team: back from raise to its orders", 1, 39, -1, 38},
        {"split team: back from its orders to fire orders", 1, 31, -1, 14},
        {"boat: back from raise to stand-off", 3, 39, -1, 28},
        {"extraction boat: back from raise to pick-up", 4, 39, -1, 29},
        {"extraction boat: stand-off to pick-up", 4, 28, 1, 29},
        {"boat: stand-off to raise", 3, 28, 1, 39},
        {"boat on the page: back from its button", 3, 23, -1, 7},
        {"helicopter: back from its button", 2, 24, -1, 4},
        {"aircraft: leave to stand-off", 5, 26, 1, 28},
        {"aircraft: back from its button", 5, 25, -1, 4},
        {"helicopter: back from stand-off", 2, 28, -1, 27},
        {"VC: fire orders back to the page", 6, 11, -1, 7},
        {"VC: past the formations to raise", 6, 22, 1, 39},
        {"VC: back from the page to Alt+T's", 6, 5, -1, 1},
        {"empty slot counts as a squad", 9, 14, 1, 31},
        {"focus from another screen (-1) counts as the map", 0, -1, 1, 1},
        {"focus above 40 counts as the map", 0, 57, -1, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s().selectedTeam = c.slot;
        mt::game::ui().focus = c.from;
        lp::mapStepFocus(c.dir);
        EXPECT_EQ(focus(), c.want);
    }
}

TEST_F(MapKeysTest, HitTestSkipsUnusedButtonsAndTheBottomRows) {
    everyKind();
    const lp::MapButton& b11 = button(11);
    const struct Case {
        const char* name;
        int slot, x, y, want;
    } cases[] = {
        {"map area", 0, 110, 87, 0},
        {"fire order", 0, b11.x + 2, b11.y + b11.h - 3, 11},
        {"bottom two rows", 0, b11.x + 2, b11.y + b11.h - 2, -1},
        {"a craft has no fire orders", 3, b11.x + 2, b11.y + 1, -1},
        {"boat's own button", 3, button(23).x + 1, button(23).y + 1, 23},
        {"split team's orders are not hit", 1, button(31).x + 1, button(31).y + 1, -1},
        {"pick-up only for the extraction craft", 3, button(29).x + 1, button(29).y + 1, -1},
        {"pick-up of the extraction craft", 4, button(29).x + 1, button(29).y + 1, 29},
        {"team slot from slot 0..2", 0, button(3).x + 1, button(3).y + 1, 3},
        {"page button from slot 3 on", 3, button(6).x + 1, button(6).y + 1, 6},
        {"lower", 6, button(40).x + 1, button(40).y + 1, 40},
        {"nothing", 0, 316, 195, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s().selectedTeam = c.slot;
        pointAt(c.x, c.y);
        EXPECT_EQ(lp::mapHitTest(), c.want);
    }
}

TEST_F(MapKeysTest, ZoomKeysAndWheel) {
    everyKind();
    Team* squad = s().teams[0];
    lp::LoopState& l = lp::ls();
    // '+' at the top: the height stays, the team takes it, keyboard focus on 39.
    l.mapCamera.y = 4096000;
    EXPECT_TRUE(lp::mapZoomKeys('+'));
    EXPECT_EQ(l.mapCamera.y, 4096000);
    EXPECT_EQ(squad->cameraHeight, 4096000);
    EXPECT_EQ(focus(), 39);
    EXPECT_EQ(mt::game::ui().held, 1);
    EXPECT_TRUE(lp::mapZoomKeys('z'));
    EXPECT_EQ(l.mapCamera.y, 4096000 - 256000);
    EXPECT_EQ(focus(), 40);
    l.mapCamera.y = 256000;
    lp::mapZoomKeys('-');
    EXPECT_EQ(l.mapCamera.y, 256000);
    // With a mouse the focus stays where it is.
    mt::engine::input().mouseEnabled = true;
    mt::game::ui().focus = 12;
    lp::mapZoomKeys('x');
    EXPECT_EQ(l.mapCamera.y, 512000);
    EXPECT_EQ(focus(), 12);
    EXPECT_FALSE(lp::mapZoomKeys('q'));

    // The wheel on the map: up lowers; a huge count takes at most 64 steps.
    pointAt(110, 87);
    lp::mapWheelZoom(1);
    EXPECT_EQ(l.mapCamera.y, 256000);
    lp::mapWheelZoom(INT_MIN);
    EXPECT_EQ(l.mapCamera.y, 4096000);
    lp::mapWheelZoom(INT_MAX);
    EXPECT_EQ(l.mapCamera.y, 256000);
    // On the team column it steps the teams instead.
    s().selectedTeam = 0;
    centreOf(3);
    lp::mapWheelZoom(-2);
    EXPECT_EQ(s().selectedTeam, 2);
    lp::mapWheelZoom(1);
    EXPECT_EQ(s().selectedTeam, 1);
}

// Zoom keys during the fly-in, whose camera is the outside one far below
// the map's heights: the map camera and the team's height stay on the
// map's steps, and the map opens at the height the keys left.
TEST_F(MapKeysTest, ZoomKeysInTheFlyInKeepTheMapOnItsSteps) {
    addTeam(0, TeamType::Squad, 2);
    Team* squad = s().teams[0];
    squad->cameraHeight = 512000;
    lp::LoopState& l = lp::ls();
    s().viewMode = 7;
    s().selectedTeam = 0;
    l.current = &l.outsideCamera;
    l.outsideCamera.y = 6144;
    l.mapCamera.y = 512000;
    const struct {
        int key;
        int32_t height;
    } steps[] = {{'x', 768000}, {'+', 1024000}, {'z', 768000}, {'-', 512000}, {'-', 256000}, {'x', 512000},
                 {'x', 768000}};
    for (const auto& step : steps) {
        SCOPED_TRACE(char(step.key));
        lp::insertKeys(step.key, 0, 0);
        EXPECT_EQ(l.mapCamera.y, step.height);
        EXPECT_EQ(squad->cameraHeight, step.height);
        EXPECT_EQ(l.outsideCamera.y, 6144);
    }
    lp::viewEnterMap();
    EXPECT_EQ(s().viewMode, 1);
    EXPECT_EQ(l.current, &l.mapCamera);
    EXPECT_EQ(l.mapCamera.y, 768000);
    // On the map the keys go on from there, one step at a time.
    lp::mapScreenKeys('x', 0, 0);
    EXPECT_EQ(l.mapCamera.y, 1024000);
    EXPECT_EQ(squad->cameraHeight, 1024000);
}

TEST_F(MapKeysTest, TabAndShiftTabWalkTheTeams) {
    everyKind();
    const struct Case {
        const char* name;
        int from, key, want, wantFocus;
    } cases[] = {
        {"next", 0, kMtTab, 1, 3},
        {"past VC, wraps at the empty slot", 5, kMtTab, 0, 2},
        {"back from slot 0 to the last, past VC", 0, kMtShiftTab, 5, 7},
        {"back", 3, kMtShiftTab, 2, 4},
        {"from a slot out of range", 40, kMtShiftTab, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s().selectedTeam = c.from;
        lp::ls().fullRepaint = 0;
        lp::mapScreenKeys(c.key, 0, 0);
        EXPECT_EQ(s().selectedTeam, c.want);
        EXPECT_EQ(focus(), c.wantFocus);
        EXPECT_EQ(lp::ls().fullRepaint, 2);
    }
    // A team without members ends the walk as an empty slot does.
    s().teams[2]->members = {};
    s().selectedTeam = 1;
    lp::mapScreenKeys(kMtTab, 0, 0);
    EXPECT_EQ(s().selectedTeam, 0);
    // Nothing but enemies: the walk stops on slot 0.
    m::resetMission();
    addTeam(0, TeamType::VC, 1);
    addTeam(1, TeamType::NVA, 1);
    lp::mapScreenKeys(kMtTab, 0, 0);
    EXPECT_EQ(s().selectedTeam, 0);
    // No teams at all: Shift+Tab from slot 0 stays on slot 0.
    m::resetMission();
    lp::mapScreenKeys(kMtShiftTab, 0, 0);
    EXPECT_EQ(s().selectedTeam, 0);
}

TEST_F(MapKeysTest, TeamKeys) {
    // Slot 0 empty: '1' changes nothing.
    addTeam(1, TeamType::Squad, 1);
    mt::game::ui().focus = 12;
    lp::mapScreenKeys('1', 0, 0);
    EXPECT_EQ(s().selectedTeam, 0);
    EXPECT_EQ(focus(), 12);
    lp::mapScreenKeys('2', 0, 0);
    EXPECT_EQ(s().selectedTeam, 1);
    EXPECT_EQ(focus(), 3);

    m::resetMission();
    everyKind();
    // '4' is the first team of kind 3 or less from slot 3 on, '5' the second.
    lp::mapScreenKeys('4', 0, 0);
    EXPECT_EQ(s().selectedTeam, 3);
    EXPECT_EQ(focus(), 5);
    lp::mapScreenKeys('5', 0, 0);
    EXPECT_EQ(s().selectedTeam, 4);
    EXPECT_EQ(focus(), 6);
    // '6' wants the second such team from slot 5: past the VC the table ends.
    lp::mapScreenKeys('6', 0, 0);
    EXPECT_EQ(s().selectedTeam, 4);
    // With the file's teams from slot 3 or earlier each key counts one more.
    s().firstMtmTeam = 2;
    lp::mapScreenKeys('5', 0, 0);
    EXPECT_EQ(s().selectedTeam, 5);
    EXPECT_EQ(focus(), 6);
}

// The flight's focus rows: its craft button leads to raise, and back from
// raise, stand-off or pick-up comes to the craft button; its button 26 is
// not hit. Under the ordinary rules the same aircraft is only a craft.
TEST_F(MapKeysTest, PhantomFlightsFocusRowsAndHitTest) {
    withPhantom();
    const struct Case {
        const char* name;
        bool enhanced;
        int from, dir, want;
    } cases[] = {
        {"team list to the strike button", true, 4, 1, 25},
        {"strike button to raise", true, 25, 1, 39},
        {"aircraft: its button to leave", false, 25, 1, 26},
        {"back from raise to the strike button", true, 39, -1, 25},
        {"aircraft: back from raise to stand-off", false, 39, -1, 28},
        {"back from the follow order", true, 30, -1, 25},
        {"back from pick-up", true, 29, -1, 25},
        {"aircraft: back from pick-up", false, 29, -1, 28},
        {"back from the strike button to the team list", true, 25, -1, 4},
    };
    s().selectedTeam = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mt::settings().preset = c.enhanced ? mt::Preset::Enhanced : mt::Preset::Original;
        mt::game::ui().focus = c.from;
        lp::mapStepFocus(c.dir);
        EXPECT_EQ(focus(), c.want);
    }
    for (bool enhanced : {true, false}) {
        SCOPED_TRACE(enhanced);
        mt::settings().preset = enhanced ? mt::Preset::Enhanced : mt::Preset::Original;
        centreOf(26);
        EXPECT_EQ(lp::mapHitTest(), enhanced ? -1 : 26);
        centreOf(25);
        EXPECT_EQ(lp::mapHitTest(), 25);
    }
}

// With the flight the keys '4'..'6' take the entries of the team page:
// here two (slots 3 and 4), so '6' does nothing. Tab focuses by page entry.
TEST_F(MapKeysTest, PhantomTeamPageKeys) {
    withPhantom();
    mt::game::ui().focus = 12;
    lp::mapScreenKeys('6', 0, 0);
    EXPECT_EQ(s().selectedTeam, 0);
    EXPECT_EQ(focus(), 12);
    lp::mapScreenKeys('5', 0, 0);
    EXPECT_EQ(s().selectedTeam, 4);
    EXPECT_EQ(focus(), 6);
    lp::mapScreenKeys('4', 0, 0);
    EXPECT_EQ(s().selectedTeam, 3);
    EXPECT_EQ(focus(), 5);
    lp::mapScreenKeys('6', 0, 0);
    EXPECT_EQ(s().selectedTeam, 3);
    EXPECT_EQ(focus(), 5);
    // Three more craft make the page scroll: from slot 7 it shows 5, 6, 7.
    s().teams[5]->kind = TeamType::Boat;
    addTeam(6, TeamType::Helo, 1);
    addTeam(7, TeamType::Boat, 1);
    s().selectedTeam = 6;
    lp::mapScreenKeys(kMtTab, 0, 0);
    EXPECT_EQ(s().selectedTeam, 7);
    EXPECT_EQ(focus(), 7);
    lp::mapScreenKeys('4', 0, 0);
    EXPECT_EQ(s().selectedTeam, 5);
    EXPECT_EQ(focus(), 5);
    // Under the ordinary rules '4' counts from slot 3 and Tab to the last
    // slot focuses by the slot's place among the file's teams.
    mt::settings().preset = mt::Preset::Original;
    lp::mapScreenKeys('4', 0, 0);
    EXPECT_EQ(s().selectedTeam, 3);
    s().selectedTeam = 6;
    lp::mapScreenKeys(kMtTab, 0, 0);
    EXPECT_EQ(s().selectedTeam, 7);
    EXPECT_EQ(focus(), 6);
}

TEST_F(MapKeysTest, EnterOnTheFocusedButton) {
    addTeam(0, TeamType::Squad, 2);
    s().mainSquadTeam = 0;
    // A button keyed Enter does nothing.
    button(12).key = 13;
    mt::game::ui().focus = 12;
    mt::game::ui().held = 0;
    lp::ls().fullRepaint = 0;
    lp::mapScreenKeys(13, 0, 0);
    EXPECT_EQ(mt::game::ui().held, 0);
    EXPECT_EQ(lp::ls().fullRepaint, 0);
    EXPECT_EQ(focus(), 12);
    // A button keyed 'c' presses button 14 for slot 0.
    button(12).key = 'c';
    lp::mapScreenKeys(13, 0, 0);
    EXPECT_EQ(focus(), 14);
    EXPECT_EQ(mt::game::ui().held, 1);
    EXPECT_EQ(lp::ls().fullRepaint, 2);
    // A stale focus from another screen takes button 0's key.
    button(0).key = 'h';
    mt::game::ui().focus = -1;
    lp::mapScreenKeys(13, 0, 0);
    EXPECT_EQ(focus(), 15);
    mt::game::ui().focus = 99;
    button(0).key = 13;
    lp::mapScreenKeys(13, 0, 0);
    EXPECT_EQ(focus(), 99);
}

TEST_F(MapKeysTest, PointerModes) {
    addTeam(0, TeamType::Squad, 2);
    lp::mapFocusButton(2);
    EXPECT_EQ(mode(), 0);
    // Motion frees the pointer over the buttons: the focus follows it.
    lp::mapScreenKeys(0, 0, 7);
    EXPECT_EQ(mode(), 2);
    EXPECT_EQ(focus(), 3);
    // Onto the map area.
    lp::mapScreenKeys(0, -150, 0);
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(lp::mapHitTest(), 0);
    // Enter picks the world point under the pointer.
    lp::mapScreenKeys(13, 0, 0);
    EXPECT_EQ(mt::game::ui().held, 1);
    // Back off the map area: focus mode.
    lp::mapScreenKeys(0, 150, 0);
    EXPECT_EQ(mode(), 0);
    // In focus mode motion steps the focus and puts the pointer on it.
    mt::game::ui().focus = 11;
    lp::mapMovePointer(0, 5);
    EXPECT_EQ(focus(), 12);
    EXPECT_EQ(lp::mapHitTest(), 12);
    // The arrow keys step it without freeing the pointer.
    lp::mapScreenKeys(0x4B00, 0, 0);
    EXPECT_EQ(focus(), 11);
    EXPECT_EQ(mode(), 0);
    // Stepping onto the map area switches to the free map mode.
    mt::game::ui().focus = 40;
    lp::mapScreenKeys(0x4D00, 0, 0);
    EXPECT_EQ(focus(), 0);
    EXPECT_EQ(mode(), 1);
}

TEST_F(MapKeysTest, FlyInAndReinsertionKeys) {
    addTeam(0, TeamType::Squad, 2);
    lp::LoopState& l = lp::ls();
    s().viewMode = 7;
    l.flyHeading = 100;
    lp::insertKeys(32, -4, 0);
    EXPECT_EQ(l.flyHeading, 180);
    lp::insertKeys(32, 9, 0);
    lp::insertKeys(32, 9, 0);
    EXPECT_EQ(l.flyHeading, 20);
    lp::insertKeys(0, 9, 0);  // no Space: no turn
    EXPECT_EQ(l.flyHeading, 20);
    // View 12: motion onto the map area, then Space places the craft target.
    s().viewMode = 12;
    lp::mapFocusButton(2);
    lp::insertKeys(0, -150, 0);
    EXPECT_EQ(mode(), 1);
    l.mapCamera.x = 1000;
    l.mapCamera.z = 2000;
    l.mapCamera.y = 256000;
    pointAt(112, 85);
    s().map.craftTarget.y = 77;
    lp::insertKeys(32, 0, 0);
    EXPECT_EQ(s().map.craftTarget.x, 2 * 1000 + 1000);
    EXPECT_EQ(s().map.craftTarget.z, ((2 * 1000) >> 8) * 256 + 2000);
    EXPECT_EQ(s().map.craftTarget.y, 77);
}

}  // namespace

}  // namespace viewtest
