// The team command executor: every frame each member carries out the
// command the AI pushed into its mind, by what its team may do: enemies and
// civilians move, turn, change posture, reload and (enemies) fire; friendly
// soldiers only reload and stand up; the squad and the craft fire.
#include "mission/behaviour/ai.h"
#include "mission/behaviour/ai_internal.h"
#include "mission/behaviour/casualty.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/modern.h"
#include "mission/behaviour/teams.h"
#include "mission/world/anim.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/sfx.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

// Sound numbers passed to sfxPlay.
constexpr int kSfxCallOut = 40;  // an enemy leader halting in a fire fight
constexpr int kSfxStandUp = 42;
constexpr int kSfxScream = 43;  // a fleeing civilian starting to run
constexpr int kCallOutTicks = 512;
// An enemy leader calls out when the roll from rng().range(100) is at most this.
constexpr int kCallOutChance = 29;
// An animation sequence in which the unit cannot fire.
constexpr int16_t kSeqDying = 3;

// Shot hit kinds.
constexpr int kHitSoldier = 0;
constexpr int kHitCraft = 2;
constexpr int kHitNoTarget = 3;

// Raises a lower cover value of an air craft's contact to 80 before the shot.
constexpr int kAirCover = 80;  // the least cover a helicopter's or aircraft's shot counts
constexpr int kAirSwing = 120;  // degrees off its heading an attacking craft still aims
// Within this distance a boat fires even while holding and without the height test.
constexpr int kBoatSure = 1199;  // a boat fires at any contact seen this close
constexpr int16_t kModeHoldFire = 3;
constexpr int16_t kModeSniping = 6;
constexpr int kSatchelType = 12;
constexpr int kSquadArc = 90;

// Smallest angle between two headings in degrees: a = 10, b = 350 gives -340, then 20 after the
// wrap.
int degreesApart(int a, int b) {
    int d = (a - b) % 360;
    if (d < 0) d += 360;
    return d > 180 ? 360 - d : d;
}

// Nobody fires until the clock passes the prologue's end.
bool prologueOver() { return ms()->prologueEnd < ms()->clock; }

// The contact and weapon of a Fire command; false when either is missing.
bool fireChoice(Unit& u, const Command& cmd, const Contact*& contact, WeaponNode*& weapon) {
    if (!prologueOver() || (u.anim && u.anim->sequence == kSeqDying)) return false;
    const int best = aiMindBestContact(u.mind);
    if (best < 0) return false;
    contact = &u.mind->contacts[size_t(best)];
    weapon = nullptr;
    // Bit 1 of the command's argument picks the current weapon, bit 2 the second; neither leaves
    // no weapon and no shot.
    if (u.loadout) weapon = (cmd.arg & 1) ? u.loadout->current : (cmd.arg & 2) ? u.loadout->second : nullptr;
    return weapon != nullptr;
}

void enemyFire(Unit& u, const Command& cmd) {
    const Contact* c = nullptr;
    WeaponNode* weapon = nullptr;
    // A weapon without rounds or a contact without a unit gives no shot.
    if (!fireChoice(u, cmd, c, weapon) || weapon->rounds <= 0 || !c->unit) return;
    const Team* target = c->unit->team;
    int hitKind = kHitSoldier;
    if (target && target->kind == TeamType::Helo) {
        // An enemy never fires at a helicopter team that holds; other craft teams are shot at with
        // the craft hit kind.
        if (target->order == ai::kCraftHolding) return;
        hitKind = kHitCraft;
    } else if (ai::isCraftTeam(target)) {
        hitKind = kHitCraft;
    }
    shotFire(&u, c->unit, c->seenAt, c->cover, weapon, c->distance, hitKind);
}

void craftFire(Unit& u, const Team& team, const Contact& c, WeaponNode* weapon) {
    Unit* target = c.unit;
    Vec3 aim = c.seenAt;
    int cover = c.cover;
    const bool air = team.kind == TeamType::Helo || team.kind == TeamType::Aircraft;
    if (air) {
        if (cover < kAirCover) cover = kAirCover;
        const Vec3 at = ai::where(u);
        // An attacking air craft whose target lies more than 120 degrees off its heading fires at
        // its own destination with no target unit.
        if (team.order == ai::kCraftAttacking && u.mover &&
            degreesApart(geoBearing(&at, &aim), u.mover->heading) > kAirSwing) {
            aim = u.mover->dest;
            target = nullptr;
        }
    }
    if (team.order == ai::kCraftWithdrawing) return;
    const bool sure = team.kind == TeamType::Boat && c.distance <= kBoatSure;
    if (!sure) {
        if (team.order == ai::kCraftHolding) return;
        // An air craft whose refHeight1 quarter is at least its height holds fire: refHeight1 400
        // and height 100 block the shot.
        if (air && u.mover && u.mover->refHeight1 / 4 >= u.mover->height) return;
    }
    if (modernGameplayOn()) {
        if (modernCraftHoldsFire(&u, aim, weapon)) {
            ++ms()->enhanced.craftHolds;
            return;
        }
        // With the modern rules a craft's shot at the squad is fired at the point only, with the
        // no-target hit kind.
        if (target && ai::isSquadTeam(target->team)) {
            shotFire(&u, nullptr, aim, cover, weapon, c.distance, kHitNoTarget);
            return;
        }
    }
    shotFire(&u, target, aim, cover, weapon, c.distance, kHitSoldier);
}

