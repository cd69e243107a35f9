// Loadouts: weapon choice by year and slot kind, the team built for a
// mission's objectives, releasing it, and the load a member carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "campaign/loadout.h"
#include "campaign/mission_data.h"
#include "campaign/roster.h"
#include "campaign_rig.h"

namespace campaigntest {
namespace {

using mt::game::LoadoutEntry;
using mt::game::SquadLoadout;

// Weapons for campaign years: every weapon is usable from campaign 0 except
// 0 and 25..27 (from 1), 3 (from 2) and 28 (only in 3); 2, 12, 13 and 16 are
// of class 16. Weapon w weighs 10 + w, reloads the same, and comes with
// w % 5 + 1 reloads; tool t weighs 100 + t.
fx::GameDataFixture loadoutData() {
    fx::GameDataFixture d = fx::gameData();
    for (int w = 0; w < 34; ++w) {
        auto& v = d.weapons[size_t(w)].v;
        v[1] = 0x0101;  // the high byte is no part of the mask
        v[6] = 0x0200;
        v[10] = int16_t(10 + w);
        v[11] = 0;
        v[14] = int16_t(0x0700 + w % 5 + 1);
    }
    d.weapons[0].v[1] = 0x02;
    for (int w : {25, 26, 27}) d.weapons[size_t(w)].v[1] = 0x02;
    d.weapons[3].v[1] = 0x04;
    d.weapons[28].v[1] = 0x08;
    for (int w : {2, 12, 13, 16}) d.weapons[size_t(w)].v[6] = 0x0310;
    for (int t = 0; t < 12; ++t) d.items[size_t(t)].value = int16_t(100 + t);
    return d;
}

int8_t reloads(int w) { return int8_t(w % 5 + 1); }

mt::game::MciObjective objective(int16_t kind, int16_t team, int16_t structure) {
    mt::game::MciObjective o;
    o.kind = kind;
    o.targetTeam = team;
    o.targetStructure = structure;
    return o;
}

class Loadout : public CampaignTest {
   protected:
    void SetUp() override {
        CampaignTest::SetUp();
        ExeParts p;
        p.data = loadoutData();
        install(buildExe(p));
    }
};

TEST_F(Loadout, NextWeaponStepsThroughTheYearAndTheSlotKind) {
    struct Case {
        int cur, campaign;
        bool forward;
        int kind, want;
    };
    const Case cases[] = {
        {0, 0, false, 3, -1},                                                 // back from the first weapon: none
        {1, 0, false, 3, -1},                                                 // weapon 0 is not usable yet
        {1, 1, false, 3, 0},                                                  // it is from campaign 1
        {-1, 0, false, 3, -1},                                                // none stays none
        {-1, 0, true, 3, 1},                                                  // forward from none: the first usable one
        {28, 3, true, 3, 28},                                                 // forward from the last stays there
        {28, 0, true, 3, 28},                                                 // ... usable or not
        {24, 0, true, 3, 24},                                                 // nothing usable above: unchanged
        {24, 3, true, 3, 25},  {4, 0, false, 3, 2},                           // 3 is not usable before campaign 2
        {4, 2, false, 3, 3},   {4, 0, false, 1, 1},                           // kind 1 skips class 16 ...
        {11, 0, true, 1, 12},                                                 // ... but takes weapon 12
        {12, 0, true, 1, 14},  {1, 0, true, 2, 2},                            // kind 2 takes only class 16 ...
        {2, 0, true, 2, 13},                                                  // ... without weapon 12
        {13, 0, true, 2, 16},  {16, 0, true, 2, 16},                          // the last of them
        {5, 0, true, 0, 5},                                                   // kind 0 accepts nothing
        {5, 0, false, 0, -1},  {5, 0, false, -4, -1}, {5, -1, false, 3, -1},  // no year mask at all
        {-5, 0, true, 3, -5},                                                 // starts outside the ids
        {40, 0, false, 3, 40},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(c::loadoutNextWeapon(k.cur, k.campaign, k.forward, k.kind), k.want)
            << k.cur << " campaign " << k.campaign << (k.forward ? " forward" : " back") << " kind " << k.kind;
    }
}

TEST_F(Loadout, FixingAWeaponForTheYear) {
    struct Case {
        int campaign, id, want;
    };
    const Case cases[] = {
        {0, 1, 1},   {0, 24, 24},                            // usable: kept
        {0, 0, 1},                                           // not usable: the next one above
        {1, 0, 0},   {0, 3, 4},   {2, 3, 3},   {0, 26, 24},  // nothing above: the nearest below
        {3, 26, 26}, {0, 29, 24}, {3, 29, 28},               // 29: the highest up to 28
        {0, -1, -1}, {0, -2, -1}, {0, -3, -3}, {0, 30, 30}, {0, 200, 200},
    };
    for (const Case& k : cases) {
        h().campaign = uint8_t(k.campaign);
        EXPECT_EQ(c::loadoutFixWeaponForYear(k.id), k.want) << k.id << " in campaign " << k.campaign;
    }
}

TEST_F(Loadout, ObjectiveTargets) {
    auto& o = c::mci().objectives;
    for (int kind : {2, 3, 6, 0, 1}) EXPECT_EQ(c::findObjectiveTarget(kind), -1);
    o[0] = objective(3, 7, -1);
    EXPECT_EQ(c::findObjectiveTarget(3), -1) << "the first objective's field, -1 as it is";
    o[2] = objective(3, 8, 5);
    EXPECT_EQ(c::findObjectiveTarget(3), 5);
    o[1] = objective(2, 4, 9);
    o[2] = objective(2, -1, 9);
    EXPECT_EQ(c::findObjectiveTarget(2), 4) << "a later -1 does not replace it";
    o[0] = objective(6, 1, -1);
    o[2] = objective(6, 2, -1);
    EXPECT_EQ(c::findObjectiveTarget(6), 2) << "the last naming one wins";
    EXPECT_EQ(c::findObjectiveTarget(7), -1);
}

// The team of leader 0 and the default members 9, 7 and 2 (the third drawn)
// built in campaign 0, for the objectives of the mission loaded last. The
// soldiers' records carry weapons n, n + 1, n + 2, n + 3.
class TeamBuild : public Loadout {
   protected:
    void build(int16_t mode) {
        mt::game::g().mode = mt::game::GameMode(mode);
        h().leaderId = 0;
        h().preferredWeapons = {7, 8};
        seedDraws({2});
        c::loadoutBuildTeam();
    }
    static LoadoutEntry member(int id, std::array<int, 4> w, std::array<int, 4> r, std::array<int, 2> t) {
        LoadoutEntry e;
        e.soldierId = int8_t(id);
        e.recordByte = uint8_t(id);
        for (size_t k = 0; k < 4; ++k) e.weapons[k] = int8_t(w[k]), e.magazines[k] = int8_t(r[k]);
        e.items = {int8_t(t[0]), int8_t(t[1])};
        return e;
    }
    // Campaign mode, no objective.
    static SquadLoadout plain() {
        return {
            // The leader: the preferred weapons keep the reloads of the
            // record's, the others are not fitted to the year.
            member(0, {7, 8, 2, 3}, {reloads(0), reloads(1), reloads(2), reloads(3)}, {1, 0}),
            member(9, {9, 16, 11, 4}, {reloads(9), reloads(16), reloads(11), reloads(4)}, {1, 1}),
            member(7, {7, 8, 9, 10}, {reloads(7), reloads(8), reloads(9), reloads(10)}, {2, 1}),
            // 3 is not usable in campaign 0: the next one, 4.
            member(2, {2, 4, 4, 5}, {reloads(2), reloads(4), reloads(4), reloads(5)}, {1, 1}),
        };
    }
    static void set(LoadoutEntry& e, int slot, int w) {
        e.weapons[size_t(slot)] = int8_t(w);
        e.magazines[size_t(slot)] = reloads(w);
    }
};

fx::MciObjectiveFixture fileObjective(int16_t kind, int16_t team, int16_t structure) {
    fx::MciObjectiveFixture o;
    o.kind = kind;
    o.targetTeam = team;
    o.targetStructure = structure;
    return o;
}

TEST_F(TeamBuild, TheMissionsObjectivesShapeTheTeam) {
    using Objectives = std::array<fx::MciObjectiveFixture, 3>;
    struct Case {
        const char* name;
        int16_t mode;
        Objectives objectives;
        void (*change)(SquadLoadout&);
    };
    const Case cases[] = {
        {"campaign, no objective", 2, {}, [](SquadLoadout&) {}},
        {"demolition",
         2,
         {{fileObjective(3, -1, 4)}},
         [](SquadLoadout& l) {
             set(l[0], 3, 12);
             set(l[1], 2, 12);
             set(l[2], 3, 12);
             set(l[3], 3, 12);
         }},
        {"demolition without a structure: only the leader's charge",
         2,
         {{fileObjective(3, -1, -1)}},
         [](SquadLoadout& l) { set(l[0], 3, 12); }},
        {"snatch", 2, {{{}, fileObjective(6, 1, -1)}}, [](SquadLoadout& l) { l[0].items[0] = 2; }},
        {"target team",
         2,
         {{{}, {}, fileObjective(2, 0, -1)}},
         [](SquadLoadout& l) {
             set(l[2], 2, 4);
             set(l[3], 2, 4);
         }},
        {"practice: the record's weapons",
         3,
         {},
         [](SquadLoadout& l) {
             set(l[0], 0, 0);
             set(l[0], 1, 1);
         }},
        {"command line: likewise",
         6,
         {},
         [](SquadLoadout& l) {
             set(l[0], 0, 0);
             set(l[0], 1, 1);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c::rosterFree();
        c::loadout() = {};
        fx::MciFixture mission;
        mission.objectives = k.objectives;
        mission.teamCount = 2;  // the teams an objective may name
        fx::KrlibWriter lib = soldierArchive();
        lib.add(fx::missionStem(0) + ".MCI", fx::mciFile(mission));
        lib.add(fx::missionStem(0) + ".MTM", fx::mtmFile(std::vector<fx::MtmTeamFixture>(2)));
        useArchive(lib);
        mt::game::g().missionIndex = 0;
        ASSERT_TRUE(c::missionLoad());
        build(k.mode);
        SquadLoadout want = plain();
        k.change(want);
        for (size_t m = 0; m < 4; ++m) EXPECT_TRUE(c::loadout().members[m] == want[m]) << "member " << m;
        EXPECT_EQ(c::loadout().end, 255);
        for (int id : {0, 9, 7, 2}) {
            ASSERT_NE(c::rosterFind(id), nullptr) << id << " joins the roster";
            EXPECT_EQ(c::rosterFind(id)->flags, mt::game::kRosterInTeam);
        }
        EXPECT_EQ(c::roster().size(), 4u);
    }
}

// A soldier file whose weapon byte lies past the tables (MORV01.SE with
// byte 99 = 63): the team keeps the id as the file gave it, and weighing
// the member stops the program as before, naming the file, its archive and
// the byte. A slot the build fills otherwise stops nothing, or stops
// without a file to name.
TEST_F(TeamBuild, AWeaponIdPastTheTablesNamesItsSoldierFile) {
    struct Case {
        const char* name;
        int16_t mode;
        int soldier;      // whose file carries the byte
        int slot;         // the record's weapon byte 99 + slot
        uint8_t value;
        int member;       // the member weighed
        uint8_t chosen;   // the campaign leader's first weapon, chosen on the recruit screen
        std::string fatal;
    };
    const Case cases[] = {
        {"the leader in practice, byte 99", 3, 0, 0, 63, 0, 7,
         "bad weapon id 63 (MORV01.SE in SOLDIERS.LIB, byte 99)"},
        {"the leader in a campaign, byte 102", 2, 0, 3, 200, 0, 7,
         "bad weapon id 200 (MORV01.SE in SOLDIERS.LIB, byte 102)"},
        {"a member, byte 99: not fitted to the year from 30 on", 2, 7, 0, 63, 2, 7,
         "bad weapon id 63 (MORV08.SE in SOLDIERS.LIB, byte 99)"},
        {"a member's second weapon is always 16", 2, 9, 1, 63, 1, 7, ""},
        {"a campaign leader's first slot is the recruit screen's choice", 2, 0, 0, 63, 0, 7, ""},
        {"... which is no file's byte", 2, 0, 0, 63, 0, 63, "bad weapon id 63"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c::rosterFree();
        c::loadout() = {};
        fx::SeFixture record = fx::seRecord(k.soldier);
        record.weapons[size_t(k.slot)] = k.value;
        fx::KrlibWriter lib = soldierArchive();
        lib.remove(fx::soldierFileName(k.soldier));
        lib.add(fx::soldierFileName(k.soldier), fx::seFile(record));
        useArchive(lib);
        build(k.mode);
        h().preferredWeapons[0] = k.chosen;
        if (k.member == 0 && k.mode != 3) c::loadout().members[0].weapons[0] = int8_t(k.chosen);
        EXPECT_EQ(fatalOf([&] { c::loadoutComputeWeight(k.member); }), k.fatal);
    }
}

TEST_F(TeamBuild, ASoldierWithoutRecord) {
    // Soldiers 0 (the leader) and 9 without files: their record reads as all
    // zero, weapon 0 in every slot.
    fx::KrlibWriter lib;
    for (int id = 0; id < 48; ++id)
        if (id != 0 && id != 9) lib.add(fx::soldierFileName(id), fx::seFile(fx::seRecord(id)));
    useArchive(lib);
    build(3);
    const LoadoutEntry& leader = c::loadout().members[0];
    const LoadoutEntry& second = c::loadout().members[1];
    EXPECT_EQ(leader.soldierId, 0);
    EXPECT_EQ(leader.recordByte, 0);
    // Weapon 0 is not usable in campaign 0: a fitted slot takes the first
    // usable weapon, 1; the leader's other slots keep weapon 0.
    EXPECT_EQ(leader.weapons, (std::array<int8_t, 4>{0, 1, 0, 0}));
    EXPECT_EQ(second.weapons, (std::array<int8_t, 4>{1, 16, 1, 4}));

    // In a year where no weapon is usable the fitted slots are empty.
    ExeParts p;
    p.data = loadoutData();
    for (auto& w : p.data.weapons) w.v[1] = 0x08;
    install(buildExe(p));
    c::rosterFree();
    build(3);
    EXPECT_EQ(leader.weapons, (std::array<int8_t, 4>{0, -1, 0, 0}));
    EXPECT_EQ(leader.magazines[1], int8_t(c::weaponReloadsByte(255)));
    EXPECT_EQ(second.weapons, (std::array<int8_t, 4>{-1, 16, -1, 4}));
}

TEST_F(TeamBuild, MembersOutsideTheFourAndAFullRosterChangeNothing) {
    for (int id = 10; id < 50; ++id) ASSERT_TRUE(c::rosterAdd(id % 48));
    const c::CampaignLoadout before = c::loadout();
    auto flags = [] {
        std::vector<uint8_t> f;
        for (const auto* e : c::roster()) f.push_back(e->flags);
        return f;
    };
    const auto flagsBefore = flags();
    c::loadoutBuildMember(-1, 10);
    c::loadoutBuildMember(4, 10);
    c::loadoutBuildMember(0, 5);  // not in the full roster
    EXPECT_TRUE(c::loadout() == before);
    EXPECT_EQ(flags(), flagsBefore);
    EXPECT_EQ(c::rosterFind(5), nullptr);
    EXPECT_EQ(c::roster().size(), 40u);

    c::loadoutBuildMember(1, 12);  // one that is there
    EXPECT_EQ(c::loadout().members[1].soldierId, 12);
    EXPECT_EQ(c::rosterFind(12)->flags, mt::game::kRosterInTeam);
}

TEST_F(TeamBuild, ReleasingTheTeam) {
    build(2);
    c::rosterAdd(20);
    c::rosterFind(20)->flags = mt::game::kRosterInTeam | mt::game::kRosterWounded;
    c::rosterFind(9)->flags |= mt::game::kRosterWounded;
    c::loadoutReleaseTeam();
    for (const LoadoutEntry& m : c::loadout().members) {
        EXPECT_EQ(m.soldierId, -1);
        EXPECT_EQ(m.weapons[0], -1);
    }
    EXPECT_EQ(c::loadout().members[1].weapons[1], 16) << "the other slots stay";
    EXPECT_EQ(c::rosterFind(0)->flags, 0);
    EXPECT_EQ(c::rosterFind(9)->flags, mt::game::kRosterWounded);
    EXPECT_EQ(c::rosterFind(20)->flags, mt::game::kRosterInTeam | mt::game::kRosterWounded)
        << "only the members leave the team";
}

class Weight : public Loadout {
   protected:
    void SetUp() override {
        Loadout::SetUp();
        ASSERT_TRUE(c::rosterAdd(4));
        c::loadout().members[0] = member();
    }
    static LoadoutEntry member() {
        LoadoutEntry m;
        m.soldierId = 4;
        m.weapons = {-1, -1, -1, -1};
        m.items = {-1, -1};
        return m;
    }
    int16_t& load() { return c::rosterFind(4)->record->status.load; }
    void weapon(int w, int16_t weight, int16_t reloadWeight) {
        ExeParts p;
        p.data = data_;
        p.data.weapons[size_t(w)].v[10] = weight;
        p.data.weapons[size_t(w)].v[11] = reloadWeight;
        data_ = p.data;
        install(buildExe(p));
    }
    void toolWeight(int t, int16_t weight) {
        ExeParts p;
        p.data = data_;
        p.data.items[size_t(t)].value = weight;
        data_ = p.data;
        install(buildExe(p));
    }

   private:
    fx::GameDataFixture data_ = loadoutData();
};

TEST_F(Weight, AddsInItsOrderAndNeverGoesBelowZero) {
    weapon(5, -10, 0);  // its reloads weigh as much: -10 each
    toolWeight(2, 7);
    weapon(6, 3, 2);
    toolWeight(3, -20);
    weapon(7, 6, 1);
    auto& m = c::loadout().members[0];
    m.weapons = {5, 6, 7, -1};
    m.magazines = {2, 4, 0, 9};
    m.items = {2, 3};
    load() = 5;
    // 5 - 10 -> 0, - 20 -> 0, + 7 = 7, + 3 = 10, + 8 = 18, - 20 -> 0, + 6 = 6.
    // Tools last would give 4; no clamp -21.
    EXPECT_EQ(c::loadoutComputeWeight(0), 6);
    EXPECT_EQ(load(), 6);

    load() = 0;
    m = member();
    EXPECT_EQ(c::loadoutComputeWeight(0), 0);
    m.weapons = {0, -1, -1, -1};  // 10 and one reload of 10
    m.magazines = {1, 0, 0, 0};
    EXPECT_EQ(c::loadoutComputeWeight(0), 20);
    EXPECT_EQ(c::loadoutComputeWeight(0), 40) << "it adds to what the word holds";
}

TEST_F(Weight, AHeavyLoadStaysHeavy) {
    weapon(8, 30000, 0);
    auto& m = c::loadout().members[0];
    m.weapons = {8, -1, -1, -1};
    m.magazines = {2, 0, 0, 0};
    load() = 0;
    EXPECT_EQ(c::loadoutComputeWeight(0), 32767);
    EXPECT_EQ(load(), 32767);
}

TEST_F(Weight, MembersWithoutEntryOrRecordWeighNothing) {
    load() = 40;
    c::loadout().members[0].weapons[0] = 1;
    EXPECT_EQ(c::loadoutComputeWeight(-1), 0);
    EXPECT_EQ(c::loadoutComputeWeight(4), 0);
    EXPECT_EQ(c::loadoutComputeWeight(1), 0) << "member 1 names soldier 0, not in the roster";
    c::rosterFind(4)->record = nullptr;
    EXPECT_EQ(c::loadoutComputeWeight(0), 0);
}

TEST_F(Weight, BadIdsStopTheProgram) {
    auto& m = c::loadout().members[0];
    m.weapons = {34, -1, -1, -1};
    EXPECT_EQ(fatalOf([] { c::loadoutComputeWeight(0); }), "bad weapon id 34");
    m.weapons = {-1, -1, -1, -1};
    m.items = {-1, 12};
    EXPECT_EQ(fatalOf([] { c::loadoutComputeWeight(0); }), "bad tool id 12");
    m.items = {-1, -1};
    m.weapons = {-1, -1, -1, int8_t(-2)};  // 254
    EXPECT_EQ(fatalOf([] { c::loadoutComputeWeight(0); }), "bad weapon id 254");
}

}  // namespace
}  // namespace campaigntest
