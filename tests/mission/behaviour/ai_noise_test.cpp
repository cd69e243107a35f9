// Noise and hearing: the kinds and chances of a team's noise, coughs and
// their sounds, weapon noises, ageing, and hearing by difficulty option 2.
#include <gtest/gtest.h>

#include "ai_rig.h"
#include "mission/world/movement.h"

namespace aitest {
namespace {

// SetUp fills the game-data noise table entries 0 to 19 with 500 + k. The first test expects a
// noise's loudness to be 500 + kind, which ties loudness to this table indexed by kind.
class AiNoise : public AiTest {
   protected:
    void SetUp() override {
        AiTest::SetUp();
        for (int k = 0; k < 20; ++k) m::gd().noise[size_t(k)] = int16_t(500 + k);
    }
    // The noises in use: kind and source.
    std::vector<std::pair<int, const Team*>> noises() {
        std::vector<std::pair<int, const Team*>> out;
        for (const auto& n : s().noise)
            if (n.free != 1) out.push_back({n.kind, n.source});
        return out;
    }
    // A noise of `loudness` made by `source` (its leader's position counts).
    void noise(Team* source, int loudness, int16_t kind = 8) {
        // ASSERT_GE inside a void helper only returns from the helper; the test goes on without
        // the noise.
        const int k = m::noiseFindFree();
        ASSERT_GE(k, 0);
        s().noise[size_t(k)] = {.kind = kind, .loudness = int16_t(loudness), .source = source, .pos = {}, .free = 0};
    }
};

// The first draw decides whether there is a noise: a draw at or below h makes one (running h 10:
// 10 yes, 11 no). A second draw of 5 or below then makes a cough, and a third draw of 75 or less
// gives kind 13 with sound 33, while 76 gives kind 15 with sound 34. Running plays sound 25 even
// when the roll misses. Backing behaves like walking.
TEST_F(AiNoise, ATeamsNoiseByItsLeadersGaitPersonnelAndLuck) {
    squadTeam(1, {0, 0, 3000});
    Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1000});
    Unit* leader = vc->members[0];
    // Personnel 50 all round: h = c - 5 x (1 - 1 + 1) = c - 5.
    struct Case {
        const char* what;
        uint8_t mode;
        std::vector<uint16_t> draws;
        int kind;  // -1 none
        std::vector<int> sounds;
    } const cases[] = {
        {"running, h 10", m::kMoveRun, {10, 50}, 9, {25}},
        {"running, missed", m::kMoveRun, {11}, -1, {25}},
        {"walking, h 5", m::kMoveWalk, {5, 50}, 8, {}},
        {"backing", m::kMoveBack, {5, 50}, 8, {}},
        {"walking, missed", m::kMoveWalk, {6}, -1, {}},
        {"walking, a cough", m::kMoveWalk, {0, 5, 75}, 13, {33}},
        {"walking, a hard cough", m::kMoveWalk, {0, 5, 76}, 15, {34}},
        {"walking, no cough at 6", m::kMoveWalk, {0, 6}, 8, {}},
        {"standing: h -5", m::kMoveStop, {0}, -1, {}},
    };
    for (const Case& c : cases) {
        m::noiseReset();
        effects() = {};
        // The last kind made: walking.
        leader->mover->moveMode = m::kMoveWalk;
        // Makes one walking noise first, then clears the noise slots. Whatever of that call still
        // reaches the case is held outside those slots.
        fx::seedDraws({0, 50});
        m::noiseFromTeam(vc);
        m::noiseReset();
        leader->mover->moveMode = c.mode;
        fx::seedDraws(std::span<const uint16_t>(c.draws));
        // Counting draws since this snapshot checks that each case takes exactly its seeded draws.
        // A missed roll stops after one draw; a noise without a cough takes two.
        const auto before = mt::engine::rng();
        m::noiseFromTeam(vc);
        EXPECT_EQ(fx::drawsSince(before), int(c.draws.size())) << c.what;
        const auto made = noises();
        if (c.kind < 0) {
            EXPECT_TRUE(made.empty()) << c.what;
        } else {
            ASSERT_EQ(made.size(), 1u) << c.what;
            EXPECT_EQ(made[0].first, c.kind) << c.what;
            // The noise sits in slot 0 because noiseReset emptied the table. Its loudness comes
            // from the SetUp table for that kind.
            EXPECT_EQ(s().noise[0].loudness, 500 + c.kind) << c.what;
        }
        EXPECT_EQ(effectIds(), c.sounds) << c.what;
    }
}

