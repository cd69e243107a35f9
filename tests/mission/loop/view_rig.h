#pragma once
// A mission for the camera and frame tests: the mission world's fixture
// executable (geometry tables) installed, a fresh mission state, teams built
// straight in the pools with bodies the rig owns, the loop's cameras at
// their start and the view hooks installed into the simulation. Everything
// process-wide comes back afterwards.
#include <gtest/gtest.h>

#include <deque>

#include "fixtures/mission_world.h"
#include "mission/behaviour/sim.h"
#include "mission/loop/view.h"
#include "mission/world/state.h"
#include "platform/base/settings.h"
#include "platform/rng.h"

namespace viewtest {

namespace m = mt::game::mission;
namespace lp = mt::game::mission::loop;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;

class ViewRig : public testing::Test {
   protected:
    void SetUp() override {
        savedRng_ = mt::engine::rng();
        savedSettings_ = mt::settings();
        moreExe();
        ASSERT_TRUE(w.install());
        m::resetMission();
        lp::ls() = {};
        lp::viewInitCameras();
        m::SimHooks hooks;
        hooks.onViewModeChange = lp::viewSelectCamera;
        hooks.onViewModeStored = lp::viewModeStored;
        m::setSimHooks(hooks);
    }
    void TearDown() override {
        m::setSimHooks({});
        lp::ls() = {};
        m::resetMission();
        mt::settings() = savedSettings_;
        mt::engine::rng() = savedRng_;
    }
    // Further tables or texts of the executable, before it is installed.
    virtual void moreExe() {}
    m::MissionState& s() { return *m::ms(); }
    // A team of `members` units in `slot` with statuses, movers and bodies at `at`.
    Team* addTeam(int slot, TeamType kind, int members, Vec3 at = {}) {
        Team* t = m::poolAlloc(s().teamPool);
        t->kind = kind;
        t->cameraDistance = 96;
        t->cameraHeading = -1;
        s().teams[size_t(slot)] = t;
        s().teamCount = std::max(s().teamCount, slot + 1);
        for (int k = 0; k < members; ++k) {
            Unit* u = m::poolAlloc(s().unitPool);
            u->status = m::poolAlloc(s().statusPool);
            u->mover = m::poolAlloc(s().moverPool);
            u->body = &bodies_.emplace_back();
            u->body->x = at.x + k;
            u->body->y = at.y;
            u->body->z = at.z;
            u->team = t;
            t->members[size_t(k)] = u;
        }
        return t;
    }

    fx::MissionWorld w;

   private:
    mt::engine::Rng savedRng_;
    mt::Settings savedSettings_;
    std::deque<mt::game::Obj3D> bodies_;
};

}  // namespace viewtest
