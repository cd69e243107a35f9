/*
 * Keeps one process-wide campaign state, a function-local static built on the first call, and
 * hands out references to its members, so every caller reads and changes the same state.
 */
#include "campaign/campaign.h"

namespace mt::game::campaign {

CampaignState& campaignState() {
    static CampaignState state;
    return state;
}

CampaignHeader& header() { return campaignState().header; }
uint8_t& fromMission() { return campaignState().fromMission; }
MissionStats& stats() { return campaignState().missionStats; }
MissionResult& result() { return campaignState().missionResult; }
int16_t& recruitsDue() { return campaignState().recruitsDue; }
CampaignLoadout& loadout() { return campaignState().squadLoadout; }
MissionInfo& mci() { return campaignState().missionInfo; }
std::vector<MtmTeam>& mtm() { return campaignState().missionTeams; }

}  // namespace mt::game::campaign
