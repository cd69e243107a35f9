// Group combat: what each member of a fighting team decides in one AI pass
// (give up, run, get down, turn, clear a jam, reload, pick a weapon, fire),
// written into its command ring for the executor.
#include "mission/behaviour/ai.h"
#include "mission/behaviour/ai_combat_internal.h"
#include "mission/behaviour/ai_internal.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/modern.h"
#include "mission/world/exedata.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

constexpr int kSurrenderClose = 90;     // closer: an enemy gives up or runs for certain
constexpr int kSurrenderNear = 150;     // closer: 30 in 100, else 20 in 100
constexpr int kSurrenderReach = 179;    // further: no thought of giving up
constexpr int kUnarmedSurrender = 210;  // an enemy with nothing to fire gives up this close
constexpr int kSurrenderRoll = 60;      // below: hands up; below kFleeRoll: runs
constexpr int kFleeRoll = 85;
constexpr int kExcessChance = 5;  // per squad member more than the team has
constexpr int kSpecialChance = 10;
constexpr int kTurnFirst = 15;  // degrees off the target a member turns before it fires
constexpr int16_t kCombatFireAtWill = 1;  // the squad's standing order: fire only at the player's target

// Where a member stands in the decision of this pass.
enum class CombatStep { Next, EndTeam, Ammunition, Unarmed, OutOfRounds };

Vec3 combatPlayerPos() {
    const Unit* p = player();
    return p ? ai::where(*p) : Vec3{};
}

// The squad's main team, whose size sets the excess of the surrender roll.
const Team* combatMainSquad() {
    const MissionState& s = *ms();
    const int slot = s.mainSquadTeam;
    return slot >= 0 && slot < kTeamSlots ? s.teams[size_t(slot)] : nullptr;
}

void combatPush(Brain& b, CommandKind kind, int arg = 0, int heading = 0) {
    aiMindPushCommand(&b, Command{uint8_t(arg), kind, int16_t(heading)});
}

bool combatStanding(const Unit& u) {
    return !u.mover || (u.mover->posture != kCrouching && u.mover->posture != kProne);
}

// An enemy within 179 of the player's soldier may give up or run; a
// standing one goes down first. Next when its turn ended.
CombatStep combatCloseQuarters(const Team& team, Unit& u, int d) {
    Brain& b = *u.mind;
    if (d <= kSurrenderReach) {
        int chance = d < kSurrenderNear ? 30 : 20;
        const int excess = teamMemberCount(combatMainSquad()) - teamMemberCount(&team);
        if (excess > 0) chance += kExcessChance * excess;
        if (ms()->specialModel && team.ai && team.ai->orderKind == TeamAi::kOrderWaiting) {
            chance = kSpecialChance;
        } else if (d < kSurrenderClose) {
            chance = 100;
        }
        if (engine::rng().range(100) < chance) {
            const int roll = engine::rng().range(100);
            if (roll < kSurrenderRoll) {
                aicombat::surrender(u);
                return CombatStep::Next;
            }
            if (roll < kFleeRoll) {
                aicombat::flee(u);
                return CombatStep::Next;
            }
        }
    }
    if (combatStanding(u) && !(b.flags & Brain::kFled)) {
        aiMemberStartScript(&u, engine::rng().range(100) <= 49 ? kScriptCrouch : kScriptProne);
        return CombatStep::Next;
    }
    return CombatStep::Ammunition;
}

// Reload, or go on: Ammunition means fire.
CombatStep combatAmmunition(Unit& u, const aicombat::Rounds& r, int inRange) {
    Brain& b = *u.mind;
    bool reload = false;
    if (r.m == 0 && r.t == 0) {
        if (r.u == 0 && r.v == 0) return CombatStep::Unarmed;
        reload = true;
    } else if (r.m == 0 && inRange == 1) {
        if (r.u == 0) return CombatStep::OutOfRounds;
        reload = true;
    } else if (r.t == 0 && inRange == 2) {
        if (r.v == 0) {
            aiMemberStartScript(&u, kScriptProne);
            return CombatStep::Next;
        }
        reload = true;
    }
    if (!reload) return CombatStep::Ammunition;
    wpnReloadBoth(&u);
    combatPush(b, CommandKind::Reload);
    return CombatStep::Next;
}

// The only weapon in range is empty.
void combatOutOfRounds(Unit& u) {
    if (!wpnSelectLongest(&u)) aicombat::flee(u);
}

// Nothing to fire and nothing to load.
void combatUnarmed(Unit& u, int inRange, int toPlayer) {
    if (!wpnSelectLongest(&u)) {
        if (toPlayer <= kUnarmedSurrender)
            aicombat::surrender(u);
        else
            aicombat::flee(u);
        return;
    }
    if (inRange == 2) {
        aiMemberStartScript(&u, kScriptProne);
    } else if (inRange == 1) {
        combatOutOfRounds(u);
    }
}

