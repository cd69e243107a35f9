// The map's information panel: date, clock, zoom, world name, objectives
// and one line per member of the selected team.
#include <cstdlib>

#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/panels/panels.h"
#include "campaign/screens/screens.h"
#include "campaign/tables.h"
#include "mission/behaviour/records.h"
#include "mission/loop/map_state.h"
#include "mission/loop/view.h"
#include "mission/world/entity.h"
#include "mission/world/exedata.h"
#include "mission/world/state.h"
#include "platform/base/settings.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/gfx.h"

namespace mt::game::mission::loop {

namespace {

// Draws the map's information panel: the title, zoom, world name, objectives, campaign date,
// clock, and one line per member of the selected team. Every text goes through `panelText`, which
// sets `mapState().textColour` before drawing. What a member's line shows depends on the team's
// kind and the team-names toggle. Columns come from kPanelColumns.
constexpr uint16_t kPanelTitles = 7044, kPanelMonths = 7056, kPanelRankBase = 7108, kPanelPostures = 7224,
                   kPanelRoles = 7256, kPanelOrderFlags = 7278, kPanelPositions = 7316, kPanelObjectiveTypes = 7538,
                   kPanelRanks = 9502;
constexpr uint16_t kPanelClockSep = 4070, kPanelZoomBox = 4080, kPanelZoom = 4104, kPanelWorld = 4107,
                   kPanelObjective0 = 4123, kPanelHeadingPlain = 4168, kPanelHeadingNames = 4194,
                   kPanelNamePrefix = 4220;
constexpr int kPanelColumns[] = {220, 236, 244, 248, 260, 276, 292, 316};

// Pads on the left to three characters, so 7 becomes "  7". Longer numbers are left as they are.
std::string panelSpeed(int v) {
    std::string s = std::to_string(v);
    if (s.size() < 3) s.insert(s.begin(), 3 - s.size(), ' ');
    return s;
}

void panelText(int row, int column, const std::string& s, uint8_t colour) {
    mapState().textColour = colour;
    mapText(row, column, s);
}

// A dead unit is colour 7 for every kind. For kinds 0..3 the colour shows wounds. For other kinds
// it shows the first brain flag set, checked in the order fled, suppressed, engaged, alerted,
// active.
uint8_t rowColour(const Unit* u, const Team* t) {
    const Status* s = u->status;
    const int k = int(t->kind);
    if (s && (s->wounds & kWoundDead)) return 7;
    if (k <= 3) {
        if (!s) return 1;
        return s->bleeding ? 0 : s->heavyWounds > 0 ? 8 : 1;
    }
    const Brain* b = u->mind;
    if (!b) return 9;
    if (b->flags & Brain::kFled) return 2;
    if (b->flags & Brain::kSuppressed) return 10;
    if (b->flags & Brain::kEngaged) return 4;
    if (b->flags & Brain::kAlerted) return 12;
    if (b->flags & Brain::kActive) return 1;
    return 9;
}

std::string rankText(const Unit* u) {
    const int r = u->roster ? u->roster->rank : 0;
    const int q = u->record ? u->record->rankLine : 0;
    // Ranks above 7 use the base word plus the rank name. Otherwise the rank name is added only
    // when the line q is 0 or the rank is non-zero.
    if (r > 7) return mt::exe().dgString(kPanelRankBase) + front::tableString(kPanelRanks, r);
    std::string s = front::tableString(kPanelRankBase, q);
    if (q == 0 || r != 0) s += front::tableString(kPanelRanks, r);
    return s;
}

std::string lastName(const Unit* u) {
    if (!u->record) return {};
    const auto& n = u->record->lastName;
    size_t len = 0;
    while (len < n.size() && n[len]) ++len;
    return std::string(n.data(), len);
}

void memberRow(const Team* t, const Unit* u, int i, int n, int row) {
    const bool names = ls().teamNamesOn;
    const uint8_t colour = rowColour(u, t);
    const int k = int(t->kind);
    if (k >= 1 && k <= 3) {
        panelText(row, kPanelColumns[0], front::tableString(kPanelRoles, k), colour);
        panelText(row, kPanelColumns[1], std::string(1, char('1' + i)), colour);
    } else if (k >= 4) {
        // The role entry defaults to 10. A captive gives 6; order kinds 1 and 3 give 7 and 8; bit
        // 0x02 of orderFlags gives 9.
        int e = 10;
        if (u->mind && u->mind->captive) e = 6;
        else if (!t->ai) e = 10;
        else if (t->ai->orderKind == 1) e = 7;
        else if (t->ai->orderKind == 3) e = 8;
        else if (t->ai->orderFlags & 0x02) e = 9;
        panelText(row, kPanelColumns[0], front::tableString(kPanelRoles, e), colour);
        panelText(row, kPanelColumns[1], std::to_string(u->record ? u->record->tableIndex : 0), colour);
        // Only the flag bits above the low four choose the order text.
        panelText(row, kPanelColumns[2], front::tableString(kPanelOrderFlags, t->ai ? t->ai->orderFlags >> 4 : 0),
                  colour);
    } else if (!names) {
        panelText(row, kPanelColumns[0], front::tableString(kPanelPositions, n), colour);
    } else {
        panelText(row, kPanelColumns[0], dsText(kPanelNamePrefix) + rankText(u), colour);
        panelText(row, kPanelColumns[3], lastName(u), colour);
    }
    if (!names) {
        if (u->mover) {
            panelText(row, kPanelColumns[4], panelSpeed(u->mover->speed), colour);
            // A posture is shown only while wounds2 is below 5; a dead unit shows posture entry 3.
            // It shares column 3 with the last name, which is drawn only when the names toggle is
            // on.
            if (u->status && u->status->wounds2 < 5) {
                const bool dead = u->status->wounds & kWoundDead;
                panelText(row, kPanelColumns[3], front::tableString(kPanelPostures, dead ? 3 : u->mover->posture),
                          colour);
            }
        }
        if (u->body) {
            // Worked example: a heading of 800 gives 100 after the shift, then 260. A heading of 0
            // gives 360 % 360 = 0.
            const int a = std::abs(int16_t(u->body->heading) >> 3);
            panelText(row, kPanelColumns[5], std::to_string(std::abs(a - 360) % 360), colour);
        }
    }
    const uint8_t weaponColour = u->mind && (u->mind->flags & Brain::kHasContact) ? 12 : 0;
    // With names on, the second loadout entry is shown instead of the current one. Weapon types
    // above 33 fall back to row 0.
    const WeaponNode* w = u->loadout ? (names ? u->loadout->second : u->loadout->current) : nullptr;
    if (!w) return;
    panelText(row, kPanelColumns[6], weaponRow(w->type > 33 ? 0 : w->type).name, weaponColour);
    const std::string count = std::to_string(uint16_t(w->rounds));
    const bool flush = mt::enhancedPreset() && mt::settings().modern_gameplay && count.size() >= 2;
    // Flush mode right-aligns the count to character column 80: "120" starts at (80 - 3) * 4 =
    // 308. Otherwise it starts at column 316.
    panelText(row, flush ? (80 - int(count.size())) * 4 : kPanelColumns[7], count, weaponColour);
}

}  // namespace

void mapDrawClock(int x, int y, bool shadow) {
    const MissionState& m = *ms();
    mt::Gfx& gx = mt::gfx();
    // The colour comes from gx.textColor as the caller left it, so callers set it before calling.
    const uint8_t c = gx.textColor;
    const std::string sep = dsText(kPanelClockSep);
    const std::string h = front::padNumber(m.hour, 2), mi = front::padNumber(m.minute, 2),
                      se = front::padNumber(m.second, 2);
    if (shadow) {
        const bool background = gx.textBg;
        gx.textBg = false;
        gx.textColor = 0;
        // The shadow is drawn one pixel down, in colour 0, at x snapped down to a multiple of 4
        // plus 1. The text background is switched off for the shadow and then restored.
        const int col = (x & ~3) + 1;
        gx.draw4x6String(font4x6(), sep, col, y + 1);
        gx.draw4x6String(font4x6(), h, col, y + 1);
        gx.draw4x6String(font4x6(), mi, col + 12, y + 1);
        gx.draw4x6String(font4x6(), se, col + 24, y + 1);
        gx.textBg = background;
    }
    // The separator string goes first at x. The two-digit fields are then drawn over it at offsets
    // 0, 12 and 24.
    panelText(y, x, sep, c);
    panelText(y, x, h, c);
    panelText(y, x + 12, mi, c);
    panelText(y, x + 24, se, c);
}

void mapDrawInfoPanel() {
    const MissionState& m = *ms();
    mt::Gfx& gx = mt::gfx();
    panelText(1, 8, front::tableString(kPanelTitles, 0), 8);
    gx.fillRect(48, 171, 96, 7, 0xFF11);
    panelText(171, 48, dsText(kPanelZoomBox), 8);
    // Worked example: a camera height of 256000 shifts to 1000, then prints 250. A height of
    // 4096000 prints 4000.
    panelText(171, 96, dsText(kPanelZoom) + std::to_string(int16_t(ls().mapCamera.y >> 8) >> 2), 0);
    panelText(180, 8, m.worldName, 2);
    panelText(171, 8, dsText(kPanelWorld), 8);
    const uint16_t triColours[3] = {0xFF04, 0xFF0C, 0xFF0E};
    for (int k = 0; k < 3; ++k) {
        // Objectives of kind 0 are skipped. Each other one gets a triangle and its label, six rows
        // apart. Its label word is 15 entries after the previous one.
        const int t = m.objectives[size_t(k)].kind;
        if (t == 0) continue;
        const int16_t xy[] = {216, int16_t(13 + 6 * k), 220, int16_t(13 + 6 * k), 218, int16_t(11 + 6 * k)};
        gx.fillPolygon(xy, 3, triColours[k]);
        panelText(10 + 6 * k, 224, dsText(uint16_t(kPanelObjective0 + 15 * k)), 8);
        panelText(10 + 6 * k, 280, front::tableString(kPanelObjectiveTypes, t), 0);
    }
    const CampaignHeader& hdr = campaign::header();
    gx.fillRect(220, 2, 80, 7, 0xFF11);
    panelText(3, 272, std::to_string(hdr.mission + 1), 0);
    // The month comes from the campaign flow's second word, cut to three letters. The year is
    // printed as 1966 plus the campaign index.
    panelText(3, 284, front::tableString(kPanelMonths, campaign::flow(hdr.campaign, hdr.mission).word[1]).substr(0, 3),
              0);
    panelText(3, 300, std::to_string(1966 + hdr.campaign), 0);
    gx.textColor = 0;
    mapDrawClock(224, 3, false);

    const MapButton& b4 = *mapButtonRect(4);
    gx.fillRect(b4.x - 4, b4.y + 8, b4.w + 8, 3 * b4.h, 0xFF11);
    const Team* team = viewTeamAt(m.selectedTeam);
    const bool names = ls().teamNamesOn && team && team->kind == TeamType::Squad;
    panelText(b4.y + 10, b4.x - 4, dsText(names ? kPanelHeadingNames : kPanelHeadingPlain), 0);
    if (!team) return;
    int offset = 0;
    const Unit* squadLeader = viewPointMan();
    // When the point man belongs to another team, positions are numbered after the selected team's
    // member count.
    if (squadLeader && squadLeader->team != team) offset = teamMemberCount(team);
    for (int i = 0; i < kTeamMembers; ++i) {
        const Unit* u = team->members[size_t(i)];
        // Members are packed at the front, so the first empty entry ends the list.
        if (!u) break;
        memberRow(team, u, i, i + offset, b4.y + 16 + 6 * i);
    }
}

}  // namespace mt::game::mission::loop
