// The Phantom flight on a spawned scene: its creation, the strike order with
// its refusals and aim scatter, the attack run's release windows, expected
// impact and danger-close hold, bomb tracking, egress and return.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/combat_data.h"
#include "fixtures/rng_draws.h"
#include "fixtures/sim_missions.h"
#include "mission/behaviour/modern.h"
#include "mission/behaviour/services.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "mission/world/state.h"
#include "platform/base/settings.h"
#include "render/model.h"

namespace {

namespace m = mt::game::mission;
using mt::game::Projectile;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;

// Positions here are in distance units of 256 world units each: phantomDu and put multiply by 256,
// and phantomPos shifts back by 8 to match the log lines. The objective lies 3000 north of the
// squad.
constexpr int32_t kSquadX = 20000, kSquadZ = 20000;
constexpr int32_t kObjectiveZ = kSquadZ + 3000;
constexpr int kFlight = 1;  // the squad takes slot 0
// The hold test expects this radius, the bomb blast plus 90, in its log line.
constexpr int kDangerRadius = fx::kBombBlast + 90;

Vec3 phantomDu(int32_t x, int32_t z) { return {x * 256, 0, z * 256}; }
// Prints each coordinate in distance units, so (20000, 0, 21000) is how a world point of 5120000,
// 0, 5376000 appears in a line.
std::string phantomPos(const Vec3& p) {
    return "(" + std::to_string(p.x >> 8) + "," + std::to_string(p.y >> 8) + "," + std::to_string(p.z >> 8) + ")";
}
// The sound observer captures nothing, so the ids go to this function-local static, which SetUp
// clears.
std::vector<int>& phantomSounds() {
    static std::vector<int> ids;
    return ids;
}

// SetUp saves the settings and the engine generator before it turns on the Enhanced preset with
// modern gameplay, then builds the scene. It records messages, flight log lines and sound ids
// through observers and seeds eight fixed draws. TearDown removes the observers before the scene
// is destroyed, then restores the settings and the generator for later tests.
class PhantomStrike : public testing::Test {
   protected:
    void SetUp() override {
        savedSettings_ = mt::settings();
        savedRng_ = mt::engine::rng();
        mt::settings().preset = mt::Preset::Enhanced;
        mt::settings().modern_gameplay = true;
        build();
        m::setMessageObserver([this](const m::Message& msg) { shown.push_back(msg.text); });
        m::setPhantomObserver([this](const std::string& line) { lines.push_back(line); });
        phantomSounds().clear();
        m::setSfxObserver([](int id, int, const Vec3*, int) { phantomSounds().push_back(id); });
        fx::seedDraws({50, 50, 50, 50, 50, 50, 50, 50});
    }
    void TearDown() override {
        m::setMessageObserver({});
        m::setPhantomObserver({});
        m::setSfxObserver(nullptr);
        m::messages() = {};
        // The scene goes only after every observer is removed, so nothing records into a fixture
        // that is being torn down.
        scene_.reset();
        mt::settings() = savedSettings_;
        mt::engine::rng() = savedRng_;
    }
    // A fresh scene: the squad of four, objective 1 3000 north, the flight.
    void build() {
        // The old scene is destroyed before a new one is built, so each test case starts from
        // fresh mission state. The objective is placed before the flight is spawned, and the
        // flight is selected last; orders given with another team selected answer -1.
        scene_.reset();
        scene_.emplace();
        fx::applyCombatRows(m::gd());
        squad = scene_->team(TeamType::Squad, 4, kSquadX, kSquadZ);
        s().objectives[0].pos = phantomDu(kSquadX, kObjectiveZ);
        m::modernSpawnPhantomFlight(kSquadX, kSquadZ);
        scene_->end();
        s().selectedTeam = kFlight;
    }
    static m::MissionState& s() { return *m::ms(); }
    static m::AirStrike& a() { return m::ms()->airStrike; }
    static Unit* member(int i) { return s().teams[kFlight]->members[size_t(i)]; }
    static Vec3 at(const Unit* u) { return {u->body->x, u->body->y, u->body->z}; }
    // Sets x and z only, leaving height and heading as they were.
    static void put(Unit* u, int32_t x, int32_t z) {
        u->body->x = x * 256;
        u->body->z = z * 256;
    }
    // The order at the point, in distance units.
    static int order(int32_t x, int32_t z) {
        // The target is set 5 units up. Accepted orders answer 25 while the flight is selected,
        // and every other order answers -1.
        s().map.craftTarget = {x * 256, 5 * 256, z * 256};
        return m::modernPhantomStrikeOrder();
    }
    // One frame of the flight at the clock.
    static void frame(int32_t clock) {
        s().clock = clock;
        m::modernPhantomUpdate();
    }
    // Both members at their aim points' south, 100 short (released on the first frame).
    static void releaseBoth(int32_t clock) {
        // The reseed gives every call the same draws. Placing each member 100 south of its aim
        // point has it release on the first frame.
        fx::seedDraws({50, 50, 50, 50, 50, 50, 50, 50});
        for (int i = 0; i < 2; ++i) put(member(i), a().aim[size_t(i)].x / 256, a().aim[size_t(i)].z / 256 - 100);
        frame(clock);
    }
    // The bombs come down where they are, then the leader flies off and the flight returns.
    static void landAndReturn(int32_t clock) {
        // Every live bomb gets state bit 4 before the frame. The leader is then put 5000 west of
        // the squad, and the frame 1536 ticks later ends the run; at 1535 it was still in egress.
        for (Projectile* p : a().bombs)
            if (p) p->state |= 4;
        frame(clock);
        put(member(0), kSquadX - 5000, kSquadZ);
        frame(clock + 1536);
    }
    bool hasLine(const std::string& prefix) const {
        // rfind at position 0 tests for a prefix; wasShown, below, accepts the text anywhere in a
        // message.
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    bool wasShown(const std::string& text) const {
        return std::any_of(shown.begin(), shown.end(), [&](const std::string& t) { return t.find(text) != std::string::npos; });
    }

    Team* squad = nullptr;
    std::vector<std::string> shown;
    std::vector<std::string> lines;

   private:
    // Held in an optional so that build can destroy the scene and construct another in place.
    std::optional<fx::MissionScene> scene_;
    mt::Settings savedSettings_;
    mt::engine::Rng savedRng_;
};

// The flight takes slot 1 as an Aircraft team of two, with no team ai, 3 strikes and its own fixed
// seed. Its leader starts at the squad's x, 9000 south of the squad and so 12000 south of the
// objective, at a height of 384000 = 1500 × 256 world units.
TEST_F(PhantomStrike, TheFlightIsSpawnedFarBackOnlyWithTheRulesOn) {
    ASSERT_EQ(a().team, kFlight);
    const Team* t = s().teams[kFlight];
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, TeamType::Aircraft);
    EXPECT_EQ(t->ai, nullptr);
    EXPECT_EQ(m::teamMemberCount(t), 2);
    EXPECT_EQ(a().strikesLeft, 3);
    EXPECT_EQ(a().seed, 0x2545F491u);
    EXPECT_EQ(a().lastDistance, (std::array<int32_t, 2>{-1, -1}));
    // The leader 9000 back from objective 1, heading for it, his holding point 1500 up.
    EXPECT_EQ(at(member(0)), (Vec3{kSquadX * 256, 384000, (kSquadZ - 9000) * 256}));
    EXPECT_EQ(a().home, (Vec3{kSquadX * 256, 384000, (kSquadZ - 9000) * 256}));
    const mt::game::ModelDesc* aircraft = mt::render::modelByDs(31858);
    ASSERT_NE(aircraft, nullptr);
    for (int i = 0; i < 2; ++i) {
        const Unit* u = member(i);
        EXPECT_EQ(u->model, aircraft);
        EXPECT_EQ(u->body->model, aircraft);
        EXPECT_EQ(u->body->y, 384000);
        EXPECT_EQ(u->mover->heading, 0);
        EXPECT_EQ(u->mover->height, 1500);
        EXPECT_EQ(u->mover->refHeight2, 480);
        EXPECT_EQ(u->mover->dest, a().home);
        EXPECT_EQ(u->mind, nullptr);
        ASSERT_NE(a().bombWeapons[size_t(i)], nullptr);
        EXPECT_EQ(a().bombWeapons[size_t(i)]->type, 28);
        EXPECT_EQ(a().bombWeapons[size_t(i)]->magazines, 0);
    }
    EXPECT_TRUE(m::modernPhantomAvailable());
    EXPECT_TRUE(m::modernIsPhantomGroup(kFlight));
    EXPECT_TRUE(m::modernIsPhantomTeam(t));
    EXPECT_FALSE(m::modernIsPhantomTeam(squad));
    EXPECT_FALSE(m::modernIsPhantomTeam(nullptr));

