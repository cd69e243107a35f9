// The mission set-up from the campaign and the results that go back to it.
#include "mission/world/campaign_link.h"

#include "campaign/campaign.h"
#include "campaign/game_state.h"
#include "mission/world/build.h"
#include "mission/world/entity.h"
#include "mission/world/exedata.h"
#include "mission/world/state.h"
#include "mission/world/wquery.h"

namespace mt::game::mission {

namespace {

// Carries a mission's inputs in and its results out. missionSetupFromCampaign reads the campaign
// and game-flow state into a MissionSetup, and applySetup resets the mission state and copies the
// set-up in. At the end, publishMissionResults writes casualties to the roster and counters and
// tally to the campaign's records. It then passes linkScoreInput to the award evaluation and reads
// the points back. objectiveCompletedAtEnd judges a target team by the share of its listed members
// that are dead or disabled.
Team* linkSquadTeam() { return ms()->teams[0]; }

// The team an objective names: its ".mtm" record number counted from the
// first mission-file team, null outside 0..24 or for an empty slot.
// KEPT: a record number of -1 (none) names the team just before the first
// mission-file team, as the original's sum did.
Team* linkObjectiveTeam(const MciObjective& o) {
    const int t = o.targetTeam + ms()->firstMtmTeam;
    return t >= 0 && t < kTeamSlots ? ms()->teams[size_t(t)] : nullptr;
}

// The same sum with no range check, for calls that take a slot index.
int linkObjectiveTeamIndex(const MciObjective& o) { return o.targetTeam + ms()->firstMtmTeam; }

template <class F>
void linkForListed(const Team& team, F&& f) {
    // Visits members in order up to the first empty slot and passes each index: three members
    // followed by a null visit 0..2.
    for (size_t k = 0; k < team.members.size() && team.members[k]; ++k) f(int(k), *team.members[k]);
}

int linkDeadIn(const Team* team) {
    int dead = 0;
    if (team) linkForListed(*team, [&](int, const Unit& u) { dead += isDead(u) ? 1 : 0; });
    return dead;
}

// A target team is beaten when more than 65 in 100 of its listed members are
// dead or unable to act.
bool linkTeamBeaten(const Team* team) {
    if (!team || !team->members[0]) return false;
    int listed = 0;
    int out = 0;
    linkForListed(*team, [&](int, const Unit& u) {
        ++listed;
        if (isDead(u) || (u.mover && (u.mover->flags & kMoverDisabled))) ++out;
    });
    // A team with a leader lists at least one member; the guard keeps the share defined.
    return listed > 0 && 100 * out / listed > 65;
}

campaign::ScoreInput linkScoreInput() {
    campaign::ScoreInput in;
    if (const Team* squad = linkSquadTeam()) {
        linkForListed(*squad, [&](int, const Unit& u) {
            // A member counts as wounded when he has a status with a nonzero wound level. A member
            // without a roster entry goes in with a null roster.
            in.members.push_back({u.roster, isDead(u), u.status && medWoundLevel(u.status) != 0});
        });
    }
    in.noCraftLost = statNoCraftLost() ? 1 : 0;
    in.vcKilled = statCountDead(TeamType::VC);
    in.nvaKilled = statCountDead(TeamType::NVA);
    in.civiliansKilled = statCountDead(TeamType::Civilian);
    for (int i = 0; i < 3; ++i) {
        in.objectiveDone[size_t(i)] = objectiveCompletedAtEnd(i) ? 1 : 0;
        // A null target team counts 0 dead.
        in.targetTeamDead[size_t(i)] = linkDeadIn(linkObjectiveTeam(ms()->objectives[size_t(i)]));
    }
    in.missionMinutes = todMissionMinutes();
    in.structuresDestroyed = wldCountDestroyed();
    in.enemiesCaptured = statCountCapturedEnemies();
    in.allExtracted = entTeamAllExtracted() ? 1 : 0;
    return in;
}

}  // namespace

MissionSetup missionSetupFromCampaign() {
    MissionSetup setup;
    setup.missionNumber = int32_t(g().missionIndex);
    setup.campaignNumber = campaign::header().campaign;
    setup.gameMode = int16_t(g().mode);
    setup.difficulty = difficulty().values;
    setup.loadout = campaign::loadout().members;
    // applySetup installs this lookup, and squad units use it to take their personnel from the
    // roster.
    setup.rosterLookup = [](int index) { return campaign::rosterFind(index); };
    setup.detail = g().detail;
    setup.handSignals = true;
    setup.soundFlag = 0;
    return setup;
}

void applySetup(const MissionSetup& setup) {
    // Whatever the state held before is lost here, so callers keep what must survive, as
    // campLoadScene does.
    loadGameData();
    resetMission();
    MissionState& s = *ms();
    s.missionNumber = setup.missionNumber;
    s.campaignNumber = setup.campaignNumber;
    s.gameMode = setup.gameMode;
    s.difficulty = setup.difficulty;
    s.loadout = setup.loadout;
    s.detail = setup.detail;
    s.handSignals = setup.handSignals ? 1 : 0;
    setRosterLookup(setup.rosterLookup);
}

void addCampaignHooks(SimHooks& hooks) {
    hooks.isMissionWon = [](int16_t points) { return campaign::missionWon(points); };
    hooks.publishResults = [] { publishMissionResults(); };
}

void copyMissionStats() {
    const MissionCounters& c = ms()->counters;
    campaign::MissionStats& st = campaign::stats();
    // Counters are cut to 16 bits: 70000 rounds becomes 4464.
    st.roundsFired = uint16_t(c.roundsFired);
    st.hits = uint16_t(c.roundsHit);
    st.shotsAtTargets = uint16_t(c.explosivesFired);
    st.woundingHits = uint16_t(c.explosiveHits);
    st.extraCounter = uint16_t(c.fifth);
}

bool objectiveCompletedAtEnd(int i) {
    // Only objectives 0..2 exist. An unknown kind also counts as not done.
    if (i < 0 || i > 2) return false;
    const MciObjective& o = ms()->objectives[size_t(i)];
    switch (o.kind) {
        case 1:
        case 7:
            return wldObjectFlag0(o.targetStructure);
        case 2:
            return linkTeamBeaten(linkObjectiveTeam(o));
        case 3:
            return wldObjectDestroyed(o.targetStructure);
        case 4:
            return wldObjectiveDone(o.targetStructure);
        case 5:
        case 6:
            return entGroupHasSecuredMember(linkObjectiveTeamIndex(o));
        default:
            return false;
    }
}

void publishMissionResults() {
    MissionState& s = *ms();
    // Wounds are cleared before any casualty of this mission is recorded.
    campaign::rosterClearWounded();
    if (const Team* squad = linkSquadTeam()) {
        linkForListed(*squad, [](int k, const Unit& u) {
            // The member in slot 0 is recorded as the leader. Members without a roster entry are
            // skipped, and a member without a status records 0 wounds.
            if (u.roster) campaign::rosterRecordCasualty(*u.roster, k == 0, u.status ? u.status->wounds : 0);
        });
    }
    copyMissionStats();
    campaign::MissionResult& r = campaign::result();
    r.enemyKilled = s.tally.enemiesKilled;
    r.squadKilled = s.tally.squadKilled;
    campaign::recruitsDue() = s.tally.squadKilled;
    r.squadWounded = s.tally.squadWounded;
    r.missionMinutes = s.tally.minutes;
    // The cast goes through uint8_t, so the stored kind is always 0..255.
    r.extractionKind = int16_t(uint8_t(s.extractionKind));
    r.searchScore = s.searchTotals[0];
    r.searchCount = s.searchTotals[1];
    r.prisoners = s.searchTotals[2];
    // The result fields are filled before the evaluation, and s.score reads the points only
    // afterwards.
    campaign::awardEvaluateMission(linkScoreInput());
    s.score = campaign::stats().points;
    s.campaignWord = int16_t(campaign::stats().memberCount);
}

}  // namespace mt::game::mission
