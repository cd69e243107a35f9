// The log's change tracking: after every frame, what changed in the teams'
// words, the units' wounds, minds, movers and visibility, the shot slots
// and the objectives since the frame before.
#include "mission/behaviour/sim.h"
#include "mission/loop/sim_log.h"
#include "mission/world/entity.h"
#include "mission/world/exedata.h"
#include "mission/world/world.h"

namespace mt::game::mission::simlog {

namespace {

// Logs the differences between this frame and the last for every team, unit, shot slot and
// objective, keeping a snapshot of each in the shared log state. trackChanges walks the filled
// team slots, their members up to the first null, all shot slots and three objectives; each
// tracker compares a new snapshot with the stored one, stores the new one and logs only what
// differs. Newly fired shots also count into the tally by shooter side, and squad deaths count by
// the team kind of the last shooter the hit observer recorded.
constexpr int kFireModeSet = 6;
constexpr int kBlastRadius = 7;
constexpr int16_t kThrownMode = 16;
constexpr int kHitKindObject = 1;

TeamSnap teamNow(const Team& t) {
    TeamSnap n;
    n.order = t.order;
    n.fire = t.fireOrder;
    n.formation = t.formation;
    // A team without ai records -1 for both ai fields.
    n.aiOrder = t.ai ? t.ai->orderKind : -1;
    n.aiFlags = t.ai ? t.ai->orderFlags : -1;
    return n;
}

UnitSnap unitNow(const Unit& u) {
    UnitSnap n;
    n.wounds = u.status ? u.status->wounds : 0;
    n.posture = u.mover ? u.mover->posture : 0;
    n.moveMode = u.mover ? u.mover->moveMode : 0;
    n.aiFlags = u.mind ? u.mind->flags : 0;
    n.captive = u.mind ? u.mind->captive : 0;
    n.moverFlags = u.mover ? u.mover->flags : 0;
    n.shown = u.body && (u.body->flags & kObjShown) ? 1 : 0;
    return n;
}

void trackTeam(int i, const Team& t) {
    const TeamSnap now = teamNow(t);
    // Snapshots are keyed by address; the first sight of a team only stores its baseline, with no
    // log line.
    auto [it, first] = state().teams.try_emplace(&t, now);
    const TeamSnap old = it->second;
    it->second = now;
    if (first) return;
    if (old.order == now.order && old.fire == now.fire && old.formation == now.formation &&
        old.aiOrder == now.aiOrder && old.aiFlags == now.aiFlags)
        return;
    logf("team %d %s: order %d fire %d formation %d ai order %d behaviour 0x%02X", i, teamTypeName(t.kind), now.order,
         now.fire, now.formation, now.aiOrder, unsigned(now.aiFlags) & 0xFF);
}

void trackUnit(const Team& t, const Unit& u) {
    const UnitSnap now = unitNow(u);
    auto [it, first] = state().units.try_emplace(&u, now);
    const UnitSnap old = it->second;
    it->second = now;
    if (first) return;
    const std::string who = label(&u);
    const std::string at = posStr(bodyPos(&u));
    if (old.wounds != now.wounds) {
        const bool killed = now.wounds & kWoundDead;
        logf("%s %s hit mask 0x%04X -> 0x%04X%s (light %d heavy %d bleeding %d)", who.c_str(), teamTypeName(t.kind),
             old.wounds, now.wounds, killed ? " KILLED" : "", u.status ? u.status->lightWounds : 0,
             u.status ? u.status->heavyWounds : 0, u.status ? u.status->bleeding : 0);
        // A death counts once, on the frame the dead bit first appears, charged to the shooter
        // kind the hit observer last stored for this unit, or to kNoShooter when none was stored.
        if (t.kind == TeamType::Squad && killed && !(old.wounds & kWoundDead)) {
            const auto shooter = state().lastShooterType.find(&u);
            const int kind = shooter == state().lastShooterType.end() ? kNoShooter : shooter->second;
            ++state().tally[size_t(kDeathsBy + kind)];
        }
    }
    if (old.aiFlags != now.aiFlags || old.captive != now.captive)
        logf("%s ai flags 0x%02X -> 0x%02X%s at %s", who.c_str(), old.aiFlags, now.aiFlags,
             now.captive ? " (hands up)" : "", at.c_str());
    if (old.moverFlags != now.moverFlags)
        logf("%s mover flags 0x%02X -> 0x%02X", who.c_str(), old.moverFlags, now.moverFlags);
    if (old.shown != now.shown) logf("%s %s at %s", who.c_str(), now.shown ? "appears" : "disappears", at.c_str());
    // Posture and movement changes are logged for squad units only.
    if (t.kind == TeamType::Squad && (old.posture != now.posture || old.moveMode != now.moveMode))
        logf("%s posture %d mode %d speed %d at %s", who.c_str(), now.posture, now.moveMode,
             u.mover ? u.mover->speed : 0, at.c_str());
}

void countShot(const ShotRec& shot) {
    const Team* team = shot.shooter ? shot.shooter->team : nullptr;
    if (!team) return;
    auto& tally = state().tally;
    const WeaponRow& w = weaponRow(shot.weaponType);
    switch (team->kind) {
        case TeamType::VC:
        case TeamType::NVA:
            // Enemy shots split three ways: a weapon whose fire-mode word has bit 16 is thrown,
            // else one with a positive blast radius counts as other, else bullets.
            if (w.v[kFireModeSet] & kThrownMode)
                ++tally[kEnemyThrown];
            else if (w.v[kBlastRadius] > 0)
                ++tally[kEnemyOther];
            else
                ++tally[kEnemyBullets];
            break;
        case TeamType::Boat:
        case TeamType::Helo:
        case TeamType::Aircraft:
            ++tally[kCraftShots];
            break;
        default:
            break;
    }
}

void trackShot(int i, const ShotRec& now) {
    ShotRec& old = state().shots[size_t(i)];
    // A slot that turns free after holding a shooter is reported as resolved.
    if (now.free == 1 && old.free != 1 && old.shooter) logf("shot %d resolved", i);
    // A shot counts as new when the slot was free or its shooter or weapon changed; a refire with
    // the same shooter and weapon is not logged again.
    if (now.free != 1 && now.shooter &&
        (old.free == 1 || old.shooter != now.shooter || old.weaponType != now.weaponType)) {
        // Object hits have no unit target, so the label gets null.
        const Unit* target = now.hitKind == kHitKindObject ? nullptr : static_cast<const Unit*>(now.target);
        logf("shot %d: %s fires %s x%d at %s range %d (target %s)", i, label(now.shooter).c_str(),
             weaponRow(now.weaponType).name.c_str(), now.rounds, posStr(now.aim).c_str(), now.distance,
             label(target).c_str());
        countShot(now);
    }
    // The whole record is copied as the next frame's baseline.
    old = now;
}

}  // namespace

void trackChanges() {
    const MissionState& s = *ms();
    // Both team loops stop at the first empty slot.
    for (int i = 0; i < kTeamSlots && s.teams[size_t(i)]; ++i) trackTeam(i, *s.teams[size_t(i)]);
    for (int i = 0; i < kTeamSlots && s.teams[size_t(i)]; ++i) {
        const Team& t = *s.teams[size_t(i)];
        for (const Unit* u : t.members) {
            if (!u) break;
            trackUnit(t, *u);
        }
    }
    for (int i = 0; i < kShotSlots; ++i) trackShot(i, s.shots[size_t(i)]);
    for (int i = 0; i < 3; ++i) {
        const bool done = objectiveComplete(i);
        // Only the change to complete is logged; an objective that reverts is stored as undone
        // without a line.
        if (done && !state().objDone[size_t(i)]) logf("objective %d complete", i + 1);
        state().objDone[size_t(i)] = done;
    }
}

}  // namespace mt::game::mission::simlog