TEST_F(AiNoise, StandingStillOnlyPersonnelDecideAndCraftAlwaysSound) {
    Team* squad = squadTeam(2, {0, 0, 3000});
    Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1000});
    Team* boat = aiTeam(2, TeamType::Boat, 1, {2000, 0, 1000});
    Team* helo = aiTeam(3, TeamType::Helo, 1, {2000, 0, 2000});
    // A quiet standing leader: h = 0 - 5 x (1 - 2 + 0) = 5.
    Unit* l = vc->members[0];
    l->status->personnel[10] = 30;
    l->status->personnel[8] = 60;
    l->status->personnel[12] = 0;
    // The boat takes the two draws of 1 and makes kind 5. The VC leader then draws 5, at its h of
    // 5, and also makes kind 5. The helicopter makes kind 7 with no draws left seeded.
    fx::seedDraws({1, 1, 5, 50});
    m::noiseFromTeam(boat);  // two draws, unused
    m::noiseFromTeam(vc);
    EXPECT_EQ(noises(), (std::vector<std::pair<int, const Team*>>{{5, boat}, {5, vc}})) << "the boat's kind";
    m::noiseFromTeam(helo);
    EXPECT_EQ(noises().back(), (std::pair<int, const Team*>{7, helo}));
    // The player's own team runs without its footstep sound.
    effects() = {};
    squad->members[0]->mover->moveMode = m::kMoveRun;
    fx::seedDraws({0, 50});
    // The squad's running leader makes kind 9 like any runner, but no effect is played.
    m::noiseFromTeam(squad);
    EXPECT_EQ(noises().back().first, 9);
    EXPECT_TRUE(effects().empty());
}

TEST_F(AiNoise, AnEngagedEnemyTeamCarryingGearRattles) {
    squadTeam(1, {0, 0, 3000});
    Team* vc = aiTeam(1, TeamType::VC, 2, {1000, 0, 1000});
    give(vc->members[1], 0, 1);
    mind(vc, 0).flags |= Brain::kEngaged;
    // A draw of 99 is above any h in these tests, yet the engaged team carrying gear still makes
    // exactly one noise, of kind 18.
    fx::seedDraws({99, 50});
    m::noiseFromTeam(vc);
    ASSERT_EQ(noises().size(), 1u);
    EXPECT_EQ(noises()[0].first, 18);
}

TEST_F(AiNoise, WeaponNoisesAndAgeing) {
    Team* squad = squadTeam(1, {0, 0, 3000});
    Unit* p = squad->members[0];
    mt::game::WeaponNode* rifle = arm(p, fx::kWpnRifle, 20);
    // Weapon noise is kind 19 and takes the firer's team as its source. Its loudness is four times
    // column 9 of the weapon's row.
    m::noiseFromWeapon(p, rifle);
    EXPECT_EQ(s().noise[0].kind, 19);
    EXPECT_EQ(s().noise[0].loudness, 4 * m::weaponRow(fx::kWpnRifle).v[9]);
    EXPECT_EQ(s().noise[0].source, squad);
    // With fireMode 0, or with no weapon, the loudness falls to 6. A null unit adds nothing,
    // leaving three noises.
    rifle->fireMode = 0;
    m::noiseFromWeapon(p, rifle);
    m::noiseFromWeapon(p, nullptr);
    EXPECT_EQ(s().noise[1].loudness, 6);
    EXPECT_EQ(s().noise[2].loudness, 6);
    m::noiseFromWeapon(nullptr, rifle);
    EXPECT_EQ(noises().size(), 3u);
    // Explosions are kind 17 with a null source. Slots 3 to 19 fill the table of 20, so the next
    // weapon noise finds no free slot.
    m::noiseFromExplosion({1, 2, 3});
    EXPECT_EQ(s().noise[3].kind, 17);
    EXPECT_EQ(s().noise[3].source, nullptr);
    for (int k = 4; k < 20; ++k) m::noiseFromExplosion({});
    m::noiseFromWeapon(p, rifle);
    EXPECT_EQ(noises().size(), 20u) << "a full table drops new noises";
    // The player stands: his team makes no noise of its own (draw 99 > h).
    fx::seedDraws({99, 99});
    m::noiseUpdate();
    EXPECT_EQ(noises().size(), 20u) << "aged";
    m::noiseUpdate();
    EXPECT_TRUE(noises().empty());
}