    // Off: no flight, and every question answers as the original does.
    for (const auto& [preset, modern] : {std::pair{mt::Preset::Original, true}, std::pair{mt::Preset::Enhanced, false}}) {
        mt::settings().preset = preset;
        mt::settings().modern_gameplay = modern;
        build();
        EXPECT_EQ(a().team, m::kNoTeam);
        EXPECT_EQ(s().teams[kFlight], nullptr);
        EXPECT_FALSE(m::modernPhantomAvailable());
        EXPECT_EQ(order(kSquadX, kSquadZ + 1000), -1);
        m::modernPhantomUpdate();
        EXPECT_EQ(m::modernPhantomPhase(), 0);
        EXPECT_EQ(m::modernPhantomStrikesLeft(), 0);
        EXPECT_FALSE(m::modernIsPhantomGroup(m::kNoTeam));
    }
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(shown.empty());
}

TEST_F(PhantomStrike, EachAcceptedOrderScattersTheAimPointsByTheFlightsOwnGenerator) {
    const auto before = mt::engine::rng();
    const Vec3 t = phantomDu(kSquadX, kSquadZ + 1000);
    // The order answers 25 and leaves the target unscattered. Each aim point is scattered
    // separately: member 0 gets +27, -20 and member 1 gets -27, -11 in distance units. The leader
    // then heads for its aim point, and the phase becomes 1.
    EXPECT_EQ(order(kSquadX, kSquadZ + 1000), 25);
    EXPECT_EQ(a().target, t);
    EXPECT_EQ(a().aim[0], phantomDu(kSquadX + 27, kSquadZ + 1000 - 20));
    EXPECT_EQ(a().aim[1], phantomDu(kSquadX - 27, kSquadZ + 1000 - 11));
    EXPECT_EQ(member(0)->mover->dest, a().aim[0]);
    EXPECT_EQ(member(1)->mover->targetHeight, 480);
    EXPECT_EQ(m::modernPhantomPhase(), 1);
    EXPECT_EQ(lines.back(), "strike ordered at " + phantomPos(t) + ", aim " + phantomPos(a().aim[0]) + " / " +
                                phantomPos(a().aim[1]) + ", strikes left 3");
    EXPECT_TRUE(wasShown("Phantom flight inbound."));
    EXPECT_EQ(phantomSounds().back(), 49);
    // A refusal draws nothing; the game's generator is never touched.
    EXPECT_EQ(order(kSquadX, kSquadZ + 100), -1);
    // An order during the run restarts it at the new target, with the next scatter;
    // with another team selected it answers -1 though accepted.
    s().selectedTeam = 0;
    // The run restarts at the new target with the next pair of offsets, +16, +11 and +17, -5. No
    // draw at all is taken from the engine generator, so every scatter comes from the flight's
    // seed.
    EXPECT_EQ(order(kSquadX + 2000, kSquadZ + 1000), -1);
    EXPECT_EQ(a().aim[0], phantomDu(kSquadX + 2000 + 16, kSquadZ + 1000 + 11));
    EXPECT_EQ(a().aim[1], phantomDu(kSquadX + 2000 + 17, kSquadZ + 1000 - 5));
    EXPECT_EQ(fx::drawsSince(before), 0);
}

TEST_F(PhantomStrike, OrdersAreRefusedWithoutStrikesDuringEgressOrNearFriendlies) {
    struct Case {
        const char* what;
        int strikes;
        uint8_t phase;
        int32_t dz;        // the target north of the squad
        bool aboard;       // the whole squad aboard a craft
        const char* radio;
        std::string line;
    };
    const Vec3 near = phantomDu(kSquadX, kSquadZ + 400);
    // 400 north is refused and 450 north is accepted, so the orders' danger-close limit lies
    // between those two distances. With the whole squad aboard a craft, 400 is accepted as well.
    const Case cases[] = {
        {"no strike left", 0, 0, 1000, false, "Phantoms are Winchester.", "order refused: Winchester"},
        {"in egress", 2, 2, 1000, false, "Phantoms off target, stand by.", "order refused: off target"},
        {"400 from the squad", 3, 0, 400, false, "Danger close, negative strike.",
         "order refused: danger close at " + phantomPos(near)},
        {"the squad aboard", 3, 0, 400, true, nullptr, ""},
        {"450 from the squad", 3, 0, 450, false, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case rebuilds the scene, so the strikes and phase it sets apply to a fresh flight.
        build();
        lines.clear();
        shown.clear();
        a().strikesLeft = c.strikes;
        a().phase = c.phase;
        for (Unit* u : squad->members)
            if (u && c.aboard) u->mover->flags |= mt::game::kMoverAboard;
        // Saving the seed shows that a refusal leaves the scatter generator untouched.
        const uint32_t seed = a().seed;
        const int answer = order(kSquadX, kSquadZ + c.dz);
        if (c.radio) {
            EXPECT_EQ(answer, -1);
            EXPECT_EQ(shown, std::vector<std::string>{c.radio});
            EXPECT_EQ(lines, std::vector<std::string>{c.line});
            EXPECT_EQ(phantomSounds().back(), 44);
            EXPECT_EQ(a().seed, seed);
            EXPECT_EQ(a().phase, c.phase);
        } else {
            EXPECT_EQ(answer, 25);
            EXPECT_EQ(a().phase, 1);
        }
    }
    // Without radio the call's own message stands alone.
    build();
    lines.clear();
    s().radioOut = 1;
    EXPECT_EQ(order(kSquadX, kSquadZ + 1000), -1);
    EXPECT_EQ(a().phase, 0);
    EXPECT_TRUE(lines.empty());
}

TEST_F(PhantomStrike, ABombIsReleasedWithItsExpectedImpactAheadByHeight) {
    struct Case {
        int height;
        int ahead;  // distance units, in world units for the height of 0
    };
    // The distance from release point to expected impact grows with height. At 480 it is 128 units
    // (32768 world units), at 1500 it is 57856 world units (226 units), and at 0 or below it is
    // 1024 world units (4 units).
    for (const Case& c : {Case{480, 128 * 256}, Case{1500, 57856}, Case{0, 1024}, Case{-5, 1024}}) {
        SCOPED_TRACE(c.height);
        build();
        lines.clear();
        ASSERT_EQ(order(kSquadX, kSquadZ + 2000), 25);
        Unit* lead = member(0);
        lead->mover->height = int16_t(c.height);
        lead->body->heading = 0;
        // Member 1 is kept far from its aim point so that only the leader releases, which leaves
        // exactly two lines: the order and the release.
        put(member(1), kSquadX + 5000, kSquadZ + 5000);  // far from its aim
        const Vec3 aim = a().aim[0];
        put(lead, aim.x / 256, aim.z / 256 - 100);
        s().clock = 4000;
        fx::seedDraws({50, 50, 50, 50});
        m::modernPhantomUpdate();
        const Vec3 from = at(lead);
        const Vec3 impact{from.x, 0, from.z + c.ahead};
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], "release by T1.0 at " + phantomPos(from) + " aim " + phantomPos(aim) + " expected impact " +
                                phantomPos(impact));
        // The first release uses a strike, taking strikesLeft from 3 to 2.
        EXPECT_EQ(a().strikesLeft, 2);
        EXPECT_EQ(a().bombsReleased, 1);
        const Projectile* bomb = a().bombs[0];
        ASSERT_NE(bomb, nullptr);
        EXPECT_EQ(bomb->shooter, lead);
        EXPECT_EQ(bomb->holdTicks, 0);
        EXPECT_EQ(bomb->duration, 2560);
        EXPECT_EQ(bomb->flight->speed, 32);
        EXPECT_EQ(bomb->flight->nominalSpeed, 32);
        EXPECT_EQ(bomb->flight->gravity, 1);
        EXPECT_EQ(bomb->model, mt::render::modelByDs(46418));
        EXPECT_EQ(m::modernPhantomPhase(), 1);  // member 1 has not released
    }
}

