// The effect painter on the synthetic sprite sets: the point man's own
// muzzle flash, bursts cut at three and eight times the billboard size,
// smoke slots on the triangle wave, and missing sprites still reported drawn.
#include <deque>

#include "fixtures/sky_files.h"
#include "fixtures/sprite_sets.h"
#include "mission/behaviour/records.h"
#include "mission/loop/hud_rig.h"
#include "platform/rng.h"
#include "render/sprites.h"

namespace viewtest {

namespace {

constexpr Vec3 kEffectSquadAt{1000 * 256, 0, 1000 * 256};
constexpr uint8_t kEffectBackground = 0x33;

class EffectTest : public HudRig {
   protected:
    void SetUp() override {
        HudRig::SetUp();
        fx::KrlibWriter lib;
        fx::addSpriteFiles(lib);
        fx::installArchive("SPRITES.LIB", lib);
        mt::render::spritesLoad();
        squad = addTeam(0, TeamType::Squad, 2, kEffectSquadAt);
        p = m::poolAlloc(s().projectilePool);
        s().projectiles[0] = p;
        p->control = mt::game::Projectile::kActive;
        p->body = &objects_.emplace_back();
        p->muzzleFlash = &objects_.emplace_back();
        p->burst = &objects_.emplace_back();
        p->burst2 = &objects_.emplace_back();
        p->impact = &objects_.emplace_back();
    }
    void TearDown() override {
        mt::render::spritesFree();
        HudRig::TearDown();
    }
    // Pixels the painter changed on a page cleared before it ran, and the drawn width.
    struct Painted {
        bool claimed = false;
        int pixels = 0;
        int width = 0;
    };
    Painted paint(mt::game::Obj3D* object, int s, int rotation = 0) {
        clearPage(kEffectBackground);
        Painted out;
        out.claimed = lp::viewPaintEffect(object, 200, 150, s, rotation);
        int x0 = 320, x1 = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (px(x, y) != kEffectBackground) {
                    ++out.pixels;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                }
        out.width = x1 >= x0 ? x1 - x0 + 1 : 0;
        return out;
    }

    Team* squad = nullptr;
    mt::game::Projectile* p = nullptr;

   private:
    std::deque<mt::game::Obj3D> objects_;
};

TEST_F(EffectTest, OwnMuzzleFlashIsNotSeenInFirstPerson) {
    s().viewMode = 0;
    p->shooter = squad->members[0];
    Painted own = paint(p->muzzleFlash, 256);
    EXPECT_TRUE(own.claimed);
    EXPECT_EQ(own.pixels, 0);
    s().viewMode = 2;
    EXPECT_GT(paint(p->muzzleFlash, 256).pixels, 0);
    s().viewMode = 0;
    p->shooter = squad->members[1];
    EXPECT_GT(paint(p->muzzleFlash, 256).pixels, 0);
    // Objects that are not the projectile's effects are the renderer's.
    EXPECT_FALSE(paint(p->body, 256).claimed);
    mt::game::Obj3D stranger;
    EXPECT_FALSE(paint(&stranger, 256).claimed);
    p->control = 0;  // an inactive projectile owns nothing
    EXPECT_FALSE(paint(p->muzzleFlash, 256).claimed);
}

TEST_F(EffectTest, BurstsCutAtThreeAndEightTimesTheSize) {
    const struct {
        bool sameTimes;
        int age;  // ticks since the burst: the scale is four times it
        bool drawn;
    } cases[] = {
        {true, 20, true}, {true, 23, true}, {true, 24, false}, {true, 40, false},
        {false, 20, true}, {false, 63, true}, {false, 64, false}, {false, 100, false},
    };
    const int size = 32;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sameTimes << " " << c.age);
        s().clock = 10000;
        p->burstTime = s().clock - c.age;
        p->impactTime = c.sameTimes ? p->burstTime : p->burstTime + 1;
        const Painted burst = paint(p->burst, size);
        EXPECT_TRUE(burst.claimed);
        EXPECT_EQ(burst.pixels > 0, c.drawn);
    }
}

TEST_F(EffectTest, SmokeSlotsFollowTheTriangleWave) {
    const struct {
        int age;
        int slot;
    } cases[] = {{448, 0}, {512, 1}, {256, 3}, {0 + 1024 * 3 + 960, 7}, {64 * 14 + 1024, 7}};
    s().clock = 50000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        p->burstTime = s().clock - c.age;
        // Twice the size is 256: the sprite at its own size once older than that.
        const Painted smoke = paint(p->burst2, 128);
        EXPECT_EQ(smoke.width, fx::spriteSize("fxsm", c.slot).w);
    }
    p->smokeFlags = mt::game::Projectile::kNoSmoke;
    const Painted none = paint(p->burst2, 128);
    EXPECT_TRUE(none.claimed);
    EXPECT_EQ(none.pixels, 0);
}

TEST_F(EffectTest, LargeSmokeDrawsAnExplosionSlotFirstAndGrowsByHalf) {
    // Older than twice the billboard size: the scale is 256, and 384 with large smoke.
    p->smokeFlags = mt::game::Projectile::kLargeSmoke;
    p->launchTime = 20000;
    p->burstTime = 20000;
    for (int k = 0; k < 32; ++k) mt::engine::rng().words[size_t(k)] = uint16_t(0x2468 * (k + 3));
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        s().clock = 20000 + 1000 + 3000 * frame;  // well inside the 46080 ticks after launch
        mt::engine::Rng expected = mt::engine::rng();
        const int slot = 4 + expected.range(4);
        const Painted smoke = paint(p->burst2, 128);
        EXPECT_EQ(smoke.width, fx::spriteSize("exsm", slot).w * 3 / 2);
        EXPECT_EQ(mt::engine::rng().i, expected.i);  // one draw a frame
        EXPECT_EQ(mt::engine::rng().words, expected.words);
    }
    // Afterwards the smoke's own triangle wave, still half as large again, without a draw.
    s().clock = 20000 + 46080 + 448;
    p->burstTime = 20000 + 46080;
    const mt::engine::Rng before = mt::engine::rng();
    EXPECT_EQ(paint(p->burst2, 128).width, fx::spriteSize("fxsm", 0).w * 3 / 2);
    EXPECT_EQ(mt::engine::rng().words, before.words);
}

TEST_F(EffectTest, MissingSpritesAreReportedDrawn) {
    mt::render::spritesFree();
    s().viewMode = 2;
    s().clock = 1000;
    p->burstTime = 990;
    for (mt::game::Obj3D* o : {p->muzzleFlash, p->burst, p->burst2, p->impact}) {
        const Painted e = paint(o, 64);
        EXPECT_TRUE(e.claimed);
        EXPECT_EQ(e.pixels, 0);
    }
}

}  // namespace

}  // namespace viewtest
