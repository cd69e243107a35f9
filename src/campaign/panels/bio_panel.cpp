// The biography panel: personal data, the portrait and the favourite weapon.
#include <string>

#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/panels/panel_texts.h"
#include "campaign/panels/panels.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "platform/files/exeimage.h"

namespace mt::game::front {

namespace {

constexpr uint16_t kBioTitle = 16287;
constexpr uint16_t kShownNumberText = 16322;  // after record byte 95 + the campaign number
constexpr uint16_t kNumber90Text = 16333;
constexpr uint16_t kNumber91Text = 16338;
constexpr uint16_t kNumber92Text = 16342;
constexpr uint16_t kTableText = 16347;  // before word 93 of the table at 9420
constexpr uint16_t kWeaponLabel = 16360;
constexpr uint16_t kWeaponJoin = 16373;  // between the weapon's name and description
constexpr uint16_t kIndexLabel = 16375;  // before word 98 of the table at 9526
constexpr uint16_t kBioTable = 9420;     // by record byte 93
constexpr uint16_t kIndexTable = 9526;   // by record byte 98
// The weapon table's records: a word naming the weapon's name, the next its description.
constexpr uint16_t kWeaponNameWords = 0x48FE;
constexpr uint16_t kWeaponDescriptionWords = 0x4900;
constexpr int kWeaponRecord = 34;
constexpr size_t kBioTextWidth = 32;
constexpr uint8_t kBioDeadColour = 26;
constexpr uint8_t kBioTextColour = 0;
constexpr uint8_t kBioShadow = 16;

// The text a weapon record's word names; the weapon number comes from a
// save file, so the word's offset is 16-bit arithmetic through the checked reader.
std::string weaponText(uint16_t words, int w) {
    const auto word = exe().dgTable(uint16_t(words + unsigned(kWeaponRecord) * unsigned(w)), 2);
    return word.empty() ? std::string() : exe().dgString(uint16_t(word[0] | word[1] << 8));
}

void bioText(int x, int y, const std::string& s) { drawTextShadow(x, y, s, kBioShadow, kBioTextColour); }

}  // namespace

void drawBioPanel(const SeRecord& record, const RosterEntry& entry, SpriteSet& portraits, int portrait, int x, int y) {
    const CampaignHeader& h = campaign::header();
    panel::Head head;
    head.title = kBioTitle;
    head.rank = rankLine(record.rank, record.rankLine, false);
    head.rankShadow = kBioShadow;
    head.altered = (record.bioTable & 1) != 0;
    head.name = nameLine(record);
    head.nameColour = panel::nameColour(entry, kBioDeadColour);
    panel::drawHead(head, x, y);

    uiDrawTextPanel(nullptr, x + 244, y + 3, 36, 33);  // selects prop
    drawSprite(portraits.frame(h.campaign >> 1, ((portrait % 8) + 8) % 8), x + 242, y + 2);

    bioText(x, y + 37, std::to_string(record.shownNumber + h.campaign) + panel::ds(kShownNumberText));
    bioText(x + 168, y + 37, std::to_string(record.bioNumbers[0]) + panel::ds(kNumber90Text));
    bioText(x + 188, y + 37, std::to_string(record.bioNumbers[1]) + panel::ds(kNumber91Text));
    bioText(x + 208, y + 37, std::to_string(record.bioNumbers[2]) + panel::ds(kNumber92Text));

    bioText(x, y + 47, panel::field(record.bioText.data(), kBioTextWidth));
    bioText(x + 168, y + 47, panel::ds(kTableText) + tableString(kBioTable, record.bioTable));

    const int weapon = h.preferredWeapons[0];
    bioText(x, y + 57, panel::ds(kWeaponLabel));
    bioText(x + 60, y + 57,
         weaponText(kWeaponNameWords, weapon) + panel::ds(kWeaponJoin) + weaponText(kWeaponDescriptionWords, weapon));
    bioText(x + 168, y + 57, panel::ds(kIndexLabel));
    bioText(x + 220, y + 57, tableString(kIndexTable, record.tableIndex));
}

}  // namespace mt::game::front
