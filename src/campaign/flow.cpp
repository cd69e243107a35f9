#include "campaign/flow.h"

#include <algorithm>

#include "campaign/campaign.h"
#include "campaign/game_state.h"
#include "campaign/roster.h"
#include "campaign/scoring.h"
#include "campaign/tables.h"

namespace mt::game::campaign {

namespace {

constexpr int kKilledToEndCampaign = 10;  // more than this many dead ends the campaign

// The campaign's start: the first mission of the first campaign.
void restart(CampaignHeader& h, uint8_t slot) {
    h.slot = slot;
    h.campaign = 0;
    h.mission = 0;
    h.lastWon = 1;
    h.leaderId = 0;
    h.score = 0;
    h.name.fill(0);
}

// A campaign begun afresh, or read whole from its slot, owes nothing to one
// played before in the same run: not its mission log (whose awards and rank
// the campaign screen would announce and the medal ladder would read), nor
// its best score, nor recruits for its losses. The preferred weapons stay:
// the recruit screen starts from them.
void forgetEarlierCampaign(CampaignHeader& h) {
    h.bestScore = 0;
    h.missionLog = {};
    recruitsDue() = 0;
}

}  // namespace

void stateInit(int8_t slot, int16_t leaderId) {
    CampaignHeader& h = header();
    restart(h, uint8_t(slot));
    h.leaderId = leaderId;
}

void stateResetForMode() {
    CampaignHeader& h = header();
    switch (g().mode) {
        case GameMode::ContinueCampaign: {  // continue a campaign: the slot last used
            const uint8_t last = slotConfig().lastSlot;
            restart(h, last == kAutosaveSlot ? 0 : last);
            forgetEarlierCampaign(h);
            break;
        }
        case GameMode::NewCampaign:
        case GameMode::Practice:
            restart(h, kNoSlot);
            forgetEarlierCampaign(h);
            break;
        case GameMode::CommandLineMission:
            restart(h, kNoSlot);
            h.campaign = uint8_t(g().missionIndex / kMissionsPerCampaign);
            h.mission = uint8_t(g().missionIndex % kMissionsPerCampaign);
            break;
        default: break;
    }
}

bool missionWon(int16_t points) { return result().objective1Done != 0 && points > 0; }

void recordMission(int16_t points) {
    CampaignHeader& h = header();
    const int c = h.campaign;
    const int m = h.mission;
    const FlowRecord& f = flow(std::min(c, kCampaigns - 1), std::min(m, kMissionsPerCampaign - 1));
    RosterEntry* leader = rosterFind(h.leaderId);
    if (!leader) return;

    h.score = scoreWithPoints(h.score, points);
    const int n = leader->missions;
    // The original let a count of 255 wrap to 0, and the next mission then
    // overwrote log record 0.
    if (leader->missions < 255) ++leader->missions;
    const bool won = missionWon(points);
    if (n < CampaignHeader::kLogRecords) {
        MissionLogRecord& log = h.missionLog[size_t(n)];
        log.points = points;
        log.won = won ? 1 : 0;
        log.missionNumber = int16_t(c * kMissionsPerCampaign + m);
    }
    if (points > h.bestScore) h.bestScore = points;

    if (won) {
        h.mission = uint8_t(f.word[FlowRecord::kOnSuccess]);
        if (leader->wins < 255) ++leader->wins;
    } else {
        h.mission = uint8_t(f.word[FlowRecord::kOnFailure]);
    }
    if (h.mission == 0) {
        if (h.campaign >= kCampaigns - 1)
            h.mission = kCampaignOver;
        else
            ++h.campaign;
    }
    if (leader->flags & kRosterKilled) h.mission = kCampaignOver;
    if (rosterCountKia() > kKilledToEndCampaign) h.mission = kCampaignOver;
    h.lastWon = won ? 1 : 0;
}

}  // namespace mt::game::campaign