// The listener is 100 from the squad leader, so the heard value is loudness − 100. Option 0 needs
// more than 90 (191 yes, 190 no), option 1 more than 30, and option 2 more than 0. Option 7 is
// treated like option 2.
TEST_F(AiNoise, EnemiesHearByDifficultyOption2) {
    Team* squad = squadTeam(1, {1000, 0, 1100});  // 100 from the listener
    Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1000});
    struct Case {
        int16_t option;
        int loudness;
        bool heard;
    } const cases[] = {{0, 191, true}, {0, 190, false}, {1, 131, true}, {1, 130, false},
                       {2, 101, true}, {2, 100, false}, {7, 101, true}};
    for (const Case& c : cases) {
        m::noiseReset();
        s().difficulty[2] = c.option;
        noise(squad, c.loudness);
        Vec3 at;
        EXPECT_EQ(m::noiseHear(vc->members[0], at), c.heard) << c.option << " " << c.loudness;
        if (c.heard) {
            // The position reported is the source team's leader's, not the noise slot's pos, which
            // noise() leaves empty.
            EXPECT_EQ(at, pos(squad->members[0]));
        }
    }
}

// Footsteps (kind 8) of another VC team go unheard, while gunfire (kind 19) from that team is
// heard. A team never hears itself. With orderFlags 0x30 the friendly skips the NVA's noise while
// the NVA has fire order 0, and hears it at fire order 1. When heard values tie, the lower slot
// wins.
TEST_F(AiNoise, WhoHearsWhom) {
    s().difficulty[2] = 2;
    Team* squad = squadTeam(1, {1000, 0, 1100});
    Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1000});
    Team* vc2 = aiTeam(2, TeamType::VC, 1, {1000, 0, 1050});
    Team* nva = aiTeam(3, TeamType::NVA, 1, {1000, 0, 1060});
    Team* friends = aiTeam(4, TeamType::Friendly, 1, {1000, 0, 1000});
    Vec3 at;
    noise(vc2, 500);
    EXPECT_FALSE(m::noiseHear(vc->members[0], at)) << "footsteps of its own side";
    noise(vc2, 500, 19);
    EXPECT_TRUE(m::noiseHear(vc->members[0], at)) << "gunfire of anybody";
    m::noiseReset();
    noise(vc, 500);
    EXPECT_FALSE(m::noiseHear(vc->members[0], at)) << "its own team's";
    EXPECT_TRUE(m::noiseHear(friends->members[0], at)) << "a friendly hears the VC";
    // A team ignoring passive noises: an NVA team with fire order 0 counts as passive.
    m::noiseReset();
    noise(nva, 500);
    friends->ai->orderFlags = 0x30;
    EXPECT_FALSE(m::noiseHear(friends->members[0], at));
    nva->fireOrder = 1;
    EXPECT_TRUE(m::noiseHear(friends->members[0], at));
    // Equal heard values: the earlier slot's source.
    m::noiseReset();
    noise(squad, 600);       // 100 away: 500
    noise(nva, 560);         // 60 away: 500
    EXPECT_TRUE(m::noiseHear(vc->members[0], at)) << "squad yes; NVA no";
    EXPECT_EQ(at, pos(squad->members[0]));
    m::noiseReset();
    noise(friends, 500);     // 0 away: 500
    noise(squad, 600);
    EXPECT_TRUE(m::noiseHear(vc->members[0], at));
    EXPECT_EQ(at, pos(friends->members[0])) << "the earlier slot";
    // A source team without a leader is not heard.
    m::noiseReset();
    noise(squad, 600);
    Unit* leader = squad->members[0];
    // Clearing member 0 leaves the squad without a leader, so its noise is skipped; the leader is
    // put back afterwards for the rest of the test.
    squad->members[0] = nullptr;
    EXPECT_FALSE(m::noiseHear(vc->members[0], at));
    squad->members[0] = leader;
    EXPECT_FALSE(m::noiseHear(nullptr, at));
}

}  // namespace
}  // namespace aitest
