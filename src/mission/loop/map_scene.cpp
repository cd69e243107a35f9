// What the map shows inside its area: the mission's route, the split
// lines, objective and destination triangles, crosses and unit dots.
#include "campaign/common/common.h"
#include "mission/behaviour/modern.h"
#include "mission/behaviour/ordnance.h"
#include "mission/behaviour/services.h"
#include "mission/loop/map_state.h"
#include "mission/loop/view.h"
#include "mission/world/state.h"
#include "platform/gfx/gfx.h"
#include "render/project.h"

namespace mt::game::mission::loop {

namespace {

// Draws inside the map area. `mapDrawRoutes` draws the route's three segments and lines from
// split-team leaders to their split points. `mapDrawMarkers` draws objective triangles, crosses,
// destination triangles, unit dots, snatch-target rings and the squad's unit markers. World points
// are projected with `mapWorldToScreen`. Markers are drawn only when that projection reports
// success. Lines are drawn unless an end's offset saturated.
Vec3 bodyPoint(const Unit* u) { return {u->body->x, u->body->y, u->body->z}; }

// Returns the slot's first member only when it has a body, so later body reads are valid.
const Unit* splitLeader(int slot) {
    const Team* t = viewTeamAt(slot);
    const Unit* u = t ? t->members[0] : nullptr;
    return u && u->body ? u : nullptr;
}

void lineWorld(const Vec3& a, const Vec3& b, uint16_t colourWord) {
    int ax = 0, ay = 0, bx = 0, by = 0;
    mapWorldToScreen(a, ax, ay);  // drawn inside or not: the clip bounds the line
    mapWorldToScreen(b, bx, by);
    // A point whose offset overflowed lies outside any page: no line.
    if (ax == mt::render::kProjSaturated || bx == mt::render::kProjSaturated) return;
    mt::gfx().line(ax, ay, bx, by, colourWord);
}

// The apex is at (sx, sy) and the base is 2d wide, d pixels below when up is true and d pixels
// above otherwise.
void triangle(int sx, int sy, int d, bool up, uint16_t colourWord) {
    const int16_t yBase = int16_t(up ? sy + d : sy - d);
    const int16_t xy[] = {int16_t(sx - d), yBase, int16_t(sx + d), yBase, int16_t(sx), int16_t(sy)};
    mt::gfx().fillPolygon(xy, 3, colourWord);
}

// A one-pixel ring by the midpoint algorithm, clipped like every pixel.
void snatchRing(int cx, int cy, int r, uint16_t colourWord) {
    // Each step plots the eight symmetric points. err tracks whether the next pixel stays at x or
    // moves in one.
    int x = r, y = 0, err = 1 - r;
    while (x >= y) {
        const int px[] = {x, y, -y, -x, -x, -y, y, x};
        const int py[] = {y, x, x, y, -y, -x, -x, -y};
        for (size_t k = 0; k < 8; ++k) mt::gfx().pixel(cx + px[k], cy + py[k], colourWord);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

}  // namespace

void mapDrawRoutes() {
    const MissionState& m = *ms();
    // Joins route points 0..3 with three segments.
    for (int i = 0; i < 3; ++i) lineWorld(m.map.route[size_t(i)], m.map.route[size_t(i + 1)], 0x5A0F);
    const int n = m.teamCount;
    // With two splits, the last team's leader goes to splitB and the one before it to splitA. A
    // missing last leader also skips the splitA line.
    if (m.splitCount == 2) {
        const Unit* b = splitLeader(n - 1);
        if (!b) return;
        lineWorld(bodyPoint(b), m.map.splitB, 0x5A01);
        const Unit* a = splitLeader(n - 2);
        if (!a) return;
        lineWorld(bodyPoint(a), m.map.splitA, 0x5A09);
    } else if (m.splitCount == 1) {
        const Unit* a = splitLeader(n - 1);
        if (!a) return;
        lineWorld(bodyPoint(a), m.map.splitA, 0x5A09);
    }
}

void mapDrawMarkers() {
    const MissionState& m = *ms();
    const int d = mapTriangleSize(), w = mapDotRadius();
    int sx = 0, sy = 0;
    const uint8_t objectiveColours[3] = {4, 12, 14};
    for (int k = 0; k < 3; ++k) {
        const MciObjective& o = m.objectives[size_t(k)];
        if (o.kind != 0 && mapWorldToScreen(o.pos, sx, sy))
            triangle(sx, sy, d, true, uint16_t(0xFF00 | objectiveColours[k]));
    }
    if (mapWorldToScreen(m.map.squadWaypoint, sx, sy)) drawCross(sx, sy, 0xFF0F, true);
    if (mapWorldToScreen(m.map.craftTarget, sx, sy)) drawCross(sx, sy, 0xFF04, false);
    if (m.splitCount > 0 && mapWorldToScreen(m.map.splitA, sx, sy)) drawCross(sx, sy, 0xFF09, true);
    if (m.splitCount > 1 && mapWorldToScreen(m.map.splitB, sx, sy)) drawCross(sx, sy, 0xFF01, false);
    // Destination triangles are drawn for slots 1 on with kinds 1..3 that are moving on order 4 or
    // 5, or in phantom phase 1. They point down and use 37 - 6 * slot, the colour of the matching
    // team-row mark.
    for (int i = 1; i < kTeamSlots; ++i) {
        const Team* t = viewTeamAt(i);
        if (!t) break;
        const Unit* leader = t->members[0];
        if (int(t->kind) < 1 || int(t->kind) > 3 || !leader || !leader->mover) continue;
        const bool going = t->order == 4 || t->order == 5 || (modernIsPhantomGroup(i) && modernPhantomPhase() == 1);
        if (going && mapWorldToScreen(leader->mover->dest, sx, sy))
            triangle(sx, sy, d, false, uint16_t(0xFF00 | uint8_t(37 - 6 * i)));
    }
    // Markers are hidden before the squad's are placed again below, so markers of members no
    // longer placed stay hidden.
    fxMarkersHide(true);
    int marker = 0;
    for (int i = 0; i < kTeamSlots; ++i) {
        const Team* t = viewTeamAt(i);
        if (!t) break;
        for (const Unit* u : t->members) {
            if (!u) break;
            // A unit needs a body with bit 1 of its flags set and a successful projection to get a
            // dot.
            if (!u->body || !(u->body->flags & 1) || !mapWorldToScreen(bodyPoint(u), sx, sy)) continue;
            const bool enemy = t->kind == TeamType::VC || t->kind == TeamType::NVA;
            int colour = -1;
            // Enemies are dotted only when they are the current target (target kind 0) or their
            // team is selected. Squads are dotted in colour 1. Other kinds get no dot.
            if (m.target.kind == 0 && m.target.target == u && enemy) colour = 4;
            else if (enemy) colour = i == m.selectedTeam ? 4 : -1;
            else if (t->kind == TeamType::Squad) colour = 1;
            if (colour < 0) continue;
            mt::gfx().fillCircle(sx, sy, w, uint16_t(0xFF00 | colour));
            if (enemy && modernIsSnatchTarget(u)) {
                snatchRing(sx, sy, w + 3, 0xFF0C);
                front::text4x6(sy - 3, sx + w + 5, "!", 12);
            }
            if (t->kind == TeamType::Squad && (!u->status || !(u->status->wounds & kWoundDead)))
                fxPlaceUnitMarker(u, marker++);  // past the pool's four nothing is placed
        }
    }
}

}  // namespace mt::game::mission::loop