TEST_F(PhantomStrike, AnAircraftReleasesOnOverflyingWithin599AndEgressesAfter16384Ticks) {
    ASSERT_EQ(order(kSquadX, kSquadZ + 2000), 25);
    a().orderTime = 1000;
    const Vec3 aim0 = a().aim[0];
    put(member(1), kSquadX + 9000, kSquadZ + 9000);
    struct Step {
        int32_t dz;  // member 0 this far south of its aim point
        bool released;
    };
    // Closing in from 300 to 200, then moving away at 250: released.
    for (const Step& st : {Step{-300, false}, Step{-200, false}, Step{250, true}}) {
        put(member(0), aim0.x / 256, aim0.z / 256 + st.dz);
        frame(s().clock + 16);
        EXPECT_EQ(a().released[0], st.released) << st.dz;
    }
    // Member 1 never comes within 599: no release, and egress 16385 ticks after the order.
    for (int32_t dz : {700, 650, 700}) {
        put(member(1), a().aim[1].x / 256, a().aim[1].z / 256 + dz);
        frame(s().clock + 16);
    }
    EXPECT_EQ(a().released[1], 0);
    // Egress needs more than 16384 ticks since the order: 17384 still reads phase 1 and 17385
    // reads phase 2. The leader's target height returns to 1500.
    frame(1000 + 16384);
    EXPECT_EQ(a().phase, 1);
    frame(1000 + 16385);
    EXPECT_EQ(a().phase, 2);
    EXPECT_EQ(lines.back(), "egress, strikes left 2");
    EXPECT_EQ(member(0)->mover->targetHeight, 1500);
    EXPECT_EQ(m::modernPhantomStrikeOrder(), -1);  // off target
}

