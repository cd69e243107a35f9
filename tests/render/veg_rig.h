#pragma once
// A render world for the vegetation scatter: the synthetic game's models and
// the scatter's offsets in the executable, the spares of an empty world file,
// fresh pools, and a game generator whose every draw is 0 unless a test sets
// the draws it wants.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/game_models.h"
#include "fixtures/render_trig.h"
#include "fixtures/vegetation.h"
#include "platform/base/settings.h"
#include "platform/files/exeimage.h"
#include "platform/rng.h"
#include "render/frame.h"
#include "render/model.h"
#include "render/r3dmath.h"
#include "render/veg_state.h"
#include "render/world_file.h"
#include "world_test_support.h"

namespace test {

inline constexpr uint16_t kVegShown = mt::game::kObjShown;

class VegRig : public WorldTest {
   protected:
    void SetUp() override {
        WorldTest::SetUp();
        savedRng_ = mt::engine::rng();
        savedSettings_ = mt::settings();
        fx::putTrigTables(exe);
        fx::putVegTables(exe);
        const fx::GameModels models = fx::putGameModels(exe);
        ASSERT_TRUE(fx::installModels(exe, models.table, models.pnt));
        ASSERT_TRUE(mt::render::mathInit());
        mt::render::wldBuild({}, "VEG", {});
        mt::render::vegStateReset();
        mt::render::vegCreatePools();
        mt::render::worldEnd();
        mt::render::renderContext() = {};
        zeroDraws();
    }
    void TearDown() override {
        mt::render::vegStateReset();
        mt::render::renderContext() = {};
        mt::engine::rng() = savedRng_;
        mt::settings() = savedSettings_;
        WorldTest::TearDown();
    }

    // Every draw answers 0 while the generator's state still moves on, so
    // draws can be counted.
    static void zeroDraws() {
        mt::engine::Rng& g = mt::engine::rng();
        g.words.fill(0);
        g.words[0] = 0x8000;
        g.i = 0;
        g.j = 15;
    }
    // The next draws give exactly these values (up to 15 of them).
    static void setDraws(const std::vector<uint16_t>& values) {
        mt::engine::Rng& g = mt::engine::rng();
        g.words.fill(0);
        size_t k = 0;
        for (uint16_t v : values) g.words[k++] = v;
        g.i = 0;
        g.j = 15;
    }
    // Draws since the generator stood at `before`.
    static int drawsSince(mt::engine::Rng before) {
        const mt::engine::Rng& now = mt::engine::rng();
        for (int n = 0; n < 100000; ++n) {
            if (before.words == now.words && before.i == now.i && before.j == now.j) return n;
            before.next();
        }
        return -1;
    }

    void setTables(const fx::VegTables& t) {
        fx::putVegTables(exe, t);
        exe.install();
    }

    static mt::game::Camera camera(int32_t x = 0, int32_t z = 0, int16_t heading = 0, int32_t y = 0) {
        mt::game::Camera c;
        c.x = x;
        c.y = y;
        c.z = z;
        c.heading = heading;
        return c;
    }
    static void update(int detail, const mt::game::Camera& c, bool full, int view = 2) {
        mt::render::renderContext().detail = detail;
        mt::render::renderContext().viewMode = view;
        mt::render::vegUpdate(c, full);
    }

    static mt::game::Obj3D* spareBody(int k) { return mt::render::spareObject(k)->body; }
    static int shownSpares() {
        int n = 0;
        for (int k = 0; k < mt::render::kSpareCount; ++k) n += (spareBody(k)->flags & kVegShown) != 0;
        return n;
    }
    static int shown(const std::vector<mt::game::Obj3D*>& list) {
        int n = 0;
        for (const mt::game::Obj3D* o : list) n += (o->flags & kVegShown) != 0;
        return n;
    }
    static int shownPool() { return shown(mt::render::vegState().pool); }
    static int shownFlyers() { return shown(mt::render::vegState().flyers); }

    fx::ScopedExe restore;
    fx::ExeBuilder exe;

   private:
    mt::engine::Rng savedRng_;
    mt::Settings savedSettings_;
};

}  // namespace test
