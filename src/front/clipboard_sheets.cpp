// The briefing's two clipboard sheets as lines: the patrol order (where,
// when, the objectives, the craft, the region and the enemy's strength) and
// the marching order (the four members with title, rating, load and kit).
// The marching order weighs each member again every time it is built.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_file.h"
#include "campaign/common/common.h"
#include "campaign/game_state.h"
#include "campaign/loadout.h"
#include "campaign/panels/panels.h"
#include "campaign/roster.h"
#include "campaign/screens/screens.h"
#include "campaign/tables.h"
#include "campaign/ui/buttons.h"
#include "front/briefing_state.h"
#include "platform/files/exeimage.h"

namespace mt::game::front {
namespace {

// Palette indices: kSheetInk with the two shadows for embossed text, kSheetSelected for the field
// being edited, black and grey for the tiny text.
constexpr uint8_t kSheetInk = 28;
constexpr uint8_t kSheetShadow = 15;
constexpr uint8_t kSheetShadow2 = 18;
constexpr uint8_t kSheetSelected = 4;
constexpr uint8_t kSheetBlack = 0;
constexpr uint8_t kSheetGrey = 8;

// Word tables read through tableString, each indexed as its call shows: by team type, objective
// kind, region, strength index, operation, rank, member or verdict.
constexpr uint16_t kSheetTeamTypes = 7292;
constexpr uint16_t kSheetObjectiveNames = 7538;
constexpr uint16_t kSheetRegionNames = 9654;
constexpr uint16_t kSheetRegionNotes = 9644;
constexpr uint16_t kSheetStrength = 9586;
constexpr uint16_t kSheetOperationNames = 7056;
constexpr uint16_t kSheetRankLines = 7108;  // by record byte 94
constexpr uint16_t kSheetRanks = 9502;
constexpr uint16_t kSheetRoles = 7308;
constexpr uint16_t kSheetVerdicts = 9700;
constexpr uint16_t kSheetLoadLevels = 9578;
// The year shown is this plus the campaign number: campaign 2 shows 1968.
constexpr int kSheetFirstYear = 1966;
constexpr int kSheetRowStep = 14;
constexpr int kSheetMemberStep = 44;
constexpr int kSheetLeftX = 40, kSheetRightX = 164;

std::string sheetText(uint16_t offset) { return exe().dgString(offset); }

// A record's NUL-padded name field as text.
template <size_t N>
std::string sheetField(const std::array<char, N>& field) {
    // With no NUL the whole array becomes the text.
    return std::string(field.begin(), std::find(field.begin(), field.end(), '\0'));
}

// Shadow colours default to 0 for the inks that do not use them.
SheetLine sheetLine(int x, int y, SheetInk ink, uint8_t colour, std::string text, uint8_t shadow = 0,
                    uint8_t shadow2 = 0) {
    SheetLine l;
    l.x = x;
    l.y = y;
    l.ink = ink;
    l.colour = colour;
    l.shadow = shadow;
    l.shadow2 = shadow2;
    l.text = std::move(text);
    return l;
}

SheetLine sheetEmboss(int x, int y, std::string text) {
    // Emboss passes both shadow colours; sheetShadow passes only the first.
    return sheetLine(x, y, SheetInk::Emboss, kSheetInk, std::move(text), kSheetShadow, kSheetShadow2);
}

SheetLine sheetShadow(int x, int y, std::string text, uint8_t colour = kSheetInk) {
    return sheetLine(x, y, SheetInk::Shadow, colour, std::move(text), kSheetShadow);
}

// ---- marching order ----

const RosterEntry kNoEntry{};
// Zero-valued entry and record read when a member's soldier is not in the roster or has no record,
// so the title and verdict still have fields to read.
const SeRecord kNoSe{};

// Ratings 60..69 give 1, 70..79 give 2, and 80 and up give 3, since (80 - 50) / 10 is already 3;
// below 60 gives 0. A rating of 75 gives 2.
int sheetVerdict(int rating) {
    if (rating > 89) return 3;
    if (rating < 60) return 0;
    return (rating - 50) / 10;
}

// The title line: rank and name, for the leader with the campaign's name
// (or in practice the record's leader name) between.
std::string sheetTitle(int m, const RosterEntry& e, const SeRecord& r) {
    const int rank = e.rank;
    const int code = r.rankLine;
    // Ranks below 8 take the rank line chosen by the record's code, higher ranks entry 0; a code
    // of 0 with rank 4 or lower uses the first rank name instead.
    std::string a = tableString(kSheetRankLines, rank < 8 ? code : 0);
    if (code == 0 && rank <= 4) a = tableString(kSheetRanks, 0);
    if (rank >= 2) a += tableString(kSheetRanks, rank);
    std::string l;
    // Only member 0 gets the middle part: in practice the record's leader name, otherwise the
    // campaign's name when it is not empty.
    if (m == 0) {
        if (g().mode == GameMode::Practice)
            l = sheetText(16104) + sheetField(r.leaderName) + sheetText(16107);
        else if (const std::string name = campaignName(campaign::header()); !name.empty())
            l = sheetText(16104) + name + sheetText(16107);
    }
    return a + sheetText(16101) + sheetField(r.firstName) + l + sheetText(16109) + sheetField(r.lastName);
}

int sheetLoadLevel(const SeRecord& r, int w) {
    // Example: strength A 40 and strength B 20 give a capacity of 40; a weight of 25 exceeds half
    // of it (20) but not all, so the level is 2.
    const int cap = r.status.personnel[Status::kStrengthA] / 2 + r.status.personnel[Status::kStrengthB];
    if (cap < w) return 3;
    if (cap / 2 < w) return 2;
    if (cap / 4 < w) return 1;
    return 0;
}

void sheetWeapon(std::vector<SheetLine>& out, int m, int slot, int x, int y, int field) {
    const LoadoutEntry& e = campaign::loadout().members[size_t(m)];
    // The same numbering briefingHotspotAction uses: 12m + 2 + slot for the weapon, 12m + 6 + slot
    // for its reload count; either one selects the slot.
    const bool selected = field == 12 * m + 2 + slot || field == 12 * m + 6 + slot;
    const int id = e.weapons[size_t(slot)];
    // An empty slot (-1) gets one line, coloured selected when its field is chosen.
    if (id == -1) {
        out.push_back(sheetLine(x, y, SheetInk::Tiny, selected ? kSheetSelected : kSheetBlack,
                                sheetText(16038) + sheetText(16057) + sheetText(16056)));
        return;
    }
    const campaign::WeaponInfo& w = campaign::loadoutWeapon(m, slot);
    out.push_back(sheetLine(x, y, SheetInk::Tiny, kSheetBlack, w.name));
    // Rounds are the weapon's reload rule times its magazines, taken as 16 bits: 30 rounds by 3
    // magazines shows 90.
    const int rounds = uint16_t(w.stat[campaign::WeaponInfo::kReloadRule] * e.magazines[size_t(slot)]);
    out.push_back(sheetLine(x, y, SheetInk::Tiny, selected ? kSheetSelected : kSheetGrey,
                            sheetText(16026) + sheetText(16032) + w.description + sheetText(16057) +
                                sheetText(16034) + std::to_string(rounds) + sheetText(16036)));
}

void sheetTool(std::vector<SheetLine>& out, int m, int slot, int x, int y, int field) {
    const LoadoutEntry& e = campaign::loadout().members[size_t(m)];
    // A tool's field is 12m + 10 + slot, as marchTool sets it.
    const bool selected = field == 12 * m + 10 + slot;
    const int id = e.items[size_t(slot)];
    if (id == -1) {
        out.push_back(sheetLine(x, y, SheetInk::Tiny, selected ? kSheetSelected : kSheetBlack, sheetText(16067)));
        return;
    }
    const campaign::ToolInfo& t = campaign::tool(id);
    out.push_back(sheetLine(x, y, SheetInk::Tiny, kSheetBlack, t.name));
    out.push_back(sheetLine(x, y, SheetInk::Tiny, selected ? kSheetSelected : kSheetGrey,
                            sheetText(16059) + sheetText(16065) + t.description));
}

}  // namespace

std::vector<SheetLine> patrolOrderLines() {
    const campaign::MissionInfo& info = campaign::mci();
    const CampaignHeader& h = campaign::header();
    const std::string& area = briefingState().area;
    std::vector<SheetLine> out;
    out.push_back(sheetLine(120, 4, SheetInk::TitleTab, 0, sheetText(15825)));
    out.push_back(sheetEmboss(36, 20, area));
    out.push_back(sheetEmboss(36, 34, sheetText(15841)));
    // Hour and minute are padded to two digits and drawn as separate lines at x 98 and 114.
    out.push_back(sheetEmboss(98, 34, padNumber(tod::hour(), 2) + sheetText(15853)));
    out.push_back(sheetEmboss(114, 34, padNumber(tod::minute(), 2)));
    // The mission number is shown from 1.
    out.push_back(sheetEmboss(162, 34, std::to_string(h.mission + 1)));
    const int operation = campaign::flow(h.campaign, h.mission).word[campaign::FlowRecord::kText];
    // The operation comes from the flow record's text word, and only its first three characters
    // are drawn.
    out.push_back(sheetEmboss(178, 34, tableString(kSheetOperationNames, operation).substr(0, 3)));
    out.push_back(sheetEmboss(206, 34, std::to_string(kSheetFirstYear + h.campaign)));

    int y = 48;
    // Each row draws its label at x 36 and its value at valueX, then moves down 14 pixels; the
    // first row stands at y 48.
    auto row = [&](uint16_t label, std::string value, int valueX = 162) {
        out.push_back(sheetShadow(36, y, sheetText(label)));
        out.push_back(sheetShadow(valueX, y, std::move(value)));
        y += kSheetRowStep;
    };
    const auto& obj = info.objectives;
    // The first objective is always listed; the second and third only when their kind is not 0.
    row(15855, tableString(kSheetObjectiveNames, obj[0].kind));
    if (obj[1].kind != 0) row(15872, tableString(kSheetObjectiveNames, obj[1].kind));
    if (obj[2].kind != 0) row(15890, tableString(kSheetObjectiveNames, obj[2].kind));
    row(15907, tableString(kSheetTeamTypes, insertionTeamType()));
    row(15923, tableString(kSheetTeamTypes, extractionTeamType()));
    row(15940, tableString(kSheetTeamTypes, fireSupportTeamType()));
    // A break-contact row needs both a break-contact kind and a team type other than -1.
    if (info.breakContactKind != 0) {
        const int type = breakContactTeamType();
        if (type != -1) row(15959, tableString(kSheetTeamTypes, type));
    }
    const int region = areaRegion(info.area);
    row(15979, tableString(kSheetRegionNames, region));
    row(15988, sheetText(15994));
    row(15998, tableString(kSheetRegionNotes, region));
    // The strength value stands at x 156, left of the other values.
    row(16007, tableString(kSheetStrength, briefingStrengthIndex()), 156);
    return out;
}

std::vector<SheetLine> marchingOrderLines() {
    const int field = briefingState().editField;
    std::vector<SheetLine> out;
    out.push_back(sheetLine(112, 4, SheetInk::TitleTab, 0, sheetText(16083)));
    for (int m = 0; m < 4; ++m) {
        // Member m's baseline is 55 + 44m: the title 37 above, rating and load 24 above, weapons
        // 16 and 8 above, tools on it. Member 1 has its baseline at 99 and its title at 62.
        const int y = 55 + kSheetMemberStep * m;
        // The id is looked up as a byte, so an empty member's -1 is looked up as 255.
        RosterEntry* found = campaign::rosterFind(uint8_t(campaign::loadout().members[size_t(m)].soldierId));
        const RosterEntry& e = found ? *found : kNoEntry;
        const SeRecord& r = found && found->record ? *found->record : kNoSe;
        // The title turns the selected colour when the member's soldier field (12m) is the one
        // being edited.
        out.push_back(sheetShadow(40, y - 37, sheetTitle(m, e, r), field == 12 * m ? kSheetSelected : kSheetInk));
        out.push_back(sheetLine(40, y - 24, SheetInk::Tiny, kSheetBlack, tableString(kSheetRoles, m)));
        out.push_back(sheetLine(116, y - 24, SheetInk::Tiny, kSheetGrey,
                                sheetText(16111) + tableString(kSheetVerdicts, sheetVerdict(campaign::rosterSkillRating(e)))));
        // Only a real record is weighed: the zero stand-in is shared and stays zero.
        int load = 0;
        if (found && found->record) {
            found->record->status.load = 0;
            load = int16_t(campaign::loadoutComputeWeight(m));
        }
        // The load is shown in tenths: 237 shows 23, and the level word is added only when
        // something was weighed.
        const int w = load / 10;
        std::string text = sheetText(16116) + std::to_string(w) + sheetText(16122) + sheetText(16127);
        if (load > 0) text += tableString(kSheetLoadLevels, sheetLoadLevel(r, w));
        out.push_back(sheetLine(164, y - 24, SheetInk::Tiny, kSheetBlack, std::move(text)));
        // Weapon slots 0 and 1 share a row, as do 2 and 3, left at x 40 and right at x 164; the
        // tools take the row below.
        sheetWeapon(out, m, 0, kSheetLeftX, y - 16, field);
        sheetWeapon(out, m, 1, kSheetRightX, y - 16, field);
        sheetWeapon(out, m, 2, kSheetLeftX, y - 8, field);
        sheetWeapon(out, m, 3, kSheetRightX, y - 8, field);
        sheetTool(out, m, 0, kSheetLeftX, y, field);
        sheetTool(out, m, 1, kSheetRightX, y, field);
    }
    return out;
}

void drawSheet(const std::vector<SheetLine>& lines) {
    for (const SheetLine& l : lines) {
        switch (l.ink) {
            case SheetInk::Emboss:
                // The Memo font is selected again for each embossed or shadowed line, so lines in
                // any order draw with it.
                fontSelect(FontId::Memo);
                drawTextEmboss(l.x, l.y, l.text, l.colour, l.shadow, l.shadow2);
                break;
            case SheetInk::Shadow:
                fontSelect(FontId::Memo);
                // drawTextShadow takes the shadow colour before the text colour, the reverse of
                // sheetLine.
                drawTextShadow(l.x, l.y, l.text, l.shadow, l.colour);
                break;
            // text4x6 takes y before x; title tabs use only the text and position.
            case SheetInk::Tiny: text4x6(l.y, l.x, l.text, l.colour); break;
            case SheetInk::TitleTab: uiDrawTitleTab(l.text, l.x, l.y); break;
        }
    }
}

}  // namespace mt::game::front
