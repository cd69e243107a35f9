#pragma once
// Scoring a finished mission: the points from the squad's outcome and the
// statistics counters, the leader's promotion by the campaign score, team
// promotions and medals on a high score, wound ribbons, the mission medal,
// campaign ribbons and skill training. Random draws come from the original
// generator in a fixed order (team promotions, the medal ladder's team
// award, training); every draw counts. awardEvaluateMission and
// scoreResetStats are declared in campaign.h.
#include <cstdint>

#include "campaign/campaign.h"

namespace mt::game::campaign {

// Award bits of RosterEntry::awards and of a log record's award word.
constexpr uint16_t kAwardWounded = 0x0001;
constexpr uint16_t kAwardMissionMedal = 0x0080;
constexpr uint16_t kAwardCampaignRibbon = 0x1000;  // shifted left by the campaign 0..3

// What the scorer knows of the campaign before this mission.
struct ScoreContext {
    int32_t prevPoints = 0;  // the leader's points in his last logged mission
    int32_t leaderRank = 0;
    int32_t score = 0;  // the campaign score
    int32_t campaign = 0;
    int32_t mission = 0;
};

void scoreMission(const ScoreInput& input, const ScoreContext& ctx);

// The campaign score with a mission's points added, as the leader's
// promotion weighs it and the record of the mission stores it: a 32-bit
// sum held at its limits rather than wrapped.
int32_t scoreWithPoints(int32_t score, int32_t points);

}  // namespace mt::game::campaign
