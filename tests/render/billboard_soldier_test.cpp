// One soldier frame through renderView: headgear by team kind and point man,
// the head turned toward the firing direction, the body sunk into the
// ground, the red head mark and the splash with its draws on the game's
// generator.
#include <gtest/gtest.h>

#include "fixtures/render_soldier.h"
#include "fixtures/sky_files.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/palette_fade.h"
#include "platform/rng.h"
#include "render/billboard.h"
#include "render/billboard_parts.h"

namespace r = mt::render;
using mt::game::TeamType;

namespace {

constexpr const char* kHeadgear[] = {"band", "bere", "bush", "flop", "hbnd", "coni", "pith"};

class SoldierFrame : public testing::Test {
   protected:
    fx::SoldierScene s;
    const uint8_t body = fx::spriteColour("u", 0);

    // The headgear set drawn, "" for none.
    std::string headgearShown() const {
        std::string shown;
        for (const char* set : kHeadgear)
            if (s.count(fx::spriteColour(set, 0)) > 0) shown += set;
        return shown;
    }
    int widthOf(uint8_t colour) const {
        const std::vector<int> b = s.boxOf(colour);
        return b[0] < 0 ? 0 : b[2] - b[0] + 1;
    }
};

TEST_F(SoldierFrame, HeadgearByTeamKind) {
    struct Case {
        TeamType kind;
        int byte98;
        bool pointMan;
        const char* set;
    };
    const Case cases[] = {
        {TeamType::Squad, 0, false, "bush"},  {TeamType::Squad, 1, false, "bush"},
        {TeamType::Squad, 2, false, "bere"},  {TeamType::Squad, 3, false, "bush"},
        {TeamType::Squad, 4, false, "flop"},  {TeamType::Squad, 5, false, "hbnd"},
        {TeamType::Squad, 10, false, "flop"}, {TeamType::Squad, 5, true, "bere"},
        {TeamType::VC, 0, false, "coni"},     {TeamType::Civilian, 0, false, "coni"},
        {TeamType::NVA, 0, false, "pith"},    {TeamType::NVA, 0, true, "bere"},
        {TeamType::Friendly, 0, false, ""},   {TeamType::Boat, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.byte98 << " " << c.pointMan);
        s.team.kind = c.kind;
        s.record.tableIndex = uint8_t(c.byte98);
        r::setPointMan(c.pointMan ? &s.unit : nullptr);
        ASSERT_EQ(s.frame(), 0);
        EXPECT_EQ(headgearShown(), c.set);
    }
    // At the head, over the body: (x0 + head x - 3, y0 + base + head y - 4).
    s.team.kind = TeamType::Squad;
    s.record.tableIndex = 0;
    r::setPointMan(nullptr);
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(s.boxOf(fx::spriteColour("bush", 0)), (std::vector<int>{156, 85, 161, 88}));

    s.unit.record = nullptr;
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(headgearShown(), "bush") << "a squad soldier without a record";
    s.unit.team = nullptr;
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(headgearShown(), "");
}

// Above 128 the headgear is drawn first, so the body covers it here.
TEST(SoldierHeadgear, OrderFromTheMetadata) {
    for (int order : {128, 129}) {
        SCOPED_TRACE(order);
        fx::SpriteFiles files;
        fx::RlxData rlx = fx::spriteRlx("u", 0);
        rlx.headgearOrder = uint8_t(order);
        rlx.headgearFrame = 2;
        files.replace["uf1r1.rlx"] = fx::rlxFile(rlx);
        fx::SoldierScene s(96, files);
        ASSERT_EQ(s.frame(), 0);
        EXPECT_EQ(s.count(fx::spriteColour("bush", 2)) > 0, order == 128);
        EXPECT_EQ(s.count(fx::spriteColour("bush", 0)), 0);
    }
}

// The head turns one rotation step from the body toward the firing heading.
TEST_F(SoldierFrame, HeadTurnsTowardTheFiringHeading) {
    struct Case {
        int16_t body;    // heading
        int16_t firing;  // degrees
        int bodyRotation, headRotation;
    };
    const Case cases[] = {
        {1440, 180, 0, 0},  // the same way
        {1440, 0, 0, 1},    // firing away: t = 4
        {1440, 225, 0, 1},  // t = 7: still the step up
        {0, 180, 4, 3},     // body away, firing at the camera
        {0, 0, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.body << " " << c.firing);
        s.body->heading = c.body;
        s.mover.firingHeading = c.firing;
        ASSERT_EQ(s.frame(), 0);
        EXPECT_EQ(r::spriteRotation(), c.bodyRotation);
        EXPECT_EQ(widthOf(fx::spriteColour("bush", 0)), fx::spriteSize("bush", c.headRotation).w);
    }
    s.unit.mover = nullptr;
    s.body->heading = 0;
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(widthOf(fx::spriteColour("bush", 0)), fx::spriteSize("bush", 4).w) << "no mover: no turn";
}

// A negative height sinks the body by eighths of its height; the clip's
// bottom at the ground line cuts it.
TEST_F(SoldierFrame, SinkingIntoTheGround) {
    struct Case {
        int16_t height;
        std::vector<int> box;
    };
    const Case cases[] = {
        {0, {153, 80, 164, 103}},
        {5, {153, 80, 164, 103}},
        {-2, {153, 80, 164, 103}},
        {-12, {153, 92, 164, 104}},
        {-24, {153, 104, 164, 104}},
        {-30, {-1, -1, -1, -1}},
        // The lift's 16-bit product wraps as the original's did: (8 - 10922) x 24 holds 208.
        {-32768, {153, 78, 164, 101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        s.mover.height = c.height;
        ASSERT_EQ(s.frame(), 0);
        EXPECT_EQ(s.boxOf(body), c.box);
    }
}

struct Marked {
    static bool yes(mt::game::Unit*) { return true; }
};

// Only a box of 2 max(s >> 7, F) x max(s >> 8, F) pixels at the head is
// redrawn through the red remap.
TEST_F(SoldierFrame, TheHeadMark) {
    const uint8_t red = r::markRemap()[body];
    ASSERT_NE(red, body);
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(s.count(red), 0);

    r::setUnitMark(&Marked::yes);
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(s.boxOf(red), (std::vector<int>{157, 91, 160, 91})) << "below the headgear's head point";
    EXPECT_EQ(s.count(red), 4);

    s.team.kind = TeamType::Friendly;  // no headgear: a fifth down the body
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(s.boxOf(red), (std::vector<int>{157, 84, 160, 84}));

    s.scene.enhanced({.renderScale = 2});
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(s.count(red), 16);
    EXPECT_EQ(mt::gfx().remap, nullptr);
}

// The mark's red follows the fade's base palette, never the fade itself.
TEST_F(SoldierFrame, TheMarkRemapFollowsTheBasePalette) {
    mt::engine::PaletteFade& fade = mt::engine::paletteFade();
    const r::Remap256 first = r::markRemap();
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[255], 255);
    // A mid grey (4, 4, 2) x 9 / 21 maps to a red: red ((j >> 5) & 7) large, green and blue small.
    const int grey = (4 << 5) | (4 << 2) | 2;
    EXPECT_GT(first[size_t(grey)] >> 5, 3);
    EXPECT_LE((first[size_t(grey)] >> 2) & 7, 1);

    fade.level = 200;
    EXPECT_EQ(r::markRemap(), first);
    fade.level = 0;
    std::array<uint8_t, 768> night = fade.base;
    for (uint8_t& c : night) c = uint8_t(c / 2);
    fade.base = night;
    EXPECT_NE(r::markRemap(), first) << "rebuilt for the new base palette";
    EXPECT_EQ(r::markRemap()[0], 0);
    EXPECT_EQ(r::markRemap()[255], 255);
}

// Splashes at the feet of running soldiers in water; each non-zero size
// takes one draw from the game's generator, width's before height's.
TEST_F(SoldierFrame, SplashDrawsOnTheGameGenerator) {
    const mt::engine::Rng saved = mt::engine::rng();
    const uint8_t splash = fx::remapAt(2, fx::kGrassColour);
    struct Case {
        const char* what;
        uint8_t mode, flags;
        int16_t height;
        TeamType kind;
        int draws;
    };
    const Case cases[] = {
        {"running in water", 2, mt::game::kMoverWet, 0, TeamType::Squad, 2},
        {"running sunk", 2, 0, -3, TeamType::Squad, 2},
        {"running dry", 2, 0, 0, TeamType::Squad, 0},
        {"walking in water", 1, mt::game::kMoverWet, 0, TeamType::Squad, 0},
        {"VC", 2, mt::game::kMoverWet, 0, TeamType::VC, 0},
        {"NVA", 2, mt::game::kMoverWet, 0, TeamType::NVA, 0},
        {"VC unable to act", 2, mt::game::kMoverWet | mt::game::kMoverDisabled, 0, TeamType::VC, 2},
        {"civilian", 2, mt::game::kMoverWet, 0, TeamType::Civilian, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.mover.moveMode = c.mode;
        s.mover.flags = c.flags;
        s.mover.height = c.height;
        s.team.kind = c.kind;
        mt::engine::rng() = {};
        ASSERT_EQ(s.frame(), 0);
        EXPECT_EQ(mt::engine::rng().i, c.draws);
        EXPECT_EQ(s.count(splash) > 0, c.draws > 0);
    }
    // Sizes of zero (generator words 0 draw 0): Ws x Hg under the feet.
    s.mover = {};
    s.mover.moveMode = 2;
    s.mover.flags = mt::game::kMoverWet;
    s.mover.firingHeading = 180;
    s.team.kind = TeamType::Squad;
    mt::engine::rng() = {};
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(s.boxOf(splash), (std::vector<int>{153, 100, 164, 107}));
    EXPECT_EQ(mt::gfx().remap, nullptr);
    mt::engine::rng() = saved;
}

// Tiny soldiers have no splash size and take no draws; a tall grass texture
// gives a height without a width: one draw.
TEST(SoldierSplash, ZeroSizesTakeNoDraws) {
    const mt::engine::Rng saved = mt::engine::rng();
    struct Case {
        int grassHeight;
        int draws;
    };
    for (const Case c : {Case{8, 0}, Case{200, 1}}) {
        SCOPED_TRACE(c.grassHeight);
        fx::SpriteFiles files;
        files.replace["grass.rle"] = fx::solidFrame(16, c.grassHeight, fx::kGrassColour);
        fx::SoldierScene s(96, files);
        s.mover.moveMode = 2;
        s.mover.flags = mt::game::kMoverWet;
        mt::engine::rng() = {};
        ASSERT_EQ(s.frame(fx::RenderScene::camera(0, 0, 0, 1)), 0);  // s = 2: the body is 0 wide
        EXPECT_EQ(mt::engine::rng().i, c.draws);
    }
    fx::SpriteFiles noGrass;
    noGrass.skip = {"grass.rle"};
    fx::SoldierScene s(96, noGrass);
    s.mover.moveMode = 2;
    s.mover.flags = mt::game::kMoverWet;
    mt::engine::rng() = {};
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(mt::engine::rng().i, 0) << "no grass texture, no splash";
    mt::engine::rng() = saved;
}

}  // namespace
