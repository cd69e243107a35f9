// The campaign record panel and the leader's ribbons.
#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/panels/panel_texts.h"
#include "campaign/panels/panels.h"
#include "campaign/screens/screens.h"
#include "campaign/tables.h"

namespace mt::game::front {

namespace {

constexpr uint16_t kCampaignTitle = 16724;
constexpr uint16_t kMissionText = 16761;  // after the mission's number
constexpr uint16_t kYearText = 16763;     // before the year
constexpr uint16_t kStatusLabel = 16766;
constexpr uint16_t kStatusTable = 9570;  // 0 serving, 1 campaign over, 2 killed
constexpr uint16_t kStepLabel = 16774;
constexpr uint16_t kMissionsLabel = 16781;
constexpr uint16_t kWinsLabel = 16791;
constexpr uint16_t kScoreLabel = 16802;
constexpr uint16_t kBestLabel = 16815;
constexpr uint16_t kMissionNames = 7056;  // by word 1 of the mission's flow record
constexpr int kFirstYear = 1966;
// A soldier's step is his mission count divided by six, capped at four: 15 missions show 2, 30
// missions would give 5 and show 4.
constexpr int kMissionsPerStep = 6;
constexpr int kMostSteps = 4;
constexpr uint8_t kCampaignDeadColour = 24;
constexpr uint8_t kCampaignTextColour = 0;
constexpr uint8_t kCampaignShadow = 15;
// Up to 16 ribbons are drawn, four to a row, one for each of the seven low award bits set in each
// mission-log record.
constexpr int kMaxRibbons = 16;
constexpr int kRibbonsPerRow = 4;
constexpr int kAwardBits = 7;

void campaignText(int x, int y, const std::string& s) { drawTextShadow(x, y, s, kCampaignShadow, kCampaignTextColour); }

// A little-endian word at byte `at` of a sprite frame, or 0 when the frame is too short.
// drawRibbons takes word 0 as the horizontal step and word 2 as the vertical one.
int frameWord(std::span<const uint8_t> frame, size_t at) {
    return frame.size() >= at + 2 ? frame[at] | frame[at + 1] << 8 : 0;
}

}  // namespace

void drawCampaignPanel(const RosterEntry& entry, int portrait, SpriteSet& medals, int x, int y) {
    // An entry without a record reads this all-zero one, so the rank and name lines still have
    // fields to read.
    static const SeRecord kNoRecord{};
    const SeRecord& record = entry.record ? *entry.record : kNoRecord;
    const CampaignHeader& h = campaign::header();
    const bool over = h.mission == kCampaignOver;
    const bool killed = (entry.status & kWoundDead) != 0;

    panel::Head head;
    head.title = kCampaignTitle;
    head.rank = rankLine(entry.rank, record.rankLine, true);
    // The absolute value makes a negative slot number set the same bit 2 as its positive one.
    head.altered = (std::abs(portrait) & 4) != 0;
    head.name = nameLine(record);
    head.nameColour = panel::nameColour(entry, kCampaignDeadColour);
    panel::drawHead(head, x, y);

    fontSelect(FontId::Prop);
    // The mission line appears only while the campaign runs, and it is right-aligned to end at x +
    // 283. For mission index 2 of campaign 2 it starts with "3" and ends with the year 1968,
    // padded to four digits.
    if (!over) {
        const int name = campaign::flow(h.campaign, h.mission).word[campaign::FlowRecord::kText];
        const std::string line = std::to_string(h.mission + 1) + panel::ds(kMissionText) +
                                 tableString(kMissionNames, name) + panel::ds(kYearText) +
                                 padNumber(kFirstYear + h.campaign, 4);
        campaignText(x + 283 - textWidth(line), y + 17, line);
    }

    campaignText(x, y + 37, panel::ds(kStatusLabel));
    // A killed soldier shows entry 2 even when the campaign is also over.
    campaignText(x + 56, y + 37, tableString(kStatusTable, killed ? 2 : over ? 1 : 0));
    campaignText(x + 94, y + 37, panel::ds(kStepLabel));
    campaignText(x + 146, y + 37, std::to_string(std::min(entry.missions / kMissionsPerStep, kMostSteps)));

    campaignText(x, y + 47, panel::ds(kMissionsLabel));
    campaignText(x + 56, y + 47, std::to_string(entry.missions));
    // The win count and the best score appear only once the soldier has flown at least one
    // mission.
    if (entry.missions != 0) {
        campaignText(x + 94, y + 47, panel::ds(kWinsLabel));
        campaignText(x + 146, y + 47, std::to_string(entry.wins));
    }

    campaignText(x, y + 57, panel::ds(kScoreLabel));
    // The score is shown as an unsigned 16-bit value.
    campaignText(x + 56, y + 57, std::to_string(uint16_t(h.score)));
    if (entry.missions != 0) {
        campaignText(x + 94, y + 57, panel::ds(kBestLabel));
        campaignText(x + 146, y + 57, std::to_string(uint16_t(h.bestScore)));
    }

    drawRibbons(medals, x + 172, y + 29);
}

void drawRibbons(SpriteSet& medals, int x0, int y0) {
    const CampaignHeader& h = campaign::header();
    const RosterEntry* leader = campaign::rosterFind(h.leaderId);
    // With no leader in the roster, or a leader with no missions, no ribbons are drawn.
    if (!leader || leader->missions == 0) return;
    // Only logged missions are read: the count is capped by both the leader's missions and the
    // log's size.
    const int records = std::min<int>(leader->missions, CampaignHeader::kLogRecords);
    int drawn = 0;
    int x = x0, y = y0;
    for (int r = 0; r < records; ++r) {
        const uint16_t awards = h.missionLog[size_t(r)].awards;
        for (int bit = 0; bit < kAwardBits; ++bit) {
            if (!(awards & (1u << bit))) continue;
            // The limit is checked before drawing, so the 17th award and any after it are dropped.
            if (drawn == kMaxRibbons) return;
            const auto frame = medals.frame(0, bit);
            drawSprite(frame, x, y);
            // After ribbons 1 to 3 of a row, x moves by the frame's word 0 plus 1. After the
            // fourth, x returns to x0 and y drops by word 2 plus 2.
            if (++drawn % kRibbonsPerRow != 0) {
                x += frameWord(frame, 0) + 1;
            } else {
                x = x0;
                y += frameWord(frame, 2) + 2;
            }
        }
    }
}

}  // namespace mt::game::front
