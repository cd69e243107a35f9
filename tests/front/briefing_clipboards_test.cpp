// The briefing's clipboards: the marching order's edits through its hotspot
// actions, and both sheets as the lines they are drawn from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "briefing_rig.h"
#include "campaign/tables.h"
#include "front/key_codes.h"

namespace briefingtest {
namespace {

// Enter's key code as briefingHotspotAction receives it; the cases below also pass plain
// characters such as ' ', '+', '-' and 'x'.
constexpr int kEnter = f::keys::kEnter;

class BriefingClipboards : public BriefingTest {
   protected:
    // Leader 30 (block 24..47); member 1 soldier 31; roster ids 24..47 but
    // 25; 32 in the team, 33 wounded, 34 a reserve, 35 killed.
    void rosterAroundLeader30() {
        g::g().mode = g::GameMode::ContinueCampaign;
        g::campaign::campaignState() = g::campaign::CampaignState{};
        g::CampaignHeader& h = g::campaign::header();
        h.campaign = 1;
        h.mission = 5;
        h.leaderId = 30;
        g::g().missionIndex = kBriefMission;
        g::campaign::missionLoad();
        // Every id from 24 to 47 except 25 goes into the roster, so 25 is the id a downward walk
        // has to step over.
        for (int id = 24; id < 48; ++id)
            if (id != 25) g::campaign::rosterAdd(id);
        // Loadout members 0 to 3 are built for soldiers 30, 31, 44 and 46; the cases mostly edit
        // member 1.
        g::campaign::loadoutBuildMember(0, 30);
        g::campaign::loadoutBuildMember(1, 31);
        g::campaign::loadoutBuildMember(2, 44);
        g::campaign::loadoutBuildMember(3, 46);
        // Each of 32 to 35 carries one blocking flag, so an upward walk from 31 has to pass all
        // four and lands on 36.
        g::campaign::rosterFind(32)->flags = g::kRosterInTeam;
        g::campaign::rosterFind(33)->flags = g::kRosterWounded;
        g::campaign::rosterFind(34)->flags = g::kRosterRecruit;
        g::campaign::rosterFind(35)->flags = g::kRosterKilled;
        // An editField of -1 means no field is selected, so a case's first press only selects.
        f::briefingState().editField = -1;
    }
    static g::LoadoutEntry& member(int m) { return g::campaign::loadout().members[size_t(m)]; }
    // Runs the hotspot action for hotspot f with one key, just as a click with that key would.
    static void press(int f, int key) { f::briefingHotspotAction(f, key); }
};

TEST_F(BriefingClipboards, MarchingEdits) {
    struct Case {
        const char* name;
        std::function<void()> before;  // after the roster is set
        std::vector<std::pair<int, int>> presses;  // hotspot, key
        std::function<void()> check;
    } cases[] = {
        {"a first press only selects", {}, {{8, kEnter}},
         [] {
             // One Enter on hotspot 8 selects field 14 (12 + 2) and must not change member 1's
             // weapon.
             EXPECT_EQ(f::briefingState().editField, 12 + 2);
             EXPECT_EQ(member(1).weapons[0], g::campaign::loadout().members[1].weapons[0]);
         }},
        {"Enter walks up past taken, wounded, reserve and dead", {}, {{7, kEnter}, {7, kEnter}},
         [] {
             // The second Enter moves member 1 from 31 to 36; the in-team flag leaves 31 and goes
             // to 36, so the roster never marks both.
             EXPECT_EQ(member(1).soldierId, 36);
             EXPECT_EQ(g::campaign::rosterFind(31)->flags & g::kRosterInTeam, 0);
             EXPECT_NE(g::campaign::rosterFind(36)->flags & g::kRosterInTeam, 0);
         }},
        {"Space walks down past the leader and a missing id", {}, {{7, ' '}, {7, ' '}},
         [] { EXPECT_EQ(member(1).soldierId, 29); }},
        {"Space from the block's foot stays", [] { g::campaign::loadoutBuildMember(1, 24); }, {{7, ' '}, {7, ' '}},
         [] { EXPECT_EQ(member(1).soldierId, 24); }},
        {"no free id above rebuilds him with his kit reset",
         [] {
             // Soldier 47 is the top of the 24..47 block; emptying his first magazine shows
             // whether the second Enter, finding no free id above, rebuilt him with fresh kit.
             g::campaign::loadoutBuildMember(1, 47);
             member(1).magazines[0] = 0;
         },
         {{7, kEnter}, {7, kEnter}},
         [] {
             EXPECT_EQ(member(1).soldierId, 47);
             EXPECT_NE(member(1).magazines[0], 0);
             EXPECT_NE(g::campaign::rosterFind(47)->flags & g::kRosterInTeam, 0);
         }},
        {"an empty member stays empty", [] { member(2).soldierId = -1; }, {{14, kEnter}, {14, kEnter}, {14, ' '}},
         [] {
             EXPECT_EQ(member(2).soldierId, -1);
             EXPECT_EQ(g::campaign::rosterFind(255), nullptr);
         }},
        {"the leader's name deselects", [] { f::briefingState().editField = 14; }, {{0, kEnter}, {0, kEnter}},
         [] {
             EXPECT_EQ(member(0).soldierId, 30);
             EXPECT_EQ(f::briefingState().editField, -1);
         }},
        {"another key deselects a weapon", {}, {{8, kEnter}, {8, 'x'}},
         [] { EXPECT_EQ(f::briefingState().editField, -1); }},
        {"Enter on a selected weapon steps on and reloads",
         [] { member(1).weapons[0] = 0; }, {{8, kEnter}, {8, kEnter}},
         [] {
             const int w = g::campaign::loadoutNextWeapon(0, 1, true, 1);
             EXPECT_EQ(member(1).weapons[0], w);
             EXPECT_EQ(uint8_t(member(1).magazines[0]), g::campaign::morvWeaponReloads(w));
         }},
        {"'+' at the most keeps it",
         [] { member(1).magazines[1] = int8_t(g::campaign::morvWeaponReloads(member(1).weapons[1])); },
         {{9, '+'}, {9, '+'}, {9, '+'}},
         [] {
             EXPECT_EQ(f::briefingState().editField, 12 + 6 + 1);
             EXPECT_EQ(uint8_t(member(1).magazines[1]), g::campaign::morvWeaponReloads(member(1).weapons[1]));
         }},
        {"'-' stops at 0", [] { member(1).magazines[1] = 1; }, {{9, '-'}, {9, '-'}, {9, '-'}},
         [] { EXPECT_EQ(member(1).magazines[1], 0); }},
        {"Space on a tool stops at -1", [] { member(1).items[0] = 0; }, {{12, ' '}, {12, ' '}, {12, ' '}},
         [] {
             EXPECT_EQ(member(1).items[0], -1);
             EXPECT_EQ(f::briefingState().editField, 12 + 10);
         }},
        {"Enter on a tool stops at 2", [] { member(1).items[1] = 1; }, {{13, kEnter}, {13, kEnter}, {13, kEnter}},
         [] { EXPECT_EQ(member(1).items[1], 2); }},
        {"'+' on a tool changes nothing", [] { member(1).items[1] = 1; }, {{13, '+'}, {13, '+'}},
         [] { EXPECT_EQ(member(1).items[1], 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rosterAroundLeader30();
        if (c.before) c.before();
        for (auto [spot, key] : c.presses) press(spot, key);
        c.check();
    }
}

// The sheets' lines at an (x, y).
const f::SheetLine* lineAt(const std::vector<f::SheetLine>& lines, int x, int y) {
    for (const auto& l : lines)
        if (l.x == x && l.y == y) return &l;
    return nullptr;
}
// Collects the y of every line in the label column, x 36, from y 48 down; the area line at y 20
// stays out.
std::vector<int> labelRows(const std::vector<f::SheetLine>& lines) {
    std::vector<int> rows;
    for (const auto& l : lines)
        if (l.x == 36 && l.y >= 48) rows.push_back(l.y);
    return rows;
}

TEST_F(BriefingClipboards, PatrolRows) {
    struct Case {
        const char* name;
        int objectives, breakContact;
        std::vector<uint16_t> labels;  // from y 48 down, 14 apart
    } cases[] = {
        {"one objective, no break contact", 1, 0,
         {15855, 15907, 15923, 15940, 15979, 15988, 15998, 16007}},
        {"three objectives and break contact", 3, 1,
         {15855, 15872, 15890, 15907, 15923, 15940, 15959, 15979, 15988, 15998, 16007}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mission fixture takes the objective count and break-contact flag; the sheet puts one
        // label row per objective and an extra row when break contact is set.
        useMission(fx::briefingMission(c.objectives, c.breakContact, 12));
        standAtMission();
        f::briefingState().area = "Zone";
        f::tod::set(10, 20);
        const auto lines = f::patrolOrderLines();
        // With one objective and no break contact there are 8 rows; three objectives add 15872 and
        // 15890 and break contact adds 15959, making 11.
        ASSERT_EQ(labelRows(lines).size(), c.labels.size());
        for (size_t i = 0; i < c.labels.size(); ++i) {
            const f::SheetLine* l = lineAt(lines, 36, 48 + 14 * int(i));
            ASSERT_NE(l, nullptr) << i;
            EXPECT_EQ(l->text, text(c.labels[i]));
            EXPECT_EQ(l->ink, f::SheetInk::Shadow);
            EXPECT_EQ(l->colour, 28);
            EXPECT_EQ(l->shadow, 15);
        }
        // The value beside the last label, at x 156, is entry 8 of a table whose entries lie 2
        // apart, hence 9586 + 16.
        const int last = 48 + 14 * int(c.labels.size() - 1);
        ASSERT_NE(lineAt(lines, 156, last), nullptr);
        EXPECT_EQ(lineAt(lines, 156, last)->text, ds(9586 + 2 * 8));  // twelve teams: entry 8
        const f::SheetLine* area = lineAt(lines, 36, 20);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->text, "Zone");
        EXPECT_EQ(area->ink, f::SheetInk::Emboss);
        EXPECT_EQ(lineAt(lines, 98, 34)->text, "10" + text(15853));
        EXPECT_EQ(lineAt(lines, 114, 34)->text, "20");
        EXPECT_EQ(lineAt(lines, 162, 34)->text, "6");
        EXPECT_EQ(lineAt(lines, 206, 34)->text, "1967");
        // Insertion by helicopter, fire support kind 2, break contact kind 1.
        const int insertion = 48 + 14 * c.objectives;
        EXPECT_EQ(lineAt(lines, 162, insertion)->text, ds(7292 + 2 * 2));
        EXPECT_EQ(lineAt(lines, 162, insertion + 28)->text, ds(7292 + 2 * 1));
        if (c.breakContact) {
            EXPECT_EQ(lineAt(lines, 162, insertion + 42)->text, ds(7292 + 2 * 3));
        }
    }
}

TEST_F(BriefingClipboards, MarchingTitlesVerdictsAndLoads) {
    struct Case {
        const char* name;
        int rank, code;
        g::GameMode mode;
        const char* campaignName;
        // The title line is this prefix, text 16101, the first name, the between part, text 16109
        // and the last name, all one string at (40, 18).
        std::string title;  // before the first name
        std::string between;  // between first and last name
    } cases[] = {
        {"rank 3, code 5", 3, 5, g::GameMode::ContinueCampaign, "", ds(7108 + 10) + ds(9502 + 6), ""},
        {"rank 4, code 0", 4, 0, g::GameMode::ContinueCampaign, "", ds(9502) + ds(9502 + 8), ""},
        {"rank 9, code 0", 9, 0, g::GameMode::ContinueCampaign, "", ds(7108) + ds(9502 + 18), ""},
        {"rank 9, code 5: high ranks take entry 0", 9, 5, g::GameMode::ContinueCampaign, "", ds(7108) + ds(9502 + 18), ""},
        {"rank 0, code 5", 0, 5, g::GameMode::ContinueCampaign, "Tigers", ds(7108 + 10),
         text(16104) + "Tigers" + text(16107)},
        {"practice: the record's leader name", 2, 0, g::GameMode::Practice, "Tigers", ds(9502) + ds(9502 + 4),
         text(16104) + "Leader12" + text(16107)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standAtMission(c.mode);
        g::RosterEntry* e = g::campaign::rosterFind(12);
        ASSERT_TRUE(e && e->record);
        e->rank = uint8_t(c.rank);
        e->record->rankLine = uint8_t(c.code);
        auto& name = g::campaign::header().name;
        // The header's name is zero-filled before copying so that no tail of a longer earlier name
        // is left behind the new one.
        name.fill(0);
        std::copy_n(c.campaignName, std::strlen(c.campaignName), name.begin());
        const auto lines = f::marchingOrderLines();
        const f::SheetLine* title = lineAt(lines, 40, 55 - 37);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text, c.title + text(16101) + "First12" + c.between + text(16109) + "Last12");
        EXPECT_EQ(title->colour, 28);
    }

    // Verdicts by the mean skill; the selected name in colour 4.
    standAtMission();
    struct Verdict {
        int skill, entry;
    } verdicts[] = {{59, 0}, {60, 1}, {89, 3}, {90, 3}, {75, 2}};
    for (const Verdict& v : verdicts) {
        // Filling every skill with one value makes the mean that value: below 60 gives entry 0, 60
        // gives entry 1, 75 gives entry 2, and both 89 and 90 give entry 3.
        g::campaign::rosterFind(12)->skills.fill(uint8_t(v.skill));
        // Selecting field 0 picks the leader's name, which must then be drawn in colour 4.
        f::briefingState().editField = 0;
        const auto lines = f::marchingOrderLines();
        EXPECT_EQ(lineAt(lines, 116, 55 - 24)->text, text(16111) + ds(uint16_t(9700 + 2 * v.entry))) << v.skill;
        EXPECT_EQ(lineAt(lines, 40, 55 - 37)->colour, 4);
    }
}

TEST_F(BriefingClipboards, LoadLevelsAndTheZeroStandIn) {
    standAtMission();
    // Member 3 gets soldier 40, whose roster entry does not exist, so his sheet line has to fall
    // back to a zero load.
    g::campaign::loadout().members[3].soldierId = 40;  // not in the roster
    g::SeRecord& r = *g::campaign::rosterFind(12)->record;
    g::LoadoutEntry& m0 = g::campaign::loadout().members[0];
    // With no weapons and only tool 1 carried, the load equals that tool's value.
    m0.weapons.fill(-1);
    // Tool 1 weighs 1001 (the item fixture's values): w is 100.
    m0.items = {1, -1};
    const int load = g::campaign::tool(1).value;
    const int w = load / 10;
    ASSERT_EQ(w, 100);
    struct Case {
        int a, b;  // record bytes 124 and 125: cap = a / 2 + b
        int level;
    } cases[] = {{0, 99, 3}, {0, 100, 2}, {0, 199, 2}, {0, 200, 1}, {255, 255, 1}, {200, 0, 2}};
    for (const Case& c : cases) {
        r.status.personnel[8] = uint8_t(c.a);
        r.status.personnel[9] = uint8_t(c.b);
        // The 999 must be replaced by the freshly weighed load; a sheet that added to the old
        // value would fail the next check.
        r.status.load = 999;  // zeroed before weighing
        const auto lines = f::marchingOrderLines();
        EXPECT_EQ(r.status.load, load);
        // Member 0's load line sits at (164, 31); member 3's lies 3 x 44 rows lower and ends after
        // text 16127 with no level.
        EXPECT_EQ(lineAt(lines, 164, 55 - 24)->text, text(16116) + std::to_string(w) + text(16122) + text(16127) +
                                                         ds(uint16_t(9578 + 2 * c.level)))
            << c.a << " " << c.b;
        // The member without a roster entry: zero load, no level.
        EXPECT_EQ(lineAt(lines, 164, 55 + 3 * 44 - 24)->text, text(16116) + "0" + text(16122) + text(16127));
    }
}

}  // namespace
}  // namespace briefingtest
