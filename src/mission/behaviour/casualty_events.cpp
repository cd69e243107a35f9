// The four casualty events: killed, bled to death, wounded and suppressed,
// with the squad's messages, cries, music, shakes and palette flashes.
#include "audio/sound.h"
#include "mission/behaviour/casualty.h"
#include "mission/behaviour/casualty_texts.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/combat_internal.h"
#include "mission/behaviour/services.h"
#include "mission/world/anim.h"
#include "mission/world/entity.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "platform/gfx/palette_fade.h"
#include "platform/rng.h"
#include "platform/ticker.h"

namespace mt::game::mission {

namespace {

using casualty::memberLine;
using casualty::pointManLine;

// Each team-0 casualty event except bleeding to death sets combatUntil to the clock plus this many
// ticks. combatOver() stays false until the clock reaches that mark.
constexpr int kCombatTicks = 3840;
// Sent to the point man through msgHandSignal only when combatOver() is already true, so the
// signal comes at the first casualty of a new fight and not at every later one.
constexpr int kHandSignalTakeCover = 4;

// Texts of the events (data-segment offsets).
constexpr uint16_t kTextPointManDown = 2274;
constexpr uint16_t kTextPointManBled = 2320;
constexpr uint16_t kTextPointManHelpsKilled = 2289;
constexpr uint16_t kTextPointManHelpsBled = 2335;
constexpr uint16_t kTextPointManHelpsWounded = 2394;
constexpr uint16_t kTextPointManScratch = 2475;
constexpr uint16_t kTextPointManSuppressed = 2481;

// Kills and bleeding to death differ in these.
struct DeathKind {
    uint16_t pointMan[2];     // the point man's line: before and after the role
    uint16_t member[3];       // another member's: before the role, the name, after
    uint16_t pointManSecond;  // the long line after his own
    // Shown after a member's line when helpFromSquad picks the point man himself as the helper.
    uint16_t helperIsPointMan;
    // Chooses the kill-only steps: the death cry, the speed reset, the horizontal rather than
    // vertical shake, the take-cover signal and track, and the combat timer. On a squad-kind team
    // outside team 0, only a bleeding death replaces the leader.
    bool killed;
};
// The offsets go straight to pointManLine and memberLine, which join each text around the unit's
// role and name.
constexpr DeathKind kKilled{{2256, 2264}, {2261, 2262, 2264}, kTextPointManDown, kTextPointManHelpsKilled, true};
constexpr DeathKind kBled{{2302, 2310}, {2307, 2308, 2310}, kTextPointManBled, kTextPointManHelpsBled, false};

// A unit with no team counts as VC, so isEnemyKind treats it as an enemy and it gets the non-squad
// cry.
TeamType kindOf(const Unit& u) { return u.team ? u.team->kind : TeamType::VC; }
bool squadSide(const Unit& u) { return kindOf(u) == TeamType::Squad || kindOf(u) == TeamType::Friendly; }
// A unit with no team is never in team 0, and only team 0's casualties bring messages, timers and
// prisoner checks.
bool inTeam0(const Unit& u) { return u.team && u.team == ms()->teams[0]; }
bool combatOver() { return ms()->clock >= ms()->combatUntil; }
// False when there is no point man.
bool pointManAboard() {
    const Unit* p = player();
    return p && combat::hasMoverFlag(*p, kMoverAboard);
}

// Skipped while the point man is aboard. Otherwise the current sound is stopped first, so the new
// track replaces it.
void playTrack(int track) {
    if (pointManAboard()) return;
    engine::sound().stop();
    engine::sound().play(track);
}

// Stop, the animation word reset, prone, and the animation asked for.
void layDown(Unit& u, int anim, bool resetSpeed) {
    // A unit without a mover skips the stop and the speed reset but still gets the animation and
    // the posture.
    if (u.mover) {
        evtSetMoveMode(&u, kMoveStop);
        // KEPT: a killed unit's current speed becomes its base speed.
        if (resetSpeed) u.mover->speed = u.mover->baseSpeed;
    }
    if (u.anim) u.anim->gait = 0;
    sprSetAnim(&u, anim);
    evtSetPosture(&u, kProne);
}

// Squad and Friendly units get squadCry and every other kind gets otherCry. The sound is tied to
// the unit.
void cry(const Unit& u, int squadCry, int otherCry, int ticks) {
    sfxPlay(squadSide(u) ? squadCry : otherCry, ticks, nullptr, kSfxParameter, &u);
}

// Links a helper of the point man's team to the casualty; true when the
// helper is the point man.
bool helpFromSquad(Unit& casualty, Team* team) {
    // The partner links are set both ways, so the casualty and the helper can each find the other.
    // Without a helper, neither partner field changes.
    Unit* helper = evtAssignHelper(&casualty, team);
    if (!helper) return false;
    casualty.partner = helper;
    helper->partner = &casualty;
    return helper == player();
}

void emergencyCheck() {
    // Nothing happens while any craft is moving or while morvCountAlive reports more than two.
    // Otherwise an extraction is ordered at the point man's position, or at the origin when there
    // is none.
    if (entAnyCraftMoving() || morvCountAlive() > 2) return;
    const Unit* p = player();
    entOrderExtraction(p ? combat::where(*p) : Vec3{});
    unit1UseTool();
    msgShowDs(2244, 1024);
}

void death(Unit* unit, const DeathKind& k) {
    // A unit whose animation already shows the Dead posture returns at once, so a second death
    // event for it does nothing.
    if (!unit || (unit->anim && unit->anim->posture == int16_t(AnimPosture::Dead))) return;
    layDown(*unit, int(AnimPosture::Dead), k.killed);
    // Only kills draw for a cry, the cry playing when range(6) returns 0. A bleeding death draws
    // nothing here.
    if (k.killed && engine::rng().range(6) == 0) cry(*unit, kSfxSquadDeathCry, kSfxDeathCry, 768);

    MissionState& s = *ms();
    Unit* p = player();
    if (inTeam0(*unit)) {
        Team* squad = s.teams[0];
        if (unit == p) {
            const std::string line = pointManLine(k.pointMan[0], *unit, k.pointMan[1]);
            // The queue is cleared first, so the point man's line is not left behind earlier
            // messages.
            msgQueueClear();
            msgShow(line, 2560);
            msgShowDs(k.pointManSecond, 23040);
            squad->order = 0;
            entOrderExtraction(combat::where(*unit));
            unit1UseTool();
            if (k.killed)
                engine::ticker().shakeHorizontal(51);
            else
                engine::ticker().shakeVertical(85);
            engine::paletteFade().setLevel(256);
            // squadFiresAlong needs fireOrder 1, so this stops the members from firing along with
            // the player.
            squad->fireOrder = 2;
        } else {
            msgShow(memberLine(k.member[0], *unit, k.member[1], k.member[2]), 512);
            if (helpFromSquad(*unit, p ? p->team : nullptr)) msgShowDs(k.helperIsPointMan, 512);
            if (k.killed) {
                // Checked before the combat timer is pushed forward below. Moving that step ahead
                // of this check would make combatOver() false here every time.
                if (combatOver() && p) msgHandSignal(p, kHandSignalTakeCover);
                playTrack(kTrackSquadDeath);
            }
        }
        if (k.killed) s.combatUntil = s.clock + kCombatTicks;
        evtCheckPrisonerEscape(unit);
        emergencyCheck();
        return;
    }
    // A unit outside team 0 gets no messages.
    Team* team = unit->team;
    if (team && team->kind == TeamType::Squad) {
        // On a squad-kind team, only a bleeding death replaces the leader, and both kinds then run
        // the extraction check.
        if (!k.killed) entGroupReplaceLeader(team, unit);
        emergencyCheck();
        return;
    }
    entGroupReplaceLeader(team, unit);
    // The enemy-team-dead track plays only after a kill leaves an enemy-kind team with no living
    // members.
    if (k.killed && team && grpCountAlive(team) == 0 && combat::isEnemyKind(team->kind)) playTrack(kTrackEnemyTeamDead);
}

}  // namespace

void evtUnitKilled(Unit* unit) { death(unit, kKilled); }
void evtUnitBledToDeath(Unit* unit) { death(unit, kBled); }

void evtCheckEmergencyExtraction(Team* team) {
    // Teams of any other kind, or null, do nothing.
    if (team && team->kind == TeamType::Squad) emergencyCheck();
}

void evtUnitWounded(Unit* unit) {
    // A null unit returns, and so does one whose status classWord is above 4.
    if (!unit || (unit->status && unit->status->classWord > 4)) return;
    // Before lying prone, the unit turns toward its mover's obstacleBearing.
    if (unit->mover) evtSetDesiredHeading(unit, unit->mover->obstacleBearing);
    layDown(*unit, int(AnimPosture::Prone), false);
    // The second draw, range(5), is made only when the first draw misses. Only enemy kinds can
    // give the pain cry.
    if (engine::rng().range(6) == 0)
        cry(*unit, kSfxSquadWoundCry, kSfxWoundCry, 512);
    else if (engine::rng().range(5) == 0 && combat::isEnemyKind(kindOf(*unit)))
        sfxPlay(kSfxPainCry, 512, nullptr, kSfxParameter, unit);

    MissionState& s = *ms();
    Unit* p = player();
    const Status* st = unit->status;
    // dmgApplyUnit raises heavyWounds before calling here, so a unit's first heavy wound already
    // counts as heavy.
    const bool heavy = st && st->heavyWounds > 0;
    if (!inTeam0(*unit)) {
        Team* team = unit->team;
        // Outside team 0, only a living, undisabled member of a squad-kind team with a heavy wound
        // gets a helper from its own team. Nothing is shown and no timer changes.
        if (team && team->kind == TeamType::Squad && combat::alive(*unit) &&
            !combat::hasMoverFlag(*unit, kMoverDisabled) && heavy)
            helpFromSquad(*unit, team);
        return;
    }
    // A dead team-0 unit shows nothing but still extends the combat timer and runs the prisoner
    // check.
    if (isDead(*unit)) {
        // nothing shown for the dead
    } else if (unit == p) {
        if (heavy)
            msgShow(pointManLine(2427, *unit, st->bleeding ? 2432 : 2454), 512);
        else
            msgShowDs(kTextPointManScratch, 256);
        engine::ticker().shakeHorizontal(42);
        // The level is the negative of the 256 that a point-man death sets.
        engine::paletteFade().setLevel(-256);
    } else {
        if (heavy)
            msgShow(memberLine(2348, *unit, 2349, st->bleeding ? 2351 : 2373), 512);
        else
            msgShow(memberLine(2409, *unit, 2410, 2412), 512);
        if (heavy && helpFromSquad(*unit, p ? p->team : nullptr)) msgShowDs(kTextPointManHelpsWounded, 512);
        // This check comes before the timer is extended below, for the same reason as in death().
        if (combatOver() && p) msgHandSignal(p, kHandSignalTakeCover);
    }
    s.combatUntil = s.clock + kCombatTicks;
    evtCheckPrisonerEscape(unit);
}

void evtUnitSuppressed(Unit* unit) {
    if (!unit) return;
    // Every unit lies prone, but only team 0 goes on to messages, the timer and the prisoner
    // check.
    layDown(*unit, int(AnimPosture::Prone), false);
    if (!inTeam0(*unit)) return;
    Unit* p = player();
    if (unit == p) {
        msgShowDs(kTextPointManSuppressed, 256);
        engine::ticker().shakeVertical(42);
    } else if (combatOver() && p) {
        msgHandSignal(p, kHandSignalTakeCover);
    }
    ms()->combatUntil = ms()->clock + kCombatTicks;
    evtCheckPrisonerEscape(unit);
}

}  // namespace mt::game::mission
