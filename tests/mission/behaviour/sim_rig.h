#pragma once
// A mission for the simulation's tests without a world file: a fixture
// executable with the message ring's and the simulation's texts and the
// effect table, a fresh mission state, the ring enabled and every shown
// line recorded, teams built straight in the pools with bodies the rig
// owns. Hooks, observers, the generator and the mission state come back
// afterwards.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/exe_builder.h"
#include "fixtures/message_texts.h"
#include "fixtures/sim_texts.h"
#include "fixtures/sound_fixtures.h"
#include "mission/behaviour/combat_player.h"
#include "mission/behaviour/sim.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "mission/world/state.h"
#include "platform/rng.h"

namespace simtest {

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;

class SimRig {
   public:
    SimRig() : savedRng_(mt::engine::rng()) {
        fx::putMessageTexts(exe_);
        fx::putSimTexts(exe_);
        fx::putSfxTable(exe_, fx::sfxTable());
        installed_.emplace(exe_);
        m::resetMission();
        clearProcessWide();
        m::msgQueueReset();
        m::setMessageObserver([this](const m::Message& msg) { shown.push_back(msg.text); });
    }
    ~SimRig() {
        clearProcessWide();
        m::resetMission();
        mt::engine::rng() = savedRng_;
    }
    SimRig(const SimRig&) = delete;
    SimRig& operator=(const SimRig&) = delete;

    m::MissionState& s() { return *m::ms(); }

    // A team of `members` units in `slot`, each with a status, mover,
    // animation record and a body at `at` (x moved by one world unit a member).
    Team* addTeam(int slot, TeamType kind, int members, Vec3 at = {}) {
        Team* t = m::poolAlloc(s().teamPool);
        t->kind = kind;
        s().teams[size_t(slot)] = t;
        for (int k = 0; k < members; ++k) {
            Unit* u = m::poolAlloc(s().unitPool);
            u->status = m::poolAlloc(s().statusPool);
            u->mover = m::poolAlloc(s().moverPool);
            u->anim = m::poolAlloc(s().animPool);
            u->body = &bodies_.emplace_back();
            u->body->x = at.x + k;
            u->body->y = at.y;
            u->body->z = at.z;
            u->team = t;
            t->members[size_t(k)] = u;
        }
        return t;
    }

    std::vector<std::string> shown;

   private:
    static void clearProcessWide() {
        m::setSimHooks({});
        m::messages() = {};
        m::setMessageObserver({});
        m::setTimeCompressionHooks({});
        m::setSfxObserver(nullptr);
        m::setVegetationHook({});
        m::setVegetationResetHook({});
        m::setViewHeadingTurnHook(nullptr);
    }

    mt::engine::Rng savedRng_;
    fx::ExeBuilder exe_;
    std::optional<fx::ScopedExe> installed_;
    std::deque<mt::game::Obj3D> bodies_;
};

}  // namespace simtest
