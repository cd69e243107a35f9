// The panels' texts: word tables, the rank and name lines, and the head the
// three panels share.
#include "campaign/panels/panel_texts.h"

#include <cstring>

#include "campaign/campaign.h"
#include "campaign/campaign_file.h"
#include "campaign/panels/panels.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "platform/files/exeimage.h"

namespace mt::game::front {

namespace {

constexpr uint16_t kRankLineTable = 7082;  // by record byte 94; entry 0 for high ranks
constexpr uint16_t kRankNames = 9478;      // by rank
constexpr uint16_t kAfterRankText = 16300;
constexpr int kHighRank = 4;  // above it the rank line takes entry 0
constexpr size_t kAlteredChar = 10;
constexpr size_t kFirstNameWidth = 12;
constexpr size_t kLastNameWidth = 20;
constexpr uint8_t kTitleColour = 15;
constexpr uint8_t kTitleShadow = 0;
constexpr uint8_t kLineTextColour = 0;
constexpr uint8_t kNameShadow = 15;
constexpr uint8_t kAfterRankShadow = 15;

}  // namespace

// The word sits at table + 2i, wrapped to 16 bits: for table 9478 and i = 3 it is read at 9484.
std::string tableString(uint16_t table, int i) {
    const auto word = exe().dgTable(uint16_t(table + 2u * unsigned(i)), 2);
    if (word.empty()) return {};
    return exe().dgString(uint16_t(word[0] | word[1] << 8));
}

std::string rankLine(int rank, int kind, bool spaced) {
    // Ranks above 4 ignore `kind` and `spaced`: entry 0 of the rank-line table, then the rank's
    // name.
    if (rank > kHighRank) return tableString(kRankLineTable, 0) + tableString(kRankNames, rank);
    std::string line;
    // A nonzero kind picks its own rank-line entry and two spaces. Kind 0 uses rank name 0, spaced
    // only on request.
    if (kind != 0)
        line = tableString(kRankLineTable, kind) + "  ";
    else
        line = tableString(kRankNames, 0) + (spaced ? "  " : "");
    // Only ranks 2 to 4 reach here with their name added: rank 1 with kind 0 and no spacing gives
    // rank name 0 alone.
    if (rank > 1) line += tableString(kRankNames, rank);
    return line;
}

std::string nameLine(const SeRecord& record) {
    std::string line = panel::field(record.firstName.data(), kFirstNameWidth) + "  ";
    const std::string campaign = campaignName(campaign::header());
    if (!campaign.empty()) line += "'" + campaign + "'  ";
    return line + panel::field(record.lastName.data(), kLastNameWidth);
}

namespace panel {

std::string ds(uint16_t offset) { return exe().dgString(offset); }

std::string field(const char* chars, size_t width) {
    // The search is bounded by `width`, so a field with no NUL yields exactly `width` characters
    // and nothing past it is read.
    const void* nul = std::memchr(chars, 0, width);
    return std::string(chars, nul ? static_cast<const char*>(nul) : chars + width);
}

uint8_t nameColour(const RosterEntry& entry, uint8_t dead) {
    const bool killed = (entry.status & kWoundDead) != 0;
    // A living soldier in a running campaign is drawn in colour 0.
    return killed || campaign::header().mission == kCampaignOver ? dead : 0;
}

void drawHead(const Head& head, int x, int y) {
    // The panel's frame starts 8 pixels left of the text origin.
    uiDrawTextPanel("", x - 8, y, 292, 68);
    fontSelect(FontId::PropBold);
    drawTextShadow(x, y + 2, ds(head.title), kTitleShadow, kTitleColour);
    fontSelect(FontId::Prop);
    // The rank is measured in the Prop font it is drawn in, so the text after it starts 8 pixels
    // beyond its end.
    const int w = textWidth(head.rank);
    drawTextShadow(x, y + 17, head.rank, head.rankShadow, kLineTextColour);
    std::string after = ds(kAfterRankText);
    // Only a copy of the text is raised, and only when it has more than 10 characters.
    if (head.altered && after.size() > kAlteredChar) after[kAlteredChar] = char(uint8_t(after[kAlteredChar]) + 1);
    drawTextShadow(x + w + 8, y + 17, after, kAfterRankShadow, kLineTextColour);
    // PropBold is still selected when drawHead returns, so a caller must pick its own font.
    fontSelect(FontId::PropBold);
    drawTextShadow(x, y + 27, head.name, kNameShadow, head.nameColour);
}

}  // namespace panel

}  // namespace mt::game::front
