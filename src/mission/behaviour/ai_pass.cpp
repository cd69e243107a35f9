// The AI pass: team by team, wait, run a script, react to what the team
// saw or heard, fight, or move along its orders, one step per decision.
#include "mission/behaviour/ai.h"
#include "mission/behaviour/ai_internal.h"
#include "mission/behaviour/noise.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "platform/files/exeimage.h"

namespace mt::game::mission {

namespace {

// Three words of mt.exe whose low bytes lengthen the scan period.
constexpr uint16_t kScanPeriodWords[] = {18102, 18112, 18122};
constexpr int kScanPeriod = 384;
constexpr int kCaptiveReach = 224;  // a captive beyond this of the player's soldier is let go
constexpr int kNoiseClose = 10;
constexpr int kLookAroundPhases = 4;

// The sum wraps at 16 bits: 384 plus three low bytes gives a period from 384 up to 384 + 3 × 255 =
// 1149.
uint16_t scanPeriod() {
    uint16_t sum = kScanPeriod;
    for (uint16_t offset : kScanPeriodWords) sum = uint16_t(sum + (exe().dgWord(offset) & 0xFF));
    return sum;
}

// The argument is cut to its low byte and the heading to 16 bits before the command goes to every
// member.
void broadcast(Team& team, CommandKind kind, int arg, int heading = 0) {
    aiGroupBroadcastCommand(&team, Command{uint8_t(arg), kind, int16_t(heading)});
}

// Captives are let go when the player's soldier is missing, his squad has no one left alive, or he
// is more than 224 from the lead. Members unable to act keep their captive mark.
void releaseCaptives(Team& team, const Vec3& pos) {
    const Unit* p = player();
    const bool squadGone = !p || grpCountAlive(p->team) <= 0;
    if (!squadGone && geoDistance(ai::where(*p), pos) <= kCaptiveReach) return;
    ai::forEachMember(team, [](Unit& u) {
        if (u.mind && !ai::unableToAct(u)) u.mind->captive = 0;
    });
}

// Members already running a script are skipped, so a running script is never replaced. The fled
// mark later makes reactToNoise ignore noise for that lead.
void panic(Team& team) {
    ai::forEachMember(team, [](Unit& u) {
        if (!u.mind || (u.mind->flags & Brain::kScript)) return;
        aiMemberStartScript(&u, kScriptFlee);
        u.mind->flags |= Brain::kFled;
    });
}

void clearEngagement(Team& team) {
    ai::forEachMember(team, [](Unit& u) {
        if (u.mind) u.mind->flags &= uint8_t(~(Brain::kAlerted | Brain::kEngaged));
    });
}

// Step 9: true when the heard noise decided the pass.
bool reactToNoise(Team& team, const Unit& lead, const Vec3& pos) {
    // The checks run in order: nothing heard, then a lead already engaged, holding a contact or
    // fled. Only a noise that passes both alerts the team. A noise within 10 only turns the team
    // to watch it. Otherwise squads stop here; a team on move orders is redirected only when the
    // noise is nearer than its destination; an engaged team without move orders is set waiting
    // with the noise as destination.
    Vec3 noise;
    if (!noiseHear(&lead, noise)) return false;
    if (lead.mind->flags & (Brain::kEngaged | Brain::kHasContact | Brain::kFled)) return false;
    aiGroupAlert(&team);
    TeamAi& ai = *team.ai;
    if (geoDistance(pos, noise) <= kNoiseClose) {
        const int bearing = geoBearing(&pos, &noise);
        aiGroupScan(&team);
        broadcast(team, CommandKind::Watch, 0, bearing);
        return true;
    }
    if (ai::isSquadTeam(&team)) return false;
    if (aiGroupHasMoveOrders(&team)) {
        if (geoDistance(pos, noise) >= geoDistance(pos, ai.dest)) return false;
        ai.dest = noise;
    } else if (ai.orderFlags == ai::kOrderEngaged) {
        ai.orderKind = TeamAi::kOrderWaiting;
        ai.dest = noise;
    } else {
        return false;
    }
    broadcast(team, CommandKind::Move, kMoveStop);
    return true;
}

// An engaged lead fights unless his craft team is withdrawing; a lead that is not engaged fights
// only in a craft team ordered to attack.
bool fights(const Team& team, const Brain& lead) {
    const bool craft = ai::isCraftTeam(&team);
    if (lead.flags & Brain::kEngaged) return !(craft && team.order == ai::kCraftWithdrawing);
    return craft && team.order == ai::kCraftAttacking;
}

// A moving lead only checks arrival, then takes the next destination and stops the team. A stopped
// lead works in two decisions: first a heading toward the destination, sent with argument 0, and
// on the next decision that last heading triggers a run if alerted, or a walk.
void moveOn(Team& team, Unit& lead, const Vec3& pos) {
    if (lead.mover && lead.mover->moveMode != kMoveStop) {
        if (aiGroupAtDestination(&team)) {
            aiGroupNextDestination(&team);
            broadcast(team, CommandKind::Move, kMoveStop);
        }
        return;
    }
    const Command last = aiMemberLastCommand(&lead);
    if (last.kind == CommandKind::Heading && last.arg == 0) {
        broadcast(team, CommandKind::Move, (lead.mind->flags & Brain::kAlerted) ? kMoveRun : kMoveWalk);
    } else {
        broadcast(team, CommandKind::Heading, 0, geoBearing(&pos, &team.ai->dest));
    }
}

// Steps 10 to 12; false when the pass ends without a new scan period.
bool decide(Team& team, Unit& lead, const Vec3& pos, bool found, int dt) {
    // A running scan timer is cut by dt and clamped at 0, so 100 becomes 70 with dt 30 and 0 with
    // dt 120. Pending commands are dropped and false is returned, so teamPass does not restart the
    // timer. Once the timer is 0, a look-around is sent when no phases are left and nothing was
    // seen short of the destination. The next four decisions then fight or move before another
    // look-around.
    TeamAi& ai = *team.ai;
    if (ai.scanTimer != 0) {
        ai.scanTimer = ai.scanTimer > dt ? uint16_t(ai.scanTimer - dt) : 0;
        aiGroupClearPending(&team);
        return false;
    }
    if (ai.scanPhase != 0) {
        --ai.scanPhase;
    } else if (found || aiGroupAtDestination(&team)) {
        ai.scanPhase = 1;
    } else {
        broadcast(team, CommandKind::Watch, 0, lead.body ? lead.body->heading >> 3 : 0);
        ai.scanPhase = kLookAroundPhases;
        return true;
    }
    if (fights(team, *lead.mind)) {
        aiGroupCombat(&team);
    } else if (aiGroupHasMoveOrders(&team)) {
        moveOn(team, lead, pos);
    }
    return true;
}

// The order matters. A non-squad team first waits out the reserve timer, or under the special
// model stays idle while its lead is inactive. Suppression and first aid run before the scan, so a
// first sighting can alert the team, start combat and end the pass. Scripts run before noise and
// decisions.
void teamPass(int slot, Team& team, int dt) {
    if (!team.ai) return;
    Unit* lead = ai::leadUnit(slot, team);
    if (!lead || !lead->mind) return;
    Brain& mind = *lead->mind;
    const Vec3 pos = ai::where(*lead);
    const bool squad = ai::isSquadTeam(&team);
    if (!squad) {
        if (ms()->specialModel) {
            if (!(mind.flags & Brain::kActive)) return;
        } else if (aiGroupReinforcementTick(&team, dt)) {
            return;
        }
    }
    aiGroupTickSuppression(&team, dt);
    if (squad) aiSquadAutoFirstAid(&team);
    if (team.kind != TeamType::Friendly && mind.captive) releaseCaptives(team, pos);

    const bool found = aiGroupScan(&team);
    if (found) {
        if (team.kind == TeamType::Civilian) panic(team);
        if (!(mind.flags & Brain::kAlerted)) {
            aiGroupAlert(&team);
            aiGroupCombat(&team);
            return;
        }
    } else if (mind.flags & Brain::kEngaged) {
        clearEngagement(team);
    }
    if (!squad && aiGroupRunScripts(&team, dt)) return;
    if (!reactToNoise(team, *lead, pos) && !decide(team, *lead, pos, found, dt)) return;

    // Slot 0 and engaged teams get no delay and decide again on the next pass.
    team.ai->scanTimer = slot == 0 || (mind.flags & Brain::kEngaged) ? 0 : scanPeriod();
}

}  // namespace

// Teams are packed from slot 0; the first empty slot ends the pass.
void aiUpdate(int dt) {
    auto& teams = ms()->teams;
    for (int slot = 0; slot < kTeamSlots && teams[size_t(slot)]; ++slot) teamPass(slot, *teams[size_t(slot)], dt);
}

}  // namespace mt::game::mission
