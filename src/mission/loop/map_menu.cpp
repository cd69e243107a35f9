// The map screen's buttons: the team list with its page of craft and split
// teams, and the orders menu lit by the selected team's settings.
#include <vector>

#include "campaign/common/common.h"
#include "campaign/panels/panels.h"
#include "campaign/ui/buttons.h"
#include "mission/behaviour/modern.h"
#include "mission/behaviour/services.h"
#include "mission/loop/map_state.h"
#include "mission/loop/view.h"
#include "mission/world/exedata.h"
#include "mission/world/state.h"
#include "platform/gfx/gfx.h"

namespace mt::game::mission::loop {

namespace {

// Draws the map screen's buttons: the team list, its page of later teams, and the orders menu.
// Rows and menu buttons go through `drawButton`, which uses the colour left in
// `mapState().textColour`, so each caller sets that colour first. `modernTeamPage` chooses the
// later teams shown on buttons 5..7. Focus, key selection and the list drawing all depend on it.
constexpr uint16_t kMapButtonLabels = 7134;   // word table: button labels
constexpr uint16_t kMapTeamKindNames = 7292;  // word table: team-kind names
constexpr uint16_t kMapOrdersTitle = 4055, kMapTeamSep = 4045, kMapPageSep = 4047, kMapSplitLast = 4049,
                   kMapSplitOther = 4052;
constexpr int kPhantomButton = 25;

bool mapIsCraft(TeamType k) { return k == TeamType::Boat || k == TeamType::Helo || k == TeamType::Aircraft; }

// Draws a small triangle at x 216..220 below row r. Its colour index is 37 - 6 * slot: 31 for slot
// 1 and 25 for slot 2.
void triangleAt(int r, int colourSlot) {
    const int16_t xy[] = {216, int16_t(r + 1), 220, int16_t(r + 1), 218, int16_t(r + 3)};
    mt::gfx().fillPolygon(xy, 3, uint16_t(0xFF00 | uint8_t(37 - 6 * colourSlot)));
}

// Row of team slot c on button b.
void teamRow(int b, int c, char digit, bool page) {
    const MissionState& m = *ms();
    const Team* t = viewTeamAt(c);
    if (!t) return;
    drawButton(b);
    const MapButton& btn = *mapButtonRect(b);
    // A focused, held button draws its text one pixel right and down, matching drawButton's
    // pressed look.
    const int o = ui().focus == b ? ui().held : 0;
    const int r = btn.y + o, x = btn.x + o;
    MapState& st = mapState();
    // The selected team is drawn in colour 1, VC and NVA in 12, and any other team in 9.
    st.textColour = c == m.selectedTeam ? 1 : (t->kind == TeamType::VC || t->kind == TeamType::NVA) ? 12 : 9;
    mapText(r, x + 4, std::string(1, digit));
    mapText(r, x + 8, dsText(page ? kMapPageSep : kMapTeamSep));
    std::string name = modernIsPhantomGroup(c) ? "Phantom Flight" : front::tableString(kMapTeamKindNames, int(t->kind));
    // A squad on the page gets a split suffix. kMapSplitLast is used only with two splits when c
    // is the last team.
    if (page && t->kind == TeamType::Squad)
        name += dsText(m.splitCount == 2 && m.teamCount - c == 1 ? kMapSplitLast : kMapSplitOther);
    mapText(r, x + 12, name);
    // Page rows mark craft teams. The first list marks slots 1 and 2. No mark is drawn for a team
    // whose order is 6.
    const bool marked = page ? mapIsCraft(t->kind) : (c == 1 || c == 2);
    if (marked && t->order != 6) triangleAt(r, c);
}

// Colour 0 marks the active setting and colour 8 the rest.
void litButton(int b, bool lit) {
    mapState().textColour = lit ? 0 : 8;
    drawButton(b);
}

}  // namespace

void drawButton(int i) {
    const MapButton& b = *mapButtonRect(i);
    mt::Gfx& gx = mt::gfx();
    int o = 0;
    gx.fillRect(b.x - 2, b.y - 2, b.w - 1, b.h - 1, 0xFF11);
    // A held, focused button skips the inner frame, which gives it the pressed look.
    if (i == ui().focus && ui().held) o = 1;
    else gx.rect(b.x - 1, b.y - 1, b.w - 2, b.h - 2, 0xFF0F);
    gx.rect(b.x - 2, b.y - 2, b.w - 1, b.h - 1, 0xFF07);
    std::string label = front::tableString(kMapButtonLabels, i);
    int m = b.hotKey;
    if (i == kPhantomButton && modernIsPhantomGroup(ms()->selectedTeam)) {
        label = " F-4 Phantom Strike Go";
        m = 19;
    }
    front::text4x6(b.y + o, b.x + o, label, mapState().textColour);
    // Underlines the hot-key character in the 4-pixel font: character m spans x + 4m + 4 to x + 4m
    // + 7.
    gx.line(b.x + 4 * m + 7, b.y + o + 6, b.x + 4 * m + 4, b.y + o + 6, 0xFF08);
}

// Builds the list of slots from 3 on whose kind is 3 or below, stopping at the first empty slot.
// It then takes up to three entries around the selected team.
TeamPage modernTeamPage() {
    const MissionState& m = *ms();
    std::vector<int> list;
    for (int slot = 3; slot < kTeamSlots; ++slot) {
        const Team* t = viewTeamAt(slot);
        if (!t) break;
        if (int(t->kind) <= 3) list.push_back(slot);
    }
    int a = -1;
    for (size_t k = 0; k < list.size(); ++k)
        if (list[k] == m.selectedTeam) a = int(k);
    // Worked example: with the selection absent (a = -1), the page is entries 0, 1, 2. With a = 4,
    // it is 2, 3, 4. Past index 2, the selected team is always the page's last entry.
    const int first = std::max(a - 2, 0), mm = std::max(a, 2), n = int(list.size());
    TeamPage page;
    // An empty list returns a page with a count of 0.
    if (first >= n) return page;
    page.slots[0] = list[size_t(first)];
    page.count = 1;
    if (mm - 1 < n) {
        page.slots[1] = list[size_t(mm - 1)];
        page.count = 2;
        if (mm < n) {
            page.slots[2] = list[size_t(mm)];
            page.count = 3;
        }
    }
    return page;
}

void mapDrawTeamList() {
    const MissionState& m = *ms();
    mapState().textColour = 1;
    const int sel = m.selectedTeam;
    // View mode 12 shows the list only while slot 0 is selected.
    if (m.viewMode == 12 && sel != 0) return;
    if (m.viewMode != 12 && sel > 2) {
        const Team* t = viewTeamAt(sel);
        if (!t) return;
        const bool enemy = t->kind == TeamType::VC || t->kind == TeamType::NVA;
        // Nothing is drawn for an enemy in slots 3..5 or for a non-squad team from slot 6 on.
        if ((sel <= 5 && enemy) || (sel >= 6 && t->kind != TeamType::Squad)) return;
        if (modernPhantomAvailable()) {
            const TeamPage page = modernTeamPage();
            for (int j = 0; j < page.count; ++j) teamRow(5 + j, page.slots[j], char('4' + j), true);
            return;
        }
        int j = 0;
        for (int slot = 3; slot < kTeamSlots && j < 3; ++slot) {
            const Team* u = viewTeamAt(slot);
            if (!u) break;
            if (int(u->kind) > 3) continue;
            teamRow(5 + j, slot, char('4' + j), true);
            ++j;
        }
        return;
    }
    // Slots 0..2 go on buttons 2..4 with digits '1'..'3'. An empty slot still gets a blank button.
    for (int i = 0; i < 3; ++i) {
        if (viewTeamAt(i)) teamRow(i + 2, i, char('1' + i), false);
        else drawButton(i + 2);
    }
}

void mapDrawOrdersMenu() {
    const MissionState& m = *ms();
    if (m.viewMode != 12) {
        const MapButton& b11 = *mapButtonRect(11);
        mapState().textColour = 0;
        mapText(b11.y - 8, b11.x, dsText(kMapOrdersTitle));
        if (const Team* t = viewTeamAt(m.selectedTeam)) {
            const int k = int(t->kind);
            // Kinds 0 and 4 and above get fire buttons 11..14, lit for fireOrder 0..3.
            if (k == 0 || k >= 4) {
                for (int b = 11; b <= 14; ++b) litButton(b, t->fireOrder == b - 11);
                if (m.selectedTeam == m.mainSquadTeam) {
                    for (int b = 15; b <= 18; ++b) litButton(b, t->order == b - 15);
                    for (int b = 19; b <= 22; ++b) litButton(b, t->formation == b - 19);
                } else {
                    // Buttons 31..35 stand for order values 0, 4, 1, none and 2, so button 34 is
                    // never lit. Buttons 36..38 are lit for fireOrder 6, 5 and 4.
                    const int stateFor[] = {0, 4, 1, -1, 2};
                    for (int b = 31; b <= 35; ++b) litButton(b, stateFor[b - 31] >= 0 && t->order == stateFor[b - 31]);
                    for (int b = 36; b <= 38; ++b) litButton(b, t->fireOrder == 42 - b);
                }
            } else if (modernIsPhantomGroup(m.selectedTeam)) {
                litButton(kPhantomButton, modernPhantomPhase() != 0);
            } else {
                const TeamType kind = t->kind;
                // Craft teams light their kind's button on order 5, and buttons 26, 27 and 28 on
                // orders 6, 2 and 4. Aircraft have no button 27, and only the pickup team gets
                // button 29.
                litButton(kind == TeamType::Boat ? 23 : kind == TeamType::Helo ? 24 : 25, t->order == 5);
                litButton(26, t->order == 6);
                if (kind != TeamType::Aircraft) litButton(27, t->order == 2);
                litButton(28, t->order == 4);
                if (m.selectedTeam == m.pickupTeam) litButton(29, t->order == 3);
            }
        }
    }
    // The zoom buttons 39 and 40 are drawn in every view mode, unlit.
    mapState().textColour = 8;
    drawButton(39);
    drawButton(40);
}

}  // namespace mt::game::mission::loop
