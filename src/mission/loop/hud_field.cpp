// The field views' HUD: compass strip, waypoint chevron, timed text lines
// and the target marker.
#include <cstdlib>

#include "campaign/game_state.h"
#include "campaign/panels/panels.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/modern.h"
#include "mission/loop/hud.h"
#include "mission/loop/view.h"
#include "mission/world/build.h"
#include "mission/world/exedata.h"
#include "mission/world/geo.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/gfx.h"
#include "render/frame.h"
#include "render/r3dhires.h"

namespace mt::game::mission::loop {

namespace {

constexpr uint16_t kCompassLabels = 7556;  // word table: 12 labels, every 30 degrees
constexpr uint16_t kFireModeNames = 7332;  // word table: 4 fire-mode names
constexpr uint16_t kTeamKindNames = 7292;  // word table: team-kind names
constexpr uint16_t kRangeColours = 1344;   // bytes: marker colour by range band
constexpr uint16_t kHudTextDistance = 1348, kHudTextObjective = 1351, kHudTextSplitB = 1362,
                   kHudTextSquad = 1365, kHudTextTargetTeam = 1368, kHudTextCountdown = 1379,
                   kHudTextGrenadeA = 1386, kHudTextGrenadeB = 1388, kHudTextWeaponA = 1390,
                   kHudTextWeaponB = 1392, kHudTextReloading = 1395, kHudTextWeaponC = 1397,
                   kHudTextFireMode = 1399, kHudTextToolA = 1401, kHudTextToolB = 1403, kHudTextReloadA = 1414,
                   kHudTextReloadB = 1425, kHudTextReloadC = 1428, kHudTextDetail = 1430;
// This uses the same 0xFF00-plus-byte form that the target marker builds from its range colour
// byte.
constexpr uint16_t kHudWhite = 0xFF0F;

// The signed heading is shifted right by 3, then counted the other way round, with 0 staying 0.
// Example: heading 720 gives 90, then 360 - 90 = 270.
int compassValue(const Unit* pm) {
    const int d = int16_t(pm->body->heading) >> 3;
    return d == 0 ? 0 : 360 - d;
}

// Weapon types from 34 up, and item types outside 0..11, fall back to row 0.
const WeaponRow& hudWeaponRow(int type) { return weaponRow(type >= 34 ? 0 : type); }
const ItemRow& hudItemRow(int type) { return itemRow(type >= 12 || type < 0 ? 0 : type); }

void backing(int x, int y, int w, int h) { mt::render::hudBackingRect(x, y, w, h, 0); }

}  // namespace

void hudDrawCompass() {
    const Unit* pm = viewPointMan();
    const Camera* cam = ls().current;
    if (!pm || !pm->body || !cam) return;
    const int c = compassValue(pm);
    const int top = cam->viewY;
    mt::Gfx& gx = mt::gfx();
    if (hudOverScene()) backing(64, top + 5, 192, 13);
    gx.line(249, top + 16, 69, top + 16, kHudWhite);
    // The strip holds 91 positions two pixels apart, running from heading - 45 and wrapping 359 to
    // 0. Example: heading 10 puts 325 at x = 69 and 10 at x = 159.
    int n = c - 45;
    if (n < 0) n += 360;
    for (int x = 69; x <= 249; x += 2, n = n == 359 ? 0 : n + 1) {
        // Long ticks fall every 15 degrees and short ones every 5, with a mark under the line at
        // the heading. A label comes every 30 degrees from the 12-entry table.
        if (n % 15 == 0) gx.line(x, top + 14, x, top + 16, kHudWhite);
        else if (n % 5 == 0) gx.line(x, top + 15, x, top + 16, kHudWhite);
        if (n == c) gx.line(x, top + 17, x, top + 16, kHudWhite);
        if (n % 30 == 0) text(top + 6, x - 4, front::tableString(kCompassLabels, n / 30));
    }
}

void hudDrawObjectiveMarker() {
    const Unit* pm = viewPointMan();
    const Camera* cam = ls().current;
    if (!pm || !pm->body || !cam) return;
    const MissionState& m = *ms();
    const int c = compassValue(pm);
    const Vec3 at{pm->body->x, pm->body->y, pm->body->z};
    int t = -1;
    // Within 14 units of the waypoint no marker is drawn. Otherwise the bearing is reversed the
    // same way as the compass value, so the two can be compared.
    if (geoDistance(at, m.map.squadWaypoint) > 14) {
        const int b = geoBearing(&at, &m.map.squadWaypoint);
        t = b == 0 ? 0 : 360 - b;
    }
    const int top = cam->viewY;
    const bool over = hudOverScene();
    const bool firstPerson = m.viewMode == 0;
    // In first-person view one backing covers the whole marker row; in other views each drawn mark
    // gets its own small backing.
    if (firstPerson && over && t != -1) backing(64, top + 18, 192, 7);
    if (t == -1) return;
    mt::Gfx& gx = mt::gfx();
    int n = c - 45;
    if (n < 0) n += 360;
    // A waypoint inside the strip gets a chevron at its column, and that ends the draw.
    for (int x = 69; x <= 249; x += 2, n = n == 359 ? 0 : n + 1) {
        if (n != t) continue;
        if (over && !firstPerson) backing(x - 4, top + 17, 9, 6);
        gx.line(x, top + 18, x - 3, top + 21, kHudWhite);
        gx.line(x + 3, top + 21, x, top + 18, kHudWhite);
        return;
    }
    // t is lifted by 360 so it compares on the same turn as c, and an end arrow shows which way is
    // shorter. Example: c = 350, t = 10 gives tt = 370, which lies in c+1..c+179, so the right
    // arrow is drawn.
    const int tt = (c >= 180 && t < c - 180) ? t + 360 : t;
    if (tt <= c || tt > c + 179) {
        if (over && !firstPerson) backing(68, top + 16, 6, 9);
        gx.line(69, top + 20, 72, top + 17, kHudWhite);
        gx.line(72, top + 23, 69, top + 20, kHudWhite);
    } else {
        if (over && !firstPerson) backing(246, top + 16, 6, 9);
        gx.line(250, top + 20, 247, top + 17, kHudWhite);
        gx.line(247, top + 23, 250, top + 20, kHudWhite);
    }
}

void hudDrawTextLines() {
    const Unit* pm = viewPointMan();
    const Camera* cam = ls().current;
    if (!pm || !cam) return;
    const MissionState& m = *ms();
    const int32_t clock = m.clock;
    const int base = cam->viewY + cam->viewH;
    const HudTimers& h = m.hud;
    // Each line shows only while the clock is before its own end time. Rows sit 7, 14, 21 or 28
    // above the view's bottom edge, and the countdown is the remaining ticks divided by 256,
    // zero-padded to two digits.
    if (clock < h.countdownEnd) text(base - 28, 4, dsText(kHudTextCountdown) + itoaPad((h.countdownEnd - clock) >> 8, 2, '0'));
    const WeaponNode* grenade = pm->loadout ? pm->loadout->second : nullptr;
    // The grenade line also shows while grenade aiming is on, and it counts loaded rounds plus
    // magazines.
    if ((clock < h.grenadeLineUntil || m.grenadeAim) && grenade) {
        const WeaponRow& r = hudWeaponRow(grenade->type);
        text(base - 7, 4, r.name + dsText(kHudTextGrenadeA) + r.name2 + dsText(kHudTextGrenadeB) +
                              std::to_string(grenade->rounds + grenade->magazines));
    }
    const WeaponNode* w = pm->loadout ? pm->loadout->current : nullptr;
    if (clock < h.weaponLineUntil && w) {
        const WeaponRow& r = hudWeaponRow(w->type);
        int count = w->rounds;
        // For weapon type 10, fire-mode bit 8 shows 3 minus the counter; otherwise it shows the
        // counter plus rounds minus 3.
        if (w->type == 10) count = (w->fireMode & 8) ? 3 - w->counter : w->counter + w->rounds - 3;
        std::string line = r.name + dsText(kHudTextWeaponA) + r.name2 + dsText(kHudTextWeaponB) +
                           (clock < h.reloadUntil ? dsText(kHudTextReloading) : std::to_string(uint16_t(count))) +
                           dsText(kHudTextWeaponC);
        // The name comes from the highest set bit of the low four mode bits: modes 0101 names
        // entry 2.
        if (const int modes = w->fireMode & 0x0F; modes != 0) {
            int i = 3;
            while (!(modes & (1 << i))) --i;
            line += dsText(kHudTextFireMode) + front::tableString(kFireModeNames, i);
        }
        text(base - 14, 4, line);
    }
    // The tool line shares row base-14 with the weapon line, at column 204.
    if (clock < h.toolLineUntil && pm->items) {
        const ItemRow& r = hudItemRow(pm->items->type);
        text(base - 14, 204, r.name + dsText(kHudTextToolA) + r.name2 + dsText(kHudTextToolB) +
                                 std::to_string(pm->items->count));
    }
    if (clock < h.reloadUntil && w) {
        text(base - 21, 4, dsText(kHudTextReloadA) + hudWeaponRow(w->type).name + dsText(kHudTextReloadB) +
                               std::to_string(w->magazines) + dsText(kHudTextReloadC));
    }
    // The detail level is shown counting from 1.
    if (clock < g().detailShownUntil) text(base - 7, 256, dsText(kHudTextDetail) + std::to_string(g().detail + 1));
}

void hudDrawTargetInfo() {
    const Unit* pm = viewPointMan();
    const Camera* cam = ls().current;
    // Nothing is drawn during a full repaint, or when the render context's target point lies
    // outside the camera's view.
    if (!pm || !cam || ls().fullRepaint != 0) return;
    const MissionState& m = *ms();
    const auto& ctx = mt::render::renderContext();
    const int tx = ctx.targetX, ty = ctx.targetY;
    const int cx = cam->viewX, cy = cam->viewY, cw = cam->viewW, ch = cam->viewH;
    if (tx < cx || tx >= cx + cw || ty < cy || ty >= cy + ch) return;
    const Unit* unit = m.target.kind == 0 ? m.target.target : nullptr;
    const WorldObject* object = m.target.kind == 1 ? m.target.object : nullptr;
    // Kind 0 is a unit, which must have a team; kind 1 is a world object; any other kind draws
    // nothing.
    if (m.target.kind == 0 && (!unit || !unit->team)) return;
    if (m.target.kind == 1 && !object) return;
    if (m.target.kind != 0 && m.target.kind != 1) return;
    const WeaponNode* w = pm->loadout ? pm->loadout->current : nullptr;
    // Byte 0 of the table is the plain colour. With a current weapon, the byte is picked by the
    // weapon's range band for the target distance.
    const uint8_t plain = mt::exe().dgByte(kRangeColours);
    const uint8_t colour = w ? mt::exe().dgByte(uint16_t(kRangeColours + wpnRangeBand(w, m.target.distance))) : plain;
    const uint16_t cw16 = uint16_t(0xFF00 | colour);
    const bool running = pm->mover && pm->mover->moveMode == 2;
    mt::Gfx& gx = mt::gfx();
    // The diamond is skipped while running with a non-plain colour, and also when the target point
    // lies on the view's top row.
    if (!(colour != plain && running) && ty > cy) {
        gx.line(tx + 8, ty, tx, ty - 8, cw16);
        gx.line(tx, ty + 8, tx + 8, ty, cw16);
        gx.line(tx - 8, ty, tx, ty + 8, cw16);
        gx.line(tx, ty - 8, tx - 8, ty, cw16);
    }
    // Each label is drawn only if its row and column fit inside the view's margins. The distance
    // is divided by 3 and then by 4, so 120 shows as 10.
    if (cy < ty + 10 && ty + 10 < cy + ch - 8 && cx < tx - 8 && tx < cx + cw - 20)
        text(ty + 10, tx - 8, itoaPad((m.target.distance / 3) >> 2, 3, ' ') + dsText(kHudTextDistance));
    const bool rowFits = cy < ty + 16 && ty + 16 < cy + ch - 8;
    if (unit) {
        const int kind = int(unit->team->kind);
        std::string name = front::tableString(kTeamKindNames, kind);
        if (unit->team->kind == TeamType::Squad) {
            // A squad unit is named as the second split when two or more splits exist and its team
            // is the last counted team; otherwise it is named as the squad.
            const bool lastSplit = m.splitCount >= 2 && m.teamCount > 0 && unit->team == viewTeamAt(m.teamCount - 1);
            name += dsText(lastSplit ? kHudTextSplitB : kHudTextSquad);
        }
        if (modernIsSnatchTarget(unit)) name += " (target)";
        const int column = tx - (unit->team->kind == TeamType::Squad ? 20 : 16);
        if (rowFits && cx < column && column < cx + cw - 48) text(ty + 16, column, name);
    } else {
        const std::string name = modelName(object->model);
        // An object name starts twice its length, rounded down to even, to the left: a 7-character
        // name starts 12 columns left.
        const int column = tx - 2 * (int(name.size()) & ~1);
        if (rowFits && cx < column && column < cx + cw - 32) text(ty + 16, column, name);
    }
    // An objective unit gets the target-team text and an objective object gets the objective text,
    // one row further down.
    const bool objective = unit ? msnIsObjectiveTeam(unit->team) : msnIsObjectiveStructure(object);
    if (objective && cy < ty + 22 && ty + 22 < cy + ch - 8 && cx < tx - 20 && tx - 20 < cx + cw - 40)
        text(ty + 22, tx - 20, dsText(unit ? kHudTextTargetTeam : kHudTextObjective));
}

}  // namespace mt::game::mission::loop
