// The HUD read back from the page: weapon and detail lines, the compass and
// waypoint chevron, the target marker, the clock box and the message rows
// with a hand signal behind a text.
#include <climits>

#include "campaign/game_state.h"
#include "campaign/panels/panels.h"
#include "mission/loop/hud_rig.h"
#include "mission/world/exedata.h"
#include "platform/base/settings.h"
#include "render/frame.h"

namespace viewtest {

namespace {

using HudTest = HudRig;

// Positions carry 256 steps to a map unit: the waypoints below sit 100 * 256 and 14 * 256 away,
// and the enemy at 300 * 256 goes with a target distance of 300.
constexpr Vec3 kHudSquadAt{400 * 256, 0, 400 * 256};
// The detail, weapon and reload lines are read 7, 14 and 21 rows above this row, one 7-row line
// apart.
constexpr int kFirstPersonBase = 8 + 171;  // the row under the first-person view

// Expected strings come from the same executable texts and front-end tables the HUD prints from,
// so the tests check placement and choice rather than wording.
std::string tx(uint16_t offset) { return fx::loopText(offset); }
std::string table(uint16_t t, int i) { return mt::game::front::tableString(t, i); }

// The fill pads to the left of the whole number, sign included: -5 at width 4 with '0' gives
// "00-5", not "-005". A width below the length never cuts (123 at width 2 stays "123"), and
// INT_MIN prints all eleven characters, so width 13 adds exactly two fill characters.
TEST(HudItoaPad, FillGoesBeforeTheSign) {
    const struct {
        int v, width;
        char fill;
        const char* want;
    } cases[] = {{5, 3, ' ', "  5"}, {-5, 4, '0', "00-5"}, {123, 2, '0', "123"}, {INT_MIN, 0, ' ', "-2147483648"},
                 {INT_MIN, 13, '*', "**-2147483648"}};
    for (const auto& c : cases) EXPECT_EQ(lp::itoaPad(c.v, c.width, c.fill), c.want) << c.v;
}

// The weapon line joins the row's two names, the count and a fire-mode string from table 7332
// chosen by the mode byte; mode 0x10 leaves the mode part empty, and while reloading the count
// becomes text 1395 and a reload line appears one line higher.
TEST_F(HudTest, WeaponLineCountsAndFireModes) {
    Team* squad = addTeam(0, TeamType::Squad, 1, kHudSquadAt);
    Unit* pm = squad->members[0];
    pm->loadout = m::poolAlloc(s().loadoutPool);
    mt::game::WeaponNode* w = m::poolAlloc(s().weaponPool);
    pm->loadout->current = w;
    const struct {
        uint8_t type, fireMode, counter;
        int16_t rounds;
        bool reloading;
        std::string count, mode;
    } cases[] = {
        {3, 0x02, 0, 17, false, "17", tx(1399) + table(7332, 1)},
        {10, 0x08, 1, 0, false, "2", tx(1399) + table(7332, 3)},
        {10, 0x01, 2, 5, false, "4", tx(1399) + table(7332, 0)},
        {10, 0x10, 0, 1, false, "65534", ""},  // the counter runs below zero: printed unsigned
        {3, 0x05, 0, 9, true, tx(1395), tx(1399) + table(7332, 2)},
    };
    // Both timers are set to 2000 against a clock of 1000, so the lines are still due; a
    // reloadUntil of 0 lies in the past and draws no reload line.
    s().clock = 1000;
    for (const auto& c : cases) {
        // Trace tag type * 100 + mode, e.g. 3 * 100 + 2 = 302 for the first case.
        SCOPED_TRACE(int(c.type) * 100 + c.fireMode);
        clearPage(0);
        w->type = c.type;
        w->fireMode = c.fireMode;
        w->counter = c.counter;
        w->rounds = c.rounds;
        s().hud.weaponLineUntil = 2000;
        s().hud.reloadUntil = c.reloading ? 2000 : 0;
        lp::hudDrawTextLines();
        // The expected line is rebuilt from the weapon table's row for this type.
        const mt::game::mission::WeaponRow& row = m::weaponRow(c.type);
        EXPECT_EQ(read(4, kFirstPersonBase - 14),
                  row.name + tx(1390) + row.name2 + tx(1392) + c.count + tx(1397) + c.mode);
        if (c.reloading) {
            EXPECT_EQ(read(4, kFirstPersonBase - 21), tx(1414) + row.name + tx(1425) + "0" + tx(1428));
        }
    }
}

// Levels 0 to 5 are shown as 1 to 6 after text 1430 at column 256; the shown-until time keeps the
// line up, and both shared game values are put back at the end.
TEST_F(HudTest, DetailLineShowsOneToSix) {
    addTeam(0, TeamType::Squad, 1, kHudSquadAt);
    const int saved = mt::game::g().detail;
    mt::game::g().detailShownUntil = s().clock + 100;
    for (int d = 0; d <= 5; ++d) {
        clearPage(0);
        mt::game::g().detail = d;
        lp::hudDrawTextLines();
        EXPECT_EQ(read(256, kFirstPersonBase - 7), tx(1430) + std::to_string(d + 1));
    }
    mt::game::g().detail = saved;
    mt::game::g().detailShownUntil = 0;
}

// Headings are in eighth degrees, so 720 is 90 degrees; the centre label starts at column 152 and
// the centre mark sits at column 159, 17 rows under the view's top.
TEST_F(HudTest, CompassCentreAndWaypointChevron) {
    Team* squad = addTeam(0, TeamType::Squad, 1, kHudSquadAt);
    Unit* pm = squad->members[0];
    const int top = 8;
    // Headings 0 and 7 eighth degrees both read 0 at the centre.
    for (int16_t heading : {0, 7}) {
        clearPage(0);
        pm->body->heading = heading;
        lp::hudDrawCompass();
        EXPECT_EQ(read(152, top + 6), table(7556, 0)) << heading;
        EXPECT_EQ(px(159, top + 17), 15);
    }
    clearPage(0);
    pm->body->heading = 720;  // 90 degrees: the centre reads 270
    lp::hudDrawCompass();
    EXPECT_EQ(read(152, top + 6), table(7556, 9));

    pm->body->heading = 0;
    // A waypoint ahead lights the chevron at column 159, one within 14 units draws nothing, and
    // one behind draws only the arrow at column 69; the strip's lit count is asserted zero only in
    // the nothing case.
    const struct {
        Vec3 waypoint;
        bool chevron;
        int arrowX;  // -1 none
    } cases[] = {
        {{kHudSquadAt.x, 0, kHudSquadAt.z + 100 * 256}, true, -1},
        {{kHudSquadAt.x, 0, kHudSquadAt.z + 14 * 256}, false, -1},  // within 14: nothing
        {{kHudSquadAt.x, 0, kHudSquadAt.z - 100 * 256}, false, 69},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waypoint.z);
        clearPage(0);
        s().map.squadWaypoint = c.waypoint;
        lp::hudDrawObjectiveMarker();
        EXPECT_EQ(px(159, top + 18) == 15, c.chevron);
        int lit = 0;
        for (int y = top + 16; y < top + 24; ++y)
            for (int x = 60; x < 260; ++x) lit += px(x, y) == 15;
        if (c.arrowX >= 0) {
            EXPECT_EQ(px(c.arrowX, top + 20), 15);
        }
        if (!c.chevron && c.arrowX < 0) {
            EXPECT_EQ(lit, 0);
        }
    }
}

// Distance 300 prints as " 25" plus text 1348 ten rows under the target point, and the name six
// rows under that; at row 8 the diamond is left out while both labels still draw.
TEST_F(HudTest, TargetOnTheTopRowHasLabelsButNoDiamond) {
    addTeam(0, TeamType::Squad, 1, kHudSquadAt);
    Team* vc = addTeam(1, TeamType::VC, 1, {kHudSquadAt.x, 0, kHudSquadAt.z + 256 * 300});
    s().target.kind = 0;
    s().target.target = vc->members[0];
    s().target.distance = 300;
    auto& ctx = mt::render::renderContext();
    for (int ty : {8, 60}) {
        SCOPED_TRACE(ty);
        clearPage(0);
        ctx.targetX = 160;
        ctx.targetY = int16_t(ty);
        lp::hudDrawTargetInfo();
        // The diamond's right corner lies 8 columns right of the target point: 160 + 8 = 168.
        EXPECT_EQ(px(168, ty) == fx::kLoopRangeColourBytes[0], ty > 8);  // the diamond's right corner
        EXPECT_EQ(read(152, ty + 10), " 25" + tx(1348));
        EXPECT_EQ(read(144, ty + 16), table(7292, 4));
    }
    lp::ls().fullRepaint = 1;  // nothing while the page is repainted
    clearPage(0);
    lp::hudDrawTargetInfo();
    // Row 70 is where the range label stood for the target at row 60, so an empty read shows the
    // repaint skipped it.
    EXPECT_EQ(read(152, 70), "");
}

// The leader a snatch objective names carries " (target)" after his name,
// only under the enhanced rules with modern gameplay on.
TEST_F(HudTest, SnatchTargetsNameEndsInTargetUnderTheEnhancedRules) {
    // Only kind 6 under the enhanced preset with modern gameplay marks a name; each other case
    // turns off one of the three conditions.
    const struct {
        mt::Preset preset;
        bool modern;
        int16_t objectiveKind;
        bool marked;
    } cases[] = {
        {mt::Preset::Enhanced, true, 6, true},
        {mt::Preset::Enhanced, false, 6, false},
        {mt::Preset::Original, true, 6, false},
        {mt::Preset::Enhanced, true, 2, false},  // a team to defeat is no snatch
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.objectiveKind) * 10 + int(c.modern) + 100 * int(c.preset));
        // The mission is rebuilt so the two teams go back into slots 0 and 1.
        m::resetMission();
        mt::settings().preset = c.preset;
        mt::settings().modern_gameplay = c.modern;
        addTeam(0, TeamType::Squad, 1, kHudSquadAt);
        Team* vc = addTeam(1, TeamType::VC, 2, {kHudSquadAt.x, 0, kHudSquadAt.z + 256 * 300});
        // The VC team sits in slot 1; with firstMtmTeam 1, the objective's targetTeam 0 names it,
        // as the marked cases expect.
        s().firstMtmTeam = 1;
        s().objectives[0].kind = c.objectiveKind;
        s().objectives[0].targetTeam = 0;
        s().target.kind = 0;
        s().target.distance = 300;
        auto& ctx = mt::render::renderContext();
        ctx.targetX = 160;
        ctx.targetY = 60;
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            s().target.target = vc->members[size_t(k)];
            clearPage(0);
            lp::hudDrawTargetInfo();
            // Only the team's leader is the one to take.
            EXPECT_EQ(read(144, 76), table(7292, 4) + (c.marked && k == 0 ? " (target)" : ""));
        }
    }
}