TEST_F(PhantomStrike, FriendliesNearTheExpectedImpactHoldTheRunWithoutUsingAStrike) {
    ASSERT_EQ(order(kSquadX, kSquadZ + 1000), 25);
    // Member 0 releases 100 short heading north: the impact lies 128 ahead,
    // a squad member stands 300 beyond it.
    put(member(0), a().aim[0].x / 256, a().aim[0].z / 256 - 100);
    member(0)->body->heading = 0;
    member(0)->mover->height = 480;
    const Vec3 impact{member(0)->body->x, 0, member(0)->body->z + 128 * 256};
    put(squad->members[3], impact.x / 256, impact.z / 256 + 300);
    put(member(1), a().aim[1].x / 256, a().aim[1].z / 256 + 9000);
    frame(3000);
    EXPECT_EQ(lines.back(), "release held by T1.0: friendlies within " + std::to_string(kDangerRadius) + " of " +
                                phantomPos(impact));
    EXPECT_TRUE(wasShown("Danger close, Phantoms abort."));
    // The hold is counted in releasesHeld and no bomb is created.
    EXPECT_EQ(a().releasesHeld, 1);
    EXPECT_EQ(a().bombs[0], nullptr);
    // Member 1's moment comes too: released, but nothing drops.
    put(member(1), a().aim[1].x / 256, a().aim[1].z / 256 - 100);
    // Member 1's release is marked, but no bomb is counted and no strike is used, so egress
    // reports 3 strikes left.
    frame(3016);
    EXPECT_EQ(a().released[1], 1);
    EXPECT_EQ(a().bombsReleased, 0);
    EXPECT_EQ(lines.back(), "egress (aborted), strikes left 3");
    put(member(0), kSquadX - 5000, kSquadZ);
    // The return takes 1536 ticks from the last frame: phase 2 at 1535, then phase 0 with the
    // leader sent home. No "Strike complete." message is shown for an aborted run.
    frame(3016 + 1535);
    EXPECT_EQ(a().phase, 2);
    frame(3016 + 1536);
    EXPECT_EQ(a().phase, 0);
    EXPECT_EQ(lines.back(), "run aborted, strikes left 3");
    EXPECT_EQ(member(0)->mover->dest, a().home);
    EXPECT_FALSE(wasShown("Strike complete."));
}

