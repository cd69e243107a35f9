// Lines the campaign screen queues when it opens or loads a slot.
#include "front/campaign_messages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "campaign/campaign.h"
#include "campaign/common/msg_queue.h"
#include "campaign/panels/panels.h"
#include "campaign/roster.h"
#include "platform/files/exeimage.h"

namespace mt::game::front {
namespace {

// Offsets of the executable's strings, read through dgString; most lines are built as a before
// text, a name and an after text.
constexpr uint16_t kAwardBefore = 16662, kAwardAfter = 16685;
constexpr uint16_t kAwardGap = 16687, kAwardGapEnd = 16688;
constexpr uint16_t kAwardNames = 9538;  // word table by award bit
constexpr uint16_t kPromotedBefore = 16689, kPromotedAfter = 16721;
constexpr uint16_t kRankNames = 9478;  // word table by rank
constexpr uint16_t kRecruitBefore = 16627, kRecruitAfter = 16657, kRecruitEnd = 16659;
constexpr uint16_t kCampaignOverText = 16552, kCampaignOverEnd = 16577;

constexpr int kAwardBits = 16;
constexpr int kMedalPictures = 8;  // award bits 0..7 have one
constexpr int kAwardTicks = 1024, kAwardGapTicks = 256;
constexpr int kRecruitTicks = 768;
constexpr int kCampaignOverTicks = 2048;
constexpr int kCampaignLineStyle = 1;
constexpr int kCampaignContinuation = 0;  // a duration: shown under the queueCampaignLine before

std::string campaignText(uint16_t offset) { return exe().dgString(offset); }

void queueCampaignLine(const std::string& text, int duration) { msg::add(text, kCampaignLineStyle, duration, 0, 0); }

// Record bytes 12..31 up to the first NUL: the name a soldier goes by.
std::string recruitRecordName(const SeRecord& r) {
    const auto& name = r.lastName;
    // With no NUL in the field the whole field becomes the name.
    const size_t n = size_t(std::find(name.begin(), name.end(), '\0') - name.begin());
    return std::string(name.data(), n);
}

}  // namespace

void msgAwards(const RosterEntry* leader) {
    if (!leader || leader->missions == 0) return;
    // The log holds at most kLogRecords entries, so a leader with more missions reads the last
    // entry; with 3 missions the index is 2.
    const size_t last = std::min<size_t>(leader->missions, CampaignHeader::kLogRecords) - 1;
    const MissionLogRecord& rec = campaign::header().missionLog[last];
    for (int k = 0; k < kAwardBits; ++k) {
        // Set bits are visited from bit 0 up, so awards queue in bit order, each with its own
        // line, gap and gap end.
        if (!(rec.awards & (1u << k))) continue;
        const std::string name = tableString(kAwardNames, k);
        queueCampaignLine(campaignText(kAwardBefore) + name + campaignText(kAwardAfter), kAwardTicks);
        // Only bits 0..7 add a medal entry, with k as its picture index and duration 0, so it
        // shows under the award line before it.
        if (k < kMedalPictures) msg::add(name, msg::kMedalStyle, kCampaignContinuation, k, 0);
        queueCampaignLine(campaignText(kAwardGap), kAwardGapTicks);
        queueCampaignLine(campaignText(kAwardGapEnd), kCampaignContinuation);
    }
    // Ranks 0 and 1 queue no promotion line; from rank 2 up the rank's name is looked up by the
    // rank itself.
    if (rec.rank > 1)
        queueCampaignLine(
            campaignText(kPromotedBefore) + tableString(kRankNames, rec.rank) + campaignText(kPromotedAfter),
            kAwardTicks);
}

void msgRecruitsCalledUp(int killed) {
    for (int i = 0; i < killed; ++i) {
        const int j = campaign::rosterActivateRecruit();
        // A negative index means no recruit was called up for this death; nothing is queued and
        // the loop goes on to the next.
        if (j < 0) continue;
        const RosterEntry* e = campaign::rosterFind(campaign::poolBase() + j);
        // A recruit whose entry has no record stays called up but is not announced.
        if (!e || !e->record) continue;
        queueCampaignLine(campaignText(kRecruitBefore) + recruitRecordName(*e->record) + campaignText(kRecruitAfter),
                          kRecruitTicks);
        queueCampaignLine(campaignText(kRecruitEnd), kCampaignContinuation);
    }
}

void msgCampaignOver() {
    queueCampaignLine(campaignText(kCampaignOverText), kCampaignOverTicks);
    queueCampaignLine(campaignText(kCampaignOverEnd), kCampaignContinuation);
}

}  // namespace mt::game::front