// The page is cleared to 7 so the box's own colours show: under the chase view the box starts at
// column 146 one row below the view's base, and on the map (view 1) it sits at the top right with
// 0x11 behind time in colour 0, each field zero-padded to two digits.
TEST_F(HudTest, ClockBoxUnderTheViewAndOnTheMap) {
    addTeam(0, TeamType::Squad, 1, kHudSquadAt);
    s().hour = 6;
    s().minute = 59;
    s().second = 3;
    s().viewMode = 2;
    lp::ls().current = &lp::ls().outsideCamera;
    clearPage(7);
    lp::hudDrawClockBox();
    const int base = 24 + 139;
    EXPECT_EQ(px(146, base + 1), 0);
    EXPECT_EQ(read(148, base + 2), "06:59:03");
    s().viewMode = 1;
    clearPage(7);
    lp::hudDrawClockBox();
    EXPECT_EQ(px(223, 3), 0x11);
    EXPECT_EQ(read(224, 3, 0), "06:59:03");
}

// Rows by view: first person 150, views 1 and 12 row 193, views 2 and 13 row 132, the text
// starting at column 148 in each.
TEST_F(HudTest, MessageRowsPerViewAndHandSignalBehindText) {
    addTeam(0, TeamType::Squad, 1, kHudSquadAt);
    s().clock = 5000;
    m::MessageRing& ring = m::messages();
    ring.slots[0] = {.kind = 2, .hold = 0, .duration = 512, .expiry = 6000, .channel = 3, .text = "HELLO", .signal = 0};
    ring.head = 0;
    ring.count = 1;
    const struct {
        int view, row;
    } rows[] = {{0, 150}, {1, 193}, {12, 193}, {2, 132}, {13, 132}};
    for (const auto& r : rows) {
        clearPage(0);
        s().viewMode = uint8_t(r.view);
        lp::msgDrawQueue();
        EXPECT_EQ(read(148, r.row), "HELLO") << r.view;
    }

    s().viewMode = 0;
    // A signal with expiry -1 has no timer yet: the first draw sets it to 5000 + 768 and draws
    // nothing, while the text message before it stays at the head.
    ring.slots[1] = {.kind = 3, .hold = 0, .duration = 768, .expiry = -1, .channel = 3, .text = "MOVE", .signal = 2};
    ring.count = 2;
    clearPage(0);
    lp::msgDrawQueue();  // the signal starts its own timer; not drawn yet
    EXPECT_EQ(ring.slots[1].expiry, 5000 + 768);
    EXPECT_EQ(ring.head, 0);
    EXPECT_EQ(read(148, 150), "HELLO");
    EXPECT_EQ(read(24, 90), "");
    // 100 ticks on, both messages draw in one frame and neither has left the ring.
    s().clock = 5100;
    clearPage(0);
    lp::msgDrawQueue();  // both in the same frame
    EXPECT_EQ(read(148, 150), "HELLO");
    EXPECT_EQ(read(24, 90), "MOVE");
    EXPECT_EQ(ring.head, 0);
}

// Each signal number with no picture falls back to drawing its text at column 24, row 90.
TEST_F(HudTest, HandSignalsWithoutPicturesShowTheirText) {
    addTeam(0, TeamType::Squad, 1, kHudSquadAt);
    s().clock = 5000;
    s().viewMode = 0;
    m::MessageRing& ring = m::messages();
    // -1 follows the line before it; 32767 points past the picture table.
    for (int16_t signal : {int16_t(-1), int16_t(32767), int16_t(-32768)}) {
        SCOPED_TRACE(signal);
        ring.slots[0] = {.kind = 3, .hold = 0, .duration = 0, .expiry = 6000, .channel = 3, .text = "HALT",
                         .signal = signal};
        ring.head = 0;
        ring.count = 1;
        clearPage(0);
        lp::msgDrawQueue();
        EXPECT_EQ(read(24, 90), "HALT");
    }
}

}  // namespace

}  // namespace viewtest
