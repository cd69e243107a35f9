/*
 * Scores a finished mission and hands out its promotions and awards. awardEvaluateMission zeroes
 * the result's objective and shot fields, then builds a ScoreContext from the campaign header and
 * the leader's roster entry, and passes it to scoreMission. scoreMission copies the statistics
 * into the result and gets the points from missionPoints and its bonus helpers. It then applies,
 * in order, the leader's promotion, team promotion draws, wound awards, the mission medal or the
 * medal ladder, campaign ribbons and skill training. Members position 0 is treated as the leader
 * throughout, and reordering any step that draws from the generator changes every later draw.
 */
#include "campaign/scoring.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "campaign/roster.h"
#include "campaign/tables.h"
#include "platform/rng.h"

namespace mt::game::campaign {

namespace {

constexpr int kTopRank = 11;
// Team promotion draws happen only when a mission's points reach this.
constexpr int kTeamPromotionPoints = 2500;
constexpr int kPromotionChance = 30;  // percent, for each draw of range(100)
constexpr int kAwardChance = 30;
// Skills never rise above this; a skill's chance to grow is this minus the skill, so a skill of 60
// grows on draws below 30 and one at 90 or above never does.
constexpr int kSkillCap = 90;
constexpr int kObjectiveSnatch = 6;  // its target team's dead count score
constexpr int kObjectiveTimed = 1;   // objective 1 of this kind values the minutes higher

// The medal ladder, tried from the top; the first rung given ends it.
struct Rung {
    // A rung needs all three: minPoints met by this mission's points, minPrev by the leader's
    // points in his last logged mission, minScore by the campaign score; a zero threshold passes
    // any value at or above zero.
    int32_t minPoints;
    int32_t minPrev;
    int32_t minScore;
    uint16_t leaderBit;
    uint16_t teamBit;  // 0: none
};
// Example: 3000 points after a previous 2300 fails the first rung (3000 < 3600) and the second
// (3000 < 3100), then passes the third, giving the leader 0x0010 and drawing 0x0004 for the team.
constexpr std::array<Rung, 5> kLadder = {{
    {3600, 3200, 10200, 0x0040, 0x0020},
    {3100, 2500, 0, 0x0020, 0x0010},
    {2850, 2200, 0, 0x0010, 0x0004},
    {2400, 0, 0, 0x0004, 0x0008},
    {1850, 0, 0, 0x0008, 0},
}};

// Points per dead member of target team k, counted only where objective k's kind is
// kObjectiveSnatch.
constexpr std::array<int64_t, 3> kTargetTeamValue = {200, 100, 50};

// Null for a position past the list or a member without a roster entry; every caller checks it.
RosterEntry* entryOf(const ScoreInput& in, size_t k) { return k < in.members.size() ? in.members[k].entry : nullptr; }

// One rank up, rank 1 skipped; nothing above the highest.
void promote(RosterEntry& e, bool isLeader, int rank) {
    // Rank 0 and rank 1 both go to 2, rank 10 reaches 11, and rank 11 is left alone.
    if (rank + 1 <= kTopRank) rosterSetRank(e, isLeader, std::max(rank + 1, 2));
}

// Each death costs 100 and a living leader adds 200 back, so three killed with the leader alive
// gives -100.
int64_t basePoints(const ScoreInput& in) {
    const size_t n = in.members.size();
    if (n == 0) return 50;
    const auto killed =
        std::count_if(in.members.begin(), in.members.end(), [](const ScoreMember& m) { return m.killed; });
    if (killed == 0) return 250;
    return -100 * int64_t(killed) + (in.members[0].killed ? 0 : 200);
}

// Example: 45 hits in 100 rounds gives 4500 / 100 = 45, worth 150; 656 hits makes 65600, which
// wraps to 64, so 656 of 700 rounds gives 0.
int64_t accuracyBonus(uint16_t hits, uint16_t rounds) {
    if (hits == 0 || rounds == 0) return 0;
    // KEPT: the product is cut to 16 bits before the division, as the
    // original computed it.
    const unsigned p = uint16_t(unsigned(hits) * 100u) / rounds;
    if (p == 100) return 300;
    if (p >= 80 && p <= 99) return 200;
    if (p >= 60 && p <= 79) return 175;
    if (p >= 45 && p <= 59) return 150;
    if (p >= 33 && p <= 44) return 100;
    return 0;  // below a third, or above 100 once the product wrapped
}

int64_t woundingBonus(uint16_t wounding, uint16_t shots) {
    if (wounding == 0 || shots == 0) return 0;
    // Integer division: 9 wounding hits over 3 shots gives 3 and 100 points, while 29 over 10
    // gives 2 and nothing.
    const unsigned q = unsigned(wounding) / shots;
    if (q >= 10) return 300;
    if (q >= 7) return 200;
    if (q >= 5) return 150;
    if (q >= 3) return 100;
    return 0;
}

int16_t missionPoints(const ScoreInput& in) {
    const MissionStats& st = stats();
    const MissionInfo& info = mci();
    const auto& done = in.objectiveDone;
    int64_t t = basePoints(in) + (in.noCraftLost ? 35 : 0) + 5 * int64_t(st.hits);
    t += accuracyBonus(st.hits, st.roundsFired);
    t += woundingBonus(st.woundingHits, st.shotsAtTargets);
    // Objectives 0 and 2 are multiplied whole, but objective 1 counts only through its low bit.
    t += 45 * int64_t(in.nvaKilled) + 20 * int64_t(in.vcKilled) + 100 * int64_t(done[2]) -
         90 * int64_t(in.civiliansKilled) + 300 * int64_t(done[0]) + 150 * int64_t(done[1] & 1);
    if (done[0] && done[1]) t += done[2] ? 750 : 500;
    for (size_t k = 0; k < 3; ++k)
        if (info.objectives[k].kind == kObjectiveSnatch) t += kTargetTeamValue[k] * in.targetTeamDead[k];
    // Unless everyone extracted, the mission is worth 0, whatever was summed above.
    if (!in.allExtracted) return 0;
    const int64_t perMinute = info.objectives[0].kind == kObjectiveTimed ? 35 : 20;
    // The minutes are capped at 200, so 8 minutes at 35 gives 200 rather than 280.
    t += std::min<int64_t>(int64_t(in.missionMinutes) * perMinute, 200) + 250 * int64_t(st.extraCounter) +
         100 * (int64_t(in.enemiesCaptured) + int64_t(in.structuresDestroyed));
    // KEPT: the points are a 16-bit word; a sum beyond it wraps.
    const int16_t points = int16_t(uint16_t(t));
    // A sum of 40000 wraps to 40000 - 65536 = -25536 and is raised to 0, as is any negative sum.
    return std::max<int16_t>(points, 0);
}

// One rung of the ladder; true when its medal was given.
bool tryMedal(const ScoreInput& in, const Rung& rung, int16_t points, const ScoreContext& ctx, int memberCount) {
    // The leader's award comes first. Every one of memberCount positions takes a draw, even where
    // the entry is null, so the draws advance the same way. The leader can also win the team bit.
    if (ctx.prevPoints < rung.minPrev || ctx.score < rung.minScore || points < rung.minPoints) return false;
    RosterEntry* leader = entryOf(in, 0);
    if (!leader) return false;
    rosterAddAwards(*leader, true, rung.leaderBit);
    if (rung.teamBit == 0) return true;
    for (int i = 0; i < memberCount; ++i) {
        const int r = engine::rng().range(100);
        RosterEntry* e = entryOf(in, size_t(i));
        if (r < kAwardChance && e) rosterAddAwards(*e, i == 0, rung.teamBit);
    }
    return true;
}

void train(RosterEntry& e) {
    for (uint8_t& skill : e.skills) {
        // One draw per skill; a skill at the cap gets a threshold of zero or less, and its gain
        // draw is skipped.
        if (engine::rng().range(100) < kSkillCap - int(skill)) {
            const int gain = engine::rng().range(3) + 1;
            skill = uint8_t(std::min(int(skill) + gain, kSkillCap));
        }
    }
}

}  // namespace

int32_t scoreWithPoints(int32_t score, int32_t points) {
    return int32_t(std::clamp<int64_t>(int64_t(score) + points, INT32_MIN, INT32_MAX));
}

// Everything is zeroed except memberCount, which survives the reset.
void scoreResetStats() {
    MissionStats& st = stats();
    const uint16_t members = st.memberCount;
    st = {};
    st.memberCount = members;
}

void awardEvaluateMission(const ScoreInput& input) {
    MissionResult& res = result();
    res.objective1Done = res.objective2Done = res.objective3Done = 0;
    res.roundsFired = res.hits = 0;

    const CampaignHeader& h = header();
    ScoreContext ctx;
    size_t last = 0;
    if (const RosterEntry* leader = entryOf(input, 0)) {
        ctx.leaderRank = leader->rank;
        // With no leader or no missions logged, record 0 is read; otherwise his latest record, the
        // mission count clipped to kLogRecords.
        if (leader->missions > 0) last = std::min<size_t>(leader->missions, CampaignHeader::kLogRecords) - 1;
    }
    ctx.prevPoints = h.missionLog[last].points;
    ctx.score = h.score;
    ctx.campaign = h.campaign;
    ctx.mission = h.mission;
    scoreMission(input, ctx);
}

void scoreMission(const ScoreInput& input, const ScoreContext& ctx) {
    MissionStats& st = stats();
    MissionResult& res = result();
    const size_t n = input.members.size();
    const size_t alive = size_t(
        std::count_if(input.members.begin(), input.members.end(), [](const ScoreMember& m) { return !m.killed; }));
    RosterEntry* leader = entryOf(input, 0);

    res.roundsFired = st.roundsFired;
    res.hits = st.hits;
    // memberCount comes from this list and later bounds the medal ladder's team draws.
    st.memberCount = uint16_t(n);
    res.objective1Done = input.objectiveDone[0];
    res.objective2Done = input.objectiveDone[1];
    res.objective3Done = input.objectiveDone[2];
    const int16_t points = missionPoints(input);
    st.points = points;

    // The leader rises by the campaign score, even without points of his own.
    if (leader && ctx.leaderRank <= kTopRank - 1) {
        // The sum is cut to 16 bits before the comparison: a total of 70000 compares as 4464.
        const uint16_t total = uint16_t(scoreWithPoints(ctx.score, points));
        if (total >= promotionThreshold(ctx.leaderRank)) promote(*leader, true, ctx.leaderRank);
    }

    // Draws for the first `alive` list positions, killed members among them.
    if (points >= kTeamPromotionPoints) {
        for (size_t k = 0; k < alive; ++k) {
            const int r = engine::rng().range(100);
            RosterEntry* e = entryOf(input, k);
            // The rank is read from the entry here, after the leader's promotion step, not from
            // ctx.leaderRank.
            if (r < kPromotionChance && e) promote(*e, k == 0, e->rank);
        }
    }

    for (size_t k = 0; k < n; ++k)
        if (input.members[k].wounded && input.members[k].entry)
            rosterAddAwards(*input.members[k].entry, k == 0, kAwardWounded);

    bool given = false;
    // Each matching record gives the leader the mission medal again. Without a leader, given stays
    // false and the ladder is tried, failing at its own leader check.
    for (const MedalRecord& m : mohRecords()) {
        if (int32_t(m.campaign) == ctx.campaign && int32_t(m.mission) == ctx.mission && m.points <= uint16_t(points) &&
            leader) {
            rosterAddAwards(*leader, true, kAwardMissionMedal);
            given = true;
        }
    }
    if (!given) {
        for (const Rung& rung : kLadder)
            if (tryMedal(input, rung, points, ctx, st.memberCount)) break;
    }

    // Missions 18 and 19 of campaigns 0..3 add that campaign's ribbon bit: campaign 2 gives
    // 0x4000.
    if ((ctx.mission == 18 || ctx.mission == 19) && leader && ctx.campaign >= 0 && ctx.campaign <= 3)
        rosterAddAwards(*leader, true, uint16_t(kAwardCampaignRibbon << ctx.campaign));

    // Training needs non-zero points and objective 1 done, and it covers every member with an
    // entry, killed ones included.
    if (points != 0 && res.objective1Done && n != 0) {
        for (const ScoreMember& m : input.members)
            if (m.entry) train(*m.entry);
    }
}

}  // namespace mt::game::campaign