// One member's decision; EndTeam when the team's pass stops here.
CombatStep combatMember(Team& team, Unit& u, bool squad) {
    Brain& b = *u.mind;
    if (team.kind == TeamType::Civilian) {
        aiMemberStartScript(&u, kScriptFlee);
        return CombatStep::Next;
    }
    if (!aicombat::able(u)) return CombatStep::Next;
    if (!(b.flags & Brain::kSuppressed)) {
        const Command last = aiMemberLastCommand(&u);
        if (last.kind == CommandKind::Reload && last.arg == 0 && engine::rng().range(100) <= 49) {
            aiMemberStartScript(&u, kScriptProne);
            return CombatStep::Next;
        }
    }
    const Vec3 pos = ai::where(u);
    const int toPlayer = geoDistance(pos, combatPlayerPos());
    if (!squad && ai::isEnemyTeam(&team) && combatCloseQuarters(team, u, toPlayer) == CombatStep::Next)
        return CombatStep::Next;

    Contact* target = aicombat::target(u);
    if (!target) {
        aiGroupClearAlert(&team);
        return CombatStep::EndTeam;
    }
    if (squad && team.fireOrder == kCombatFireAtWill) {
        const TargetRec& mine = ms()->target;
        if (target->unit != mine.target) return CombatStep::Next;
    }
    const Vec3 at = aicombat::targetPoint(*target);
    if (!squad) {
        const int bearing = geoBearing(&pos, &at);
        const int facing = u.body ? u.body->heading / 8 : 0;
        // KEPT: a plain difference of the two bearings, not wrapped: a
        // member facing 355 with its target at 5 turns although it nearly faces it.
        if (bearing - facing > kTurnFirst || facing - bearing > kTurnFirst) {
            combatPush(b, CommandKind::Heading, 0, bearing);
            return CombatStep::Next;
        }
    }
    const int distance = geoDistance(pos, at);
    const int inRange = aiMemberWeaponsInRange(&u, distance);
    if (inRange == 0) {
        if (!wpnHasRange(&u, distance)) {
            aiMemberStartScript(&u, kScriptProne);
            return CombatStep::Next;
        }
        wpnSelectForRange(&u, distance);
    }
    aicombat::clearJams(u);
    const aicombat::Rounds rounds = aicombat::roundsOf(u);
    switch (combatAmmunition(u, rounds, inRange)) {
        case CombatStep::Unarmed: combatUnarmed(u, inRange, toPlayer); return CombatStep::Next;
        case CombatStep::OutOfRounds: combatOutOfRounds(u); return CombatStep::Next;
        case CombatStep::Ammunition: break;
        default: return CombatStep::Next;
    }
    const aicombat::Choice choice = aicombat::chooseWeapon(u, *target, rounds, inRange, aicombat::kSecondChanceSoldier);
    if (!choice.weapon) return CombatStep::Next;
    if (!modernGrenadeAllowed(&u, choice.weapon, distance, choice.arg == aicombat::kArgSecond)) return CombatStep::Next;
    aicombat::orderFire(u, *target, at, choice);
    return CombatStep::Next;
}

}  // namespace

namespace aicombat {

bool able(const Unit& u) {
    if (ai::unableToAct(u) || isDead(u) || !u.mind || u.mind->captive) return false;
    return u.loadout && (u.loadout->current || u.loadout->second);
}

void surrender(Unit& u) {
    u.mind->captive = 1;
    u.mind->pending = 1;
    aiMindPushCommand(u.mind, Command{0, CommandKind::StandUp, 0});
}

void flee(Unit& u) {
    aiMemberStartScript(&u, kScriptFlee);
    u.mind->flags |= Brain::kFled;
}

Contact* target(Unit& u) {
    const int best = aiMindBestContact(u.mind);
    if (best >= 0) return &u.mind->contacts[size_t(best)];
    return aiMindBorrowContact(&u) == 0 ? &u.mind->contacts[0] : nullptr;
}

Vec3 targetPoint(const Contact& c) { return c.live ? ai::where(c.live) : c.seenAt; }

void clearJams(Unit& u) {
    const int chance = ai::personnel(u, Status::kExperience) / 3 * 15 + 25;
    for (WeaponNode* w : {u.loadout->current, u.loadout->second})
        if (w && w->jam && engine::rng().range(100) < chance) w->jam = 0;
}

Rounds roundsOf(const Unit& u) {
    const WeaponNode* c = u.loadout ? u.loadout->current : nullptr;
    const WeaponNode* s = u.loadout ? u.loadout->second : nullptr;
    return {c ? c->rounds : 0, s ? s->rounds : 0, c ? c->magazines : 0, s ? s->magazines : 0};
}

Choice chooseWeapon(Unit& u, const Contact& target, const Rounds& r, int inRange, int smallTeamChance) {
    const bool secondReady = inRange == 3 && r.t > 0;
    bool second = false;
    if (secondReady) {
        const Team* theirs = target.unit ? target.unit->team : nullptr;
        const int chance = teamMemberCount(theirs) >= 3 ? kSecondChanceCrowd : smallTeamChance;
        second = engine::rng().range(100) <= chance;
    }
    if (second) return {u.loadout->second, kArgSecond};
    if (r.m >= 1) return {u.loadout->current, kArgCurrent};
    return {};
}

void orderFire(Unit& u, Contact& target, const Vec3& at, const Choice& choice) {
    const int blast = weaponRow(choice.weapon->type).v[7];
    const int skillClass = weaponRow(choice.weapon->type).v[0];
    if (blast > 0 && (skillClass == 10 || (skillClass >= 12 && skillClass <= 14))) {
        Vec3 aim = at;
        shotScatter(aim, &u);
        target.seenAt = aim;
    }
    aiMindPushCommand(u.mind, Command{uint8_t(choice.arg), CommandKind::Fire, 0});
    u.mind->flags |= Brain::kHasContact;
}

}  // namespace aicombat

void aiGroupCombat(Team* team) {
    if (!team) return;
    if (ai::isCraftTeam(team)) {
        aiGroupSupportFire(team);
        return;
    }
    const bool squad = ai::isSquadTeam(team);
    const Unit* p = player();
    for (Unit* u : team->members) {
        if (!u) break;
        if (u == p || !u->mind) continue;
        if (combatMember(*team, *u, squad) == CombatStep::EndTeam) return;
    }
}

}  // namespace mt::game::mission