TEST_F(PhantomStrike, ABombsImpactIsReportedOnceAndItsBlastResolvedWhereItCameDown) {
    ASSERT_EQ(order(kSquadX, kSquadZ + 2000), 25);
    releaseBoth(2000);
    ASSERT_EQ(a().phase, 2);
    EXPECT_EQ(lines.back(), "egress, strikes left 2");
    Projectile* bomb = a().bombs[0];
    ASSERT_NE(bomb, nullptr);
    // Locates the bomb's entry in the shot table, so the check after impact can read the aim it
    // rewrites.
    const auto slot = std::find_if(s().shots.begin(), s().shots.end(),
                                   [&](const mt::game::ShotRec& shot) { return shot.free == 0 && shot.projectile == bomb; });
    ASSERT_NE(slot, s().shots.end());
    // It comes down 40 east of its aim on a hut (bit 1): the burst starts.
    bomb->body->x = a().aim[0].x + 40 * 256;
    bomb->body->z = a().aim[0].z;
    bomb->body->y = 700;
    bomb->state |= 2;
    // The impact is reported at the bomb's own x and z on the ground, 40 east of its aim point.
    // The shot entry's aim moves there and a burst is started.
    const Vec3 ground{bomb->body->x, 0, bomb->body->z};
    lines.clear();
    frame(2100);
    EXPECT_EQ(lines, std::vector<std::string>{"impact of T1.0's bomb at " + phantomPos(ground)});
    EXPECT_EQ(slot->aim, ground);
    EXPECT_NE(bomb->burst, nullptr);
    // The next frame adds no line, so each impact is reported only once.
    frame(2116);
    EXPECT_EQ(lines.size(), 1u);

    // Member 1's bomb, its projectile now serving another shooter, is forgotten before any use.
    Projectile* other = a().bombs[1];
    ASSERT_NE(other, nullptr);
    // A bomb whose projectile now has another shooter is dropped from the flight's list without
    // any impact line.
    other->shooter = squad->members[0];
    other->state |= 4;
    frame(2132);
    EXPECT_EQ(a().bombs[1], nullptr);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(PhantomStrike, AfterThreeRunsTheFlightIsWinchester) {
    int32_t clock = 1000;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(order(kSquadX + 100 * run, kSquadZ + 2000), 25);
        releaseBoth(clock);
        ASSERT_EQ(a().phase, 2);
        // Not home while a bomb is still falling.
        put(member(0), kSquadX - 5000, kSquadZ);
        // Although the leader has been moved away, the phase stays 2 while bombs are still
        // falling.
        frame(clock + 1536);
        EXPECT_EQ(a().phase, 2);
        landAndReturn(clock + 1600);
        EXPECT_EQ(a().phase, 0);
        EXPECT_EQ(lines.back(), "strike complete, strikes left " + std::to_string(2 - run));
        // Runs start 4000 ticks apart, far beyond each run's release and return.
        clock += 4000;
    }
    // Three full runs give three "Strike complete." messages and six bombs. A fourth order is then
    // refused as Winchester.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Strike complete."), 3);
    EXPECT_EQ(a().bombsReleased, 6);
    shown.clear();
    EXPECT_EQ(order(kSquadX, kSquadZ + 2000), -1);
    EXPECT_EQ(shown, std::vector<std::string>{"Phantoms are Winchester."});
    EXPECT_EQ(lines.back(), "order refused: Winchester");
}

