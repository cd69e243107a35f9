#pragma once
// A mission world for each test: a fresh mission state, the fixture's
// models and game data installed, and everything freed afterwards.
//
//   begin();                                   // installs w, worldBegin
//   Obj3D* wall = add(wallEntry, 1000, 1000);  // a grid object
//   end();                                     // worldEnd: lists and trees
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fixtures/mission_world.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "platform/base/error.h"
#include "render/model.h"
#include "render/world.h"

namespace test {

// A point given in distance units, in world units.
inline mt::game::Vec3 du(int32_t x, int32_t y, int32_t z) { return {x * 256, y * 256, z * 256}; }

// The model of any table entry (modelEntry reads entry 96 beyond 96, where tests add theirs).
inline const mt::game::ModelDesc* modelOf(int entry) { return mt::render::modelTable(entry).model; }

class MissionWorldTest : public testing::Test {
   protected:
    void SetUp() override {
        mt::render::setWorldHooks(nullptr, nullptr);
        mt::game::mission::resetMission();
    }
    void TearDown() override {
        mt::game::mission::resetMission();
        mt::render::setWorldHooks(nullptr, nullptr);
    }

    // Installs the fixture and opens a world, loading world `world` when its file was set.
    void begin(int world = -1) {
        ASSERT_TRUE(w->install());
        mt::game::mission::worldBegin();
        if (world >= 0) {
            ASSERT_TRUE(mt::game::mission::wldLoad(world));
        }
    }
    // An object of entry `entry` at (x, z) distance units with the entry's flags
    // (or `flags`), at height y distance units and turned by `heading`.
    mt::game::Obj3D* add(int entry, int32_t x, int32_t z, int flags = -1, int32_t y = 0, int16_t heading = 0) {
        const auto& e = mt::render::modelTable(entry);
        auto* o = mt::game::mission::worldAddObject(e.model, x, z, uint16_t(flags < 0 ? e.flags : flags));
        o->y = y * 256;
        o->heading = heading;
        return o;
    }
    void end() { mt::game::mission::worldEnd(); }

    std::unique_ptr<fx::MissionWorld> w = std::make_unique<fx::MissionWorld>();
};

// The message of the FatalError that `f` throws, or "" when it throws none.
template <class F>
std::string fatalOf(F&& f) {
    try {
        f();
    } catch (const mt::FatalError& e) {
        return e.what();
    }
    return {};
}

}  // namespace test