void squadFire(Unit& u, const Team& team, const Contact& c, WeaponNode* weapon) {
    // Satchels are never fired through this path.
    if (weapon->type == kSatchelType) return;
    const Unit* p = player();
    // The player's team fires only when actions are unlocked, its order is not hold-fire and the
    // contact lies within 90 degrees of the member's heading.
    if (p && &team == p->team) {
        if (ms()->actionsLocked || team.fireOrder == kModeHoldFire) return;
        const Vec3 at = ai::where(u);
        if (u.mover && degreesApart(geoBearing(&at, &c.seenAt), u.mover->heading) > kSquadArc) return;
    } else if (team.fireOrder == kModeSniping || (u.team && u.team->fireOrder == kModeHoldFire)) {
        return;
    }
    shotFire(&u, c.unit, c.seenAt, c.cover, weapon, c.distance, kHitSoldier);
}

void standUp(Unit& u, bool sound) {
    evtSetPosture(&u, kStanding);
    sprSetAnim(&u, 0);
    // Only the enemy and civilian path with a non-civilian team plays the sound; the side path
    // stands up silently.
    if (sound) sfxPlay(kSfxStandUp, 256, nullptr, 1, &u);
}

void moveCommand(Unit& u, const Team& team, const Command& cmd) {
    // Only the team's first member carries out move commands, and only with a mover.
    if (&u != team.members[0] || !u.mover) return;
    if (cmd.arg == kMoveStop) {
        evtSetMoveMode(&u, kMoveStop);
        if (u.anim) u.anim->gait = 0;
        if (ai::isEnemyTeam(&team) && (u.mind->flags & Brain::kHasContact) &&
            engine::rng().range(100) <= kCallOutChance)
            sfxPlay(kSfxCallOut, kCallOutTicks, nullptr, 1, &u);
        return;
    }
    // Arguments above kMoveBack are ignored.
    if (cmd.arg > kMoveBack) return;
    // A fleeing civilian screams only when switching to run, not while already running.
    if (team.kind == TeamType::Civilian && (u.mind->flags & Brain::kFled) && cmd.arg == kMoveRun &&
        u.mover->moveMode != kMoveRun)
        sfxPlay(kSfxScream, 256, nullptr, 1, &u);
    evtSetMoveMode(&u, cmd.arg);
    if (u.anim) u.anim->gait = cmd.arg;
}

void npcCommand(Unit& u, const Team& team, const Command& cmd) {
    switch (cmd.kind) {
        case CommandKind::Heading: evtSetDesiredHeading(&u, cmd.heading); break;
        case CommandKind::Move: moveCommand(u, team, cmd); break;
        case CommandKind::Posture:
            // Posture arguments beyond kProne are ignored.
            if (cmd.arg <= kProne) {
                evtSetPosture(&u, cmd.arg);
                sprSetAnim(&u, cmd.arg);
            }
            break;
        case CommandKind::Reload: evtStartReload(&u); break;
        case CommandKind::StandUp: standUp(u, team.kind != TeamType::Civilian); break;
        case CommandKind::Fire:
            // Civilians never fire.
            if (ai::isEnemyTeam(&team)) enemyFire(u, cmd);
            break;
        default: break;
    }
}

// Squad and Friendly teams reload and stand up; Friendly teams never fire, and any other team on
// this path fires by the craft rules.
void sideCommand(Unit& u, const Team& team, const Command& cmd) {
    const bool squad = ai::isSquadTeam(&team);
    switch (cmd.kind) {
        case CommandKind::Reload:
            if (squad || team.kind == TeamType::Friendly) evtStartReload(&u);
            break;
        case CommandKind::StandUp:
            if (squad || team.kind == TeamType::Friendly) standUp(u, false);
            break;
        case CommandKind::Fire: {
            if (team.kind == TeamType::Friendly) break;
            const Contact* c = nullptr;
            WeaponNode* weapon = nullptr;
            if (!fireChoice(u, cmd, c, weapon)) break;
            if (squad)
                squadFire(u, team, *c, weapon);
            else
                craftFire(u, team, *c, weapon);
            break;
        }
        default: break;
    }
}

}  // namespace

// Does nothing while AI is off; the team slots end at the first empty one.
void evtExecuteAiCommands() {
    MissionState& s = *ms();
    if (!s.aiEnabled) return;
    const Unit* p = player();
    for (int slot = 0; slot < kTeamSlots && s.teams[size_t(slot)]; ++slot) {
        Team& team = *s.teams[size_t(slot)];
        ai::forEachMember(team, [&](Unit& u) {
            // Dead units, the player's soldier and units without a mind take no command; this also
            // guarantees the mind the move path reads.
            if (isDead(u) || &u == p || !u.mind) return;
            const Command cmd = aiMemberCurrentCommand(&u);
            if (cmd.kind == CommandKind::None) return;
            if (ai::isEnemyTeam(&team) || team.kind == TeamType::Civilian)
                npcCommand(u, team, cmd);
            else
                sideCommand(u, team, cmd);
        });
        // Called for each team once its members were served, whether or not any had a command.
        aiGroupCommandsConsumed(&team);
    }
}

}  // namespace mt::game::mission