TEST_F(PhantomStrike, AnOrderDuringTheRunRestartsItAndMayUseAFurtherStrike) {
    ASSERT_EQ(order(kSquadX, kSquadZ + 2000), 25);
    put(member(1), kSquadX + 9000, kSquadZ + 9000);
    put(member(0), a().aim[0].x / 256, a().aim[0].z / 256 - 100);
    frame(2000);
    ASSERT_EQ(a().strikesLeft, 2);
    ASSERT_EQ(a().phase, 1);
    // The new order clears the released flags and the bomb slots. Its log line still shows 2
    // strikes left, because the restart itself uses no strike.
    ASSERT_EQ(order(kSquadX + 1000, kSquadZ + 2000), 25);
    EXPECT_EQ(a().released, (std::array<uint8_t, 2>{0, 0}));
    EXPECT_EQ(a().bombs, (std::array<Projectile*, 2>{}));
    EXPECT_TRUE(lines.back().ends_with(", strikes left 2")) << lines.back();
    put(member(0), a().aim[0].x / 256, a().aim[0].z / 256 - 100);
    frame(2016);
    // The leader's release at the new aim point uses a further strike, taking strikesLeft from 2
    // to 1.
    EXPECT_EQ(a().strikesLeft, 1);
}

}  // namespace
