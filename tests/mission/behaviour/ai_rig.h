#pragma once
// The team AI on the combat rig's mission: teams whose every member has a
// mind bound to the team and whose team has an AI record, the squad in
// slot 0 with the player's soldier (no mind) in front, the scan words in the
// executable and small draws from the generator.
//
//   Team* squad = squadTeam(2, {1000, 0, 1000});
//   Team* vc = aiTeam(1, TeamType::VC, 3, {1000, 0, 1400});
//   m::aiUpdate(320);
#include "combat_rig.h"
#include "fixtures/ai_data.h"
#include "fixtures/rng_draws.h"
#include "mission/behaviour/ai.h"
#include "mission/behaviour/noise.h"
#include "mission/world/geo.h"

namespace aitest {

namespace m = mt::game::mission;
using mt::game::Brain;
using mt::game::Command;
using mt::game::CommandKind;
using mt::game::Contact;
using mt::game::Team;
using mt::game::TeamAi;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;

// Body headings in eighths of a degree.
constexpr int16_t kFacingNorth = 0;  // along +z
constexpr int16_t kFacingSouth = 1440;

class AiTest : public combattest::CombatTest {
   protected:
    void SetUp() override {
        fx::putScanWords(w->exe);
        CombatTest::SetUp();
        fx::seedDraws({});
        m::aiInit();
    }

    // A team in `slot` with minds, an AI record (patrolling forward, no
    // orders) and members of skills 50 facing north.
    Team* aiTeam(int slot, TeamType kind, int members, Vec3 at = {}) {
        Team* t = team(slot, kind, members, at, true);
        t->ai = m::poolAlloc(s().teamAiPool);
        t->ai->patrolForward = 1;
        for (Unit* u : t->members) {
            if (!u) break;
            u->status->personnel.fill(50);
            u->body->heading = kFacingNorth;
        }
        return t;
    }
    // The squad in slot 0: the player's soldier first, without a mind.
    Team* squadTeam(int members, Vec3 at = {}) {
        Team* t = aiTeam(0, TeamType::Squad, members, at);
        t->members[0]->mind = nullptr;
        return t;
    }
    static Brain& mind(const Team* t, int k) { return *t->members[size_t(k)]->mind; }
    // The command the executor would carry out next.
    static Command current(const Team* t, int k) { return m::aiMemberCurrentCommand(t->members[size_t(k)]); }
};

}  // namespace aitest
