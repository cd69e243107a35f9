#pragma once
// A mission for the message, animation and sound tests: a fixture
// executable with the message texts and the effect table in mt::exe(), a
// fresh mission state, the ring enabled and empty, and teams built straight
// in the pools with bodies the rig owns. Everything process-wide comes back
// afterwards: the executable, the ring, observers and hooks (empty), the
// random generator and the mission state (fresh).
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "fixtures/exe_builder.h"
#include "fixtures/message_texts.h"
#include "fixtures/sound_fixtures.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "mission/world/state.h"
#include "platform/rng.h"

namespace test {

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;

class MissionRig {
   public:
    // `more` adds further tables or texts to the executable before it is installed.
    explicit MissionRig(const std::function<void(fx::ExeBuilder&)>& more = {}) : savedRng_(mt::engine::rng()) {
        fx::putMessageTexts(exe_);
        fx::putSfxTable(exe_, fx::sfxTable());
        if (more) more(exe_);
        installed_.emplace(exe_);
        m::resetMission();
        clearProcessWide();
        m::msgQueueReset();
    }
    ~MissionRig() {
        clearProcessWide();
        m::resetMission();
        mt::engine::rng() = savedRng_;
    }
    MissionRig(const MissionRig&) = delete;
    MissionRig& operator=(const MissionRig&) = delete;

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
    // A soldier record whose name field holds `name` (cut to its 20 bytes).
    static void name(m::MissionState& s, Unit* u, const std::string& name) {
        u->record = m::poolAlloc(s.sePool);
        for (size_t i = 0; i < name.size() && i < u->record->lastName.size(); ++i) u->record->lastName[i] = name[i];
    }

    // The generator's next step gives `word`.
    static void seedNext(uint16_t word) {
        auto& r = mt::engine::rng();
        r.words = {};
        r.words[0] = word;
        r.i = 0;
        r.j = 15;
    }

   private:
    static void clearProcessWide() {
        m::messages() = {};
        m::setMessageObserver({});
        m::setTimeCompressionHooks({});
        m::setSfxObserver(nullptr);
    }

    mt::engine::Rng savedRng_;
    fx::ExeBuilder exe_;
    std::optional<fx::ScopedExe> installed_;
    std::deque<mt::game::Obj3D> bodies_;
};

}  // namespace test
