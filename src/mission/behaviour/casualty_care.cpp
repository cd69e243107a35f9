// Helpers who carry the wounded and dead, prisoners who escape their hit
// escort, the reload and crouch animations, and the squad lines the
// casualty events build.
#include "mission/behaviour/casualty.h"
#include "mission/behaviour/casualty_texts.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/combat_internal.h"
#include "mission/world/anim.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "platform/files/exeimage.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

constexpr uint16_t kTextPrisonerEscaped = 2220;
constexpr int kReloadAnim = 16;
constexpr int kLauncherAnim = 17;
// A chain of carriers dropping the one they carry ends after this many.
constexpr int kHelperChainLimit = 8;

bool fitHelper(const Unit& u, const Unit& casualty) {
    return &u != &casualty && combat::alive(u) && (!u.status || u.status->heavyWounds == 0) && !u.partner;
}

Unit* assignHelper(Unit* casualty, Team* team, int depth) {
    if (!casualty || !team) return nullptr;
    if (combat::hasMoverFlag(*casualty, kMoverCarrying)) {
        // The casualty lets go of the one he carries before that one is
        // helped (the original helped him first, and a pair carrying each
        // other recursed for ever), and the dropped one lets go of him too:
        // else the casualty himself would be his helper.
        Unit* dropped = casualty->partner;
        casualty->mover->flags = uint8_t(casualty->mover->flags & ~kMoverCarrying);
        casualty->partner = nullptr;
        if (dropped && dropped->partner == casualty) dropped->partner = nullptr;
        if (dropped && depth < kHelperChainLimit) {
            if (Unit* h = assignHelper(dropped, team, depth + 1)) {
                dropped->partner = h;
                h->partner = dropped;
            }
        }
    }
    if (casualty->partner) return casualty->partner;
    for (int k = 0; k < casualty::kHelperOrderWords; ++k) {
        const int slot = int16_t(exe().dgWord(uint16_t(casualty::kHelperOrder + 2 * k)));
        // Slots outside 0..7 name nobody (negative ones included).
        if (slot < 0 || slot >= kTeamMembers) continue;
        Unit* u = team->members[size_t(slot)];
        if (!u || !fitHelper(*u, *casualty)) continue;
        if (u->mover) u->mover->flags = uint8_t(u->mover->flags | kMoverCarrying);
        return u;
    }
    return nullptr;
}

// Stop, the animation word reset and crouch.
void crouchDown(Unit& u) {
    evtSetMoveMode(&u, kMoveStop);
    u.anim->gait = 0;
    evtSetPosture(&u, kCrouching);
    sprSetAnim(&u, int(AnimPosture::Crouch));
}

}  // namespace

namespace casualty {

std::string role(const Unit& u) {
    const int slot = unitIndexInGroup(&u);
    return slot < 0 ? std::string() : dsTextPtr(uint16_t(kRoleTexts + 2 * slot));
}

std::string pointManLine(uint16_t a, const Unit& u, uint16_t b) { return dsText(a) + role(u) + dsText(b); }

std::string memberLine(uint16_t a, const Unit& u, uint16_t b, uint16_t c) {
    return dsText(a) + role(u) + dsText(b) + unitName(&u) + dsText(c);
}

}  // namespace casualty

Unit* evtAssignHelper(Unit* casualty, Team* team) { return assignHelper(casualty, team, 0); }

void evtCheckPrisonerEscape(Unit* escort) {
    if (!escort || !combat::isSquadTeam(escort->team) || !combat::hasMoverFlag(*escort, kMoverCarrying)) return;
    Unit* prisoner = escort->partner;
    if (!prisoner || !combat::hasMoverFlag(*prisoner, kMoverDisabled) || !prisoner->team ||
        !combat::isEnemyKind(prisoner->team->kind))
        return;
    const bool kit = invCountItems(escort, kToolPrisonerKit) > 0;
    const bool lucky = !kit && engine::rng().range(100) <= 49;
    if (!isDead(*escort) && !lucky) return;
    prisoner->partner = nullptr;
    prisoner->mover->flags = uint8_t(prisoner->mover->flags & ~kMoverDisabled);
    if (prisoner->mind) prisoner->mind->captive = 0;
    evtSetMoveMode(prisoner, kMoveRun);
    escort->partner = nullptr;
    escort->mover->flags = uint8_t(escort->mover->flags & ~kMoverCarrying);
    msgShowDs(kTextPrisonerEscaped, 1024);
    int16_t& taken = ms()->searchTotals[2];
    taken = int16_t(taken - 1);
}

void evtStartReload(Unit* unit) {
    const WeaponNode* w = unit && unit->loadout ? unit->loadout->current : nullptr;
    if (!w) return;
    const int skillClass = combat::wv(*w, 0);
    if (skillClass == 15 || skillClass == 16 || w->type == kSatchel || w->magazines <= 0) return;
    if (unit->anim) {
        crouchDown(*unit);
        sprSetAnim(unit, kReloadAnim);
    }
    if (!unit->team || unit->team != ms()->teams[0]) return;
    const Vec3 at = combat::where(*unit);
    sfxPlay(kSfxReload, 256, &at, kSfxParameter, nullptr);
    if (unit != player() && (w->magazines == 2 || w->magazines == 1))
        msgShow(casualty::memberLine(2493, *unit, 2494, 2496) + dsText(w->magazines == 2 ? 2499 : 2523), 512);
}

void evtCrouchToFireLauncher(Unit* unit) {
    if (!unit || !unit->anim) return;
    crouchDown(*unit);
    sprSetAnim(unit, kLauncherAnim);
}

void evtCrouchToPlaceCharge(Unit* unit) {
    if (!unit || !unit->anim) return;
    crouchDown(*unit);
}

}  // namespace mt::game::mission
