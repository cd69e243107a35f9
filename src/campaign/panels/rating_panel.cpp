// The rating panel: a one-word verdict on the soldier's skills and nine bars.
#include <algorithm>
#include <array>

#include "campaign/campaign.h"
#include "campaign/panels/panel_texts.h"
#include "campaign/panels/panels.h"
#include "campaign/roster.h"
#include "campaign/screens/screens.h"
#include "platform/gfx/gfx.h"

namespace mt::game::front {

namespace {

constexpr uint16_t kRatingTitle = 16388;
constexpr uint16_t kVerdictText = 16420;  // before the verdict
constexpr uint16_t kVerdicts = 9700;      // words 0..3
constexpr uint16_t kSkillLabels = 9452;   // by skill number
// Skills 2 and 8 are not shown.
constexpr std::array<int, 9> kShownSkills = {0, 1, 3, 4, 5, 6, 7, 9, 10};
constexpr int kColumnStep = 99;
constexpr int kLabelDx = 42;
constexpr int kBarBase = 50;  // a skill at or below it shows a 1-pixel bar
constexpr int kBarMax = 40;
constexpr int kBarHeight = 4;
constexpr uint16_t kBarShadow = 0xFF00;
constexpr uint16_t kBarFace = 0xFF0F;
constexpr uint8_t kRatingDeadColour = 26;
constexpr uint8_t kRatingTextColour = 0;
constexpr uint8_t kRatingShadow = 15;

int verdictOf(int rating) {
    if (rating >= 90) return 3;
    if (rating < 60) return 0;
    return (rating - 50) / 10;
}

}  // namespace

void drawRatingPanel(const SeRecord& record, const RosterEntry& entry, int x, int y) {
    panel::Head head;
    head.title = kRatingTitle;
    head.rank = rankLine(record.rank, record.rankLine, false);
    head.altered = (record.bioTable & 1) != 0;
    head.name = nameLine(record);
    head.nameColour = panel::nameColour(entry, kRatingDeadColour);
    panel::drawHead(head, x, y);

    fontSelect(FontId::PropBold);
    const std::string verdict =
        panel::ds(kVerdictText) + tableString(kVerdicts, verdictOf(campaign::rosterSkillRating(entry)));
    drawTextShadow(x + 278 - textWidth(verdict), y + 27, verdict, kRatingShadow, head.nameColour);

    fontSelect(FontId::Prop);
    Gfx& g = gfx();
    for (size_t j = 0; j < kShownSkills.size(); ++j) {
        const int s = kShownSkills[j];
        const int cx = x + kColumnStep * int(j / 3);
        const int row = y + 37 + 10 * int(j % 3);
        drawTextShadow(cx + kLabelDx, row, tableString(kSkillLabels, s), kRatingShadow, kRatingTextColour);
        // Record bytes 116 + s: the skills and the bytes after them.
        const int value = record.status.personnel[size_t(s)];
        const int length = std::clamp(value - kBarBase, 1, kBarMax);
        g.fillRect(cx + 1, row + 1, length, kBarHeight, kBarShadow);
        g.fillRect(cx, row, length, kBarHeight, kBarFace);
    }
}

}  // namespace mt::game::front
