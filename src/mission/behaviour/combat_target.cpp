// Target choice: the AI's priority of a candidate, and the player's target
// record with its highlight.
#include <algorithm>
#include <cstdlib>

#include "mission/behaviour/combat.h"
#include "mission/behaviour/combat_internal.h"
#include "mission/world/geo.h"
#include "mission/world/world.h"
#include "mission/world/wquery.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

// Chooses targets for the AI and the player. aiTargetPriority scores a candidate for an AI viewer
// from distance, cover, craft kind, team size and a random term, with overrides for the player's
// current target and suppressed minds. tgtAcquire fills the player's TargetRec: first an object in
// a narrow cone, then a living active unit in a wider cone that is nearer than any object found.
// Only unit records carry the highlight flag, so each switch clears it from the old record first.
constexpr int kAcquireBest = 3000;
constexpr int kObjectCone = 10;  // degrees
constexpr int kObjectReach = 1200;
constexpr int kUnitCone = 16;
constexpr int kUnitReach = 1140;
constexpr int kCoverLimit = 99;
constexpr uint8_t kTargetable = 100;  // a world object's state byte the player may aim at

// Only unit records (kind 0) ever set the highlight, so only they are cleared.
void unhighlight(const TargetRec& rec) {
    if (rec.kind == 0 && rec.target && rec.target->body)
        rec.target->body->flags = uint16_t(rec.target->body->flags & ~kObjTargetHighlight);
}

void clearRecord(TargetRec& rec) {
    unhighlight(rec);
    rec.target = nullptr;
    rec.object = nullptr;
    rec.kind = -1;
}

}  // namespace

int aiTargetPriority(Unit* viewer, Unit* candidate, int cover) {
    if (!viewer || !candidate) return 0;
    const int dist = geoDistance(combat::where(*viewer), combat::where(*candidate));
    int p = 0;
    // Cover above 94 leaves the base at 0. Example: distance 300 and cover 20 give min(600 / 50 *
    // 30 + 10, 80) - 20 = 60; beyond 900 the distance term turns negative and the max holds it at
    // 0.
    if (cover <= 94) p = std::max(0, std::min((900 - dist) / 50 * 30 + 10, 80) - cover);
    const Team* mindTeam = combat::mindTeam(*candidate);
    if (mindTeam && combat::isCraftKind(mindTeam->kind)) p += 20;
    const Team* team = candidate == player() ? ms()->teams[0] : mindTeam;
    const int n = teamMemberCount(team);
    // A lone member costs 5; a team of n adds 5n - 5, so 3 members add 10.
    p += n == 1 ? -5 : 5 * n - 5;
    const int r = engine::rng().range(20);
    const Team* own = viewer->team;
    const TargetRec& rec = ms()->target;
    // A viewer whose team has fire order 1 scores the player's current unit target 127. A squad
    // with fire order 4 scores suppressed candidates 0, and any other result is clamped to 0 to
    // 126.
    if (rec.kind == 0 && rec.target == candidate && own && own->fireOrder == 1) return 127;
    if (own && own->kind == TeamType::Squad && own->fireOrder == 4 && candidate->mind &&
        (candidate->mind->flags & Brain::kSuppressed))
        return 0;
    p += r;
    return p < 0 ? 0 : p >= 128 ? 126 : p;
}

// Returns 0 for a unit, 1 when only an object was found, and -1 after clearing the record. Without
// next, an existing target is kept only if it is found again; with next, the scans pass over
// everything up to and including the current target.
int tgtAcquire(Unit* viewer, TargetRec& rec, bool next) {
    if (!viewer || !viewer->body) return -1;
    const Vec3 from = combat::where(*viewer);
    // The heading's magnitude divided by 8 is the axis geoInFov checks against.
    const int axis = std::abs(int(viewer->body->heading)) / 8;
    const bool keep = (rec.target || rec.object) && !next;
    int best = kAcquireBest;
    bool objectFound = false;

    if (ms()->objectTargeting) {
        bool skipping = next;
        for (WorldObject* o : worldObjects()) {
            // Skipping ends at the current object, so the next eligible one is taken; with no
            // object in the record every object is skipped.
            if (skipping) {
                skipping = o != rec.object;
                continue;
            }
            if (!o->body || o->cover != kTargetable) continue;
            const Vec3 at = combat::where(o->body);
            const int d = geoDistance(from, at);
            // Only the first object in the cone and in reach counts. best and objectFound are set
            // before the cover and hut checks, and the loop stops whether or not the record took
            // the object.
            if (!geoInFov(&from, kObjectCone, axis, &at) || d > kObjectReach || (keep && o != rec.object)) continue;
            best = d;
            objectFound = true;
            // Cleared so the unit pass below starts without skipping once an object was found.
            next = false;
            const int cover = wldLosCover(viewer, at);
            const bool hut = o->type == combat::kTypeHutA || o->type == combat::kTypeHutB;
            if (cover <= kCoverLimit && (!hut || d <= combat::kHutReach)) {
                unhighlight(rec);
                rec.target = nullptr;
                rec.object = o;
                rec.kind = 1;
                rec.distance = int16_t(d);
                rec.cover = int16_t(cover);
            }
            break;
        }
    }

    const Team* own = player() ? player()->team : nullptr;
    bool skipping = next;
    Unit* chosen = nullptr;
    combat::forEachTeam([&](int, const Team& team) {
        if (chosen || &team == own) return;
        // Team kinds 1 to 3 are passed over, as is the player's own team.
        if (int(team.kind) >= 1 && int(team.kind) <= 3) return;
        combat::forEachMember(team, [&](Unit& u) {
            if (chosen) return;
            if (skipping) {
                skipping = &u != rec.target;
                return;
            }
            const Vec3 at = combat::where(u);
            if (!geoInFov(&from, kUnitCone, axis, &at) || !combat::alive(u)) return;
            if (combat::hasMoverFlag(u, kMoverDisabled) || !u.mind || !(u.mind->flags & Brain::kActive)) return;
            const int d = geoDistance(from, at);
            // A unit must be nearer than any object found above, since best starts at kAcquireBest
            // otherwise.
            if (d > kUnitReach || d >= best || (keep && &u != rec.target)) return;
            const int cover = wldLosCover(viewer, at);
            if (cover > kCoverLimit) return;
            chosen = &u;
            unhighlight(rec);
            if (u.body) u.body->flags = uint16_t(u.body->flags | kObjTargetHighlight);
            rec.target = &u;
            rec.object = nullptr;
            rec.kind = 0;
            rec.distance = int16_t(d);
            rec.cover = int16_t(cover);
        });
    });
    if (chosen) return 0;
    if (objectFound) return 1;
    clearRecord(rec);
    return -1;
}

void tgtClear() { clearRecord(ms()->target); }

}  // namespace mt::game::mission
