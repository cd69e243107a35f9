// Radio and voice calls to teams.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "fixtures/ds_texts.h"
#include "mission_rig.h"

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;
using test::MissionRig;

namespace {

// Radio distances in this test are distance units multiplied by kUnit.
constexpr int kUnit = 256;  // world units in a distance unit

// Holds one sound-observer call; the result argument is dropped.
struct Heard {
    int effect, ticks;
    bool positioned;
    Vec3 at;
};
std::vector<Heard> g_heard;
void hear(int effect, int ticks, const Vec3* position, int) {
    // Copies the position when one is given and records a zero vector otherwise.
    g_heard.push_back({effect, ticks, position != nullptr, position ? *position : Vec3{}});
}

// The squad in slot 0 with the player at (1000, 50, 2000), a boat in slot 1,
// then from the first mission-file team (slot 2) a VC team 600 distance units
// away and one 601 away.
class Radio : public testing::Test {
   protected:
    // The VC teams sit at 600 and 601 distance units from the player, on either side of where
    // voice stops and radio begins. firstMtmTeam 2 marks slots 2 and up as mission-file teams.
    void SetUp() override {
        const Vec3 me{1000, 50, 2000};
        rig_.addTeam(0, TeamType::Squad, 2, me);
        boat_ = rig_.addTeam(1, TeamType::Boat, 1, {me.x + 5000 * kUnit, 0, me.z});
        rig_.addTeam(2, TeamType::VC, 2, {me.x + 600 * kUnit, 0, me.z});
        rig_.addTeam(3, TeamType::VC, 2, {me.x, 0, me.z - 601 * kUnit});
        rig_.s().firstMtmTeam = 2;
        rig_.s().clock = 20000;
        g_heard.clear();
        m::setSfxObserver(hear);
    }

    // Walks the ring from its head, wrapping modulo its eight slots, as the ring test does.
    std::vector<std::string> queued() const {
        const m::MessageRing& r = m::messages();
        std::vector<std::string> texts;
        for (int k = 0; k < r.count; ++k) texts.push_back(r.slots[size_t((r.head + k) % 8)].text);
        return texts;
    }

    MissionRig rig_;
    Team* boat_ = nullptr;
};

TEST_F(Radio, RefusedWithoutBothEnds) {
    m::msgShow("before", 100);
    const auto refused = [&](int team) {
        EXPECT_FALSE(m::radioCall("hello", team)) << team;
        EXPECT_EQ(queued(), std::vector<std::string>{"before"}) << team;
    };
    // Team -1, 25 and 255 are out of range, and slot 4 holds no team.
    for (int team : {-1, 25, 4, 255}) refused(team);
    // After each removal the call is refused, the queue keeps only "before", and no sound is
    // heard.
    rig_.s().teams[3]->members[0] = nullptr;  // a team without a leader
    refused(3);
    rig_.s().teams[0]->members[0] = nullptr;  // no player
    refused(2);
    rig_.s().teams[0] = nullptr;
    refused(2);
    EXPECT_TRUE(g_heard.empty());
}

TEST_F(Radio, ByVoiceWithinRangeByRadioBeyond) {
    int hooked = 0;
    m::setTimeCompressionHooks([&] { ++hooked; });
    m::msgShow("before", 100);
    rig_.s().timeCompression = 1;

    // Team 2 is 600 units away and is called by voice: the voice prefix, duration 512, compression
    // turned off and the hook run once.
    EXPECT_TRUE(m::radioCall("hold", 2));
    EXPECT_EQ(queued(), std::vector<std::string>{fx::dsTextOf(fx::kMsgVoicePrefix) + "hold"});
    EXPECT_EQ(m::messages().slots[size_t(m::messages().head)].duration, 512);
    EXPECT_EQ(rig_.s().timeCompression, 0);
    EXPECT_EQ(hooked, 1);
    EXPECT_TRUE(g_heard.empty()) << "a voice makes no sound";

    // Team 3 is 601 units away and is called by radio: effect 29 sounds twice at the player, for
    // 512 and then 1280 ticks.
    EXPECT_TRUE(m::radioCall("move", 3));
    EXPECT_EQ(queued(), std::vector<std::string>{fx::dsTextOf(fx::kMsgRadioPrefix) + "move"});
    const Vec3 me{1000, 50, 2000};
    ASSERT_EQ(g_heard.size(), 2u);
    EXPECT_EQ(std::tie(g_heard[0].effect, g_heard[0].ticks, g_heard[0].positioned), std::make_tuple(29, 512, true));
    EXPECT_EQ(std::tie(g_heard[1].effect, g_heard[1].ticks, g_heard[1].positioned), std::make_tuple(29, 1280, true));
    EXPECT_EQ(g_heard[0].at, me);
    EXPECT_EQ(g_heard[1].at, me);

    g_heard.clear();
    rig_.s().firstMtmTeam = 3;  // the squad's own teams are called by radio, however near
    EXPECT_TRUE(m::radioCall("near", 2));
    EXPECT_EQ(queued(), std::vector<std::string>{fx::dsTextOf(fx::kMsgRadioPrefix) + "near"});
    EXPECT_EQ(g_heard.size(), 2u);
}

TEST_F(Radio, RadioOutShowsItsNotice) {
    // With the radio out, a radio call is refused and only the notice is queued.
    rig_.s().radioOut = 1;
    EXPECT_FALSE(m::radioCall("anyone", 3));
    EXPECT_EQ(queued(), std::vector<std::string>{fx::dsTextOf(fx::kMsgRadioOut)});
    EXPECT_TRUE(g_heard.empty());
    EXPECT_TRUE(m::radioCall("you", 2)) << "a voice needs no radio";
}

TEST_F(Radio, ABoatMissingACallIsDeafFor7680Ticks) {
    // The seeded draw misses. The boat leader's mover is then out of reach until clock + 7680, and
    // the queue and sounds stay empty.
    MissionRig::seedNext(4);  // range(100) gives 4: missed
    EXPECT_FALSE(m::radioCall("pick up", 1));
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(g_heard.empty());
    EXPECT_EQ(boat_->members[0]->mover->postureUntil, 20000 + 7680);

    MissionRig::seedNext(5);  // would be heard
    rig_.s().clock = 20000 + 7680;
    // At exactly 20000 + 7680 the boat is still out of reach, and the rng index staying 0 shows no
    // draw was made.
    EXPECT_FALSE(m::radioCall("pick up", 1));
    EXPECT_EQ(mt::engine::rng().i, 0) << "no draw while out of reach";

    rig_.s().clock = 20000 + 7681;
    // One tick later the call draws once, is heard, and plays both radio sounds.
    EXPECT_TRUE(m::radioCall("pick up", 1));
    EXPECT_EQ(queued(), std::vector<std::string>{fx::dsTextOf(fx::kMsgRadioPrefix) + "pick up"});
    EXPECT_EQ(g_heard.size(), 2u);
    EXPECT_EQ(mt::engine::rng().i, 1);
}

}  // namespace
