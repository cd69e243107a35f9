// The extraction pick-up, the craft engine sounds and the ambient flyers.
#include "mission/behaviour/casualty.h"
#include "mission/behaviour/craft.h"
#include "mission/behaviour/modern.h"
#include "mission/behaviour/services.h"
#include "mission/behaviour/sim.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/sfx.h"
#include "mission/world/state.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

constexpr int kPickupReach = 41;        // distance units from the point man
constexpr int kPickupHeight = 15359;    // world units above him
constexpr int kBoardingReach = 59;      // a healthy member boards this near the craft
constexpr int kHighFlyer = 76799;       // world units: above it a flyer crosses the sky
constexpr int kHighFlyerRange = 30000;  // distance units from the viewer
constexpr int kLowFlyerRange = 900;

// One pointer kept for the whole run. The Vec3 it points to is not copied, so it must stay valid
// while it is set.
const Vec3*& viewerPos() {
    static const Vec3* viewer = nullptr;
    return viewer;
}

Vec3 bodyAt(const Unit& u) { return {u.body->x, u.body->y, u.body->z}; }
void moveBody(Unit& u, const Obj3D& to) {
    u.body->x = to.x;
    u.body->y = to.y;
    u.body->z = to.z;
}

// A unit with the dead wound bit, or with medStatus 2, counts as a casualty and boards at any
// distance.
bool isCasualty(const Unit& u) {
    if (!u.status) return false;
    return (u.status->wounds & kWoundDead) || medStatus(u.status) == 2;
}

// The leader (place 0) keeps his body where it is unless already flagged aboard; every other
// member is moved onto the craft. Each is then flagged aboard, stopped and hidden.
void boardUnit(Unit& u, int k, const Unit& craft) {
    if (!u.body || !u.mover) return;
    if (k != 0 || (u.mover->flags & kMoverAboard)) moveBody(u, *craft.body);
    u.mover->flags |= kMoverAboard;
    evtSetMoveMode(&u, 0);
    unitHideChain(&u);
}

// Everyone of the squad and the friendly teams near the craft, and every
// casualty, goes aboard.
void boardCraft(const Unit& craft) {
    // Only squad and friendly teams board; the scan ends at the first empty team slot.
    MissionState& s = *ms();
    const Vec3 at = bodyAt(craft);
    for (int slot = 0; slot < kTeamSlots; ++slot) {
        Team* team = s.teams[size_t(slot)];
        if (!team) break;
        if (team->kind != TeamType::Squad && team->kind != TeamType::Friendly) continue;
        // The member list is read afresh: the rejoin below merges the split
        // groups into slot 0's list.
        for (int k = 0; k < kTeamMembers; ++k) {
            Unit* u = team->members[size_t(k)];
            if (!u) break;
            if (!u->body) continue;
            if (!isCasualty(*u) && geoDistance(bodyAt(*u), at) > kBoardingReach) continue;
            // When the squad leader boards, the split groups rejoin and the order is cleared.
            if (slot == 0 && k == 0) {
                entTeamRejoin();
                team->order = -1;
            }
            boardUnit(*u, k, craft);
        }
        // Formation and order are cleared on each squad or friendly team scanned, whether or not
        // anyone in it boarded.
        team->formation = 0;
        team->order = -1;
    }
}

// Once everyone is extracted, each frame puts every squad body onto the called craft leader's
// body, so they travel with it.
void rideAlong() {
    MissionState& s = *ms();
    if (!entTeamAllExtracted()) return;
    if (s.calledCraftTeam < 0 || s.calledCraftTeam >= kTeamSlots) return;
    const Team* craftTeam = s.teams[size_t(s.calledCraftTeam)];
    const Team* squad = s.teams[0];
    if (!craftTeam || !craftTeam->members[0] || !craftTeam->members[0]->body) return;
    if (!squad || !squad->members[0]) return;
    for (Unit* u : squad->members) {
        if (!u) break;
        if (u->body) moveBody(*u, *craftTeam->members[0]->body);
    }
}

}  // namespace

void craftSetViewerPos(const Vec3* viewer) { viewerPos() = viewer; }

// At most one craft picks up per frame: the first boat or helicopter team in order 2 or 3 whose
// leader is within 41 of the point man and at most 15359 above him. That craft turns to the point
// man's heading before boarding starts.
void evtUpdateExtractionPickup() {
    rideAlong();
    MissionState& s = *ms();
    const Team* squad = s.teams[0];
    if (!squad || !squad->members[0] || !squad->members[0]->body) return;
    const Unit& point = *squad->members[0];
    for (int slot = 0; slot < kTeamSlots; ++slot) {
        const Team* team = s.teams[size_t(slot)];
        if (!team) break;
        if (team->kind != TeamType::Boat && team->kind != TeamType::Helo) continue;
        if (team->order != 2 && team->order != 3) continue;
        Unit* craft = team->members[0];
        if (!craft || !craft->body) continue;
        if (geoDistance(bodyAt(*craft), bodyAt(point)) > kPickupReach) continue;
        // Only the height above him is limited; a craft below the point man passes this check.
        if (craft->body->y - point.body->y > kPickupHeight) continue;
        if (craft->mover) craft->mover->desiredHeading = int16_t(point.body->heading / 8);
        boardCraft(*craft);
        misStartExtraction();
        return;
    }
}

// Each team with a leader body plays one engine effect chosen by its kind. A phantom group in
// phase 0 stays silent, and a boat sounds only in move modes 1, 2 or 3, with the fast effect for
// 2.
void evtPlayCraftEngineSounds() {
    MissionState& s = *ms();
    for (int slot = 0; slot < kTeamSlots; ++slot) {
        const Team* team = s.teams[size_t(slot)];
        if (!team) break;
        const Unit* leader = team->members[0];
        if (!leader || !leader->body) continue;
        if (modernIsPhantomGroup(slot) && modernPhantomPhase() == 0) continue;
        int effect = -1;
        switch (team->kind) {
            case TeamType::Helo: effect = kSfxHeloEngine; break;
            case TeamType::Aircraft: effect = kSfxAircraftEngine; break;
            case TeamType::Boat: {
                const int mode = leader->mover ? leader->mover->moveMode : 0;
                if (mode == 2)
                    effect = kSfxBoatFast;
                else if (mode == 1 || mode == 3)
                    effect = kSfxBoatSlow;
                break;
            }
            default: break;
        }
        if (effect < 0) continue;
        const Vec3 at = bodyAt(*leader);
        sfxPlay(effect, kTicksPerMinute, &at, 1, leader);
    }
}

// Sets the stamp a full minute before the current clock.
void evtForceCraftEngineSound() { ms()->engineSoundStamp = ms()->clock - kTicksPerMinute; }

// Distances are measured from the viewer point set by craftSetViewerPos, or else from the point
// man.
void evtUpdateAmbientFlyer(Obj3D* f) {
    if (!f) return;
    MissionState& s = *ms();
    Vec3 ref;
    if (viewerPos())
        ref = *viewerPos();
    else if (s.teams[0] && s.teams[0]->members[0] && s.teams[0]->members[0]->body)
        ref = bodyAt(*s.teams[0]->members[0]);
    const int dt = s.frameDelta;
    Vec3 pos{f->x, f->y, f->z};
    const auto store = [&] {
        f->x = pos.x;
        f->y = pos.y;
        f->z = pos.z;
    };
    // Above 76799 a flyer flies level at 1560 per tick of delta and is hidden once it is more than
    // 30000 from the reference point.
    if (f->y > kHighFlyer) {
        f->pitch = 0;
        f->roll = 0;
        posMovePolar(dt * 1560, 0, f->heading, pos);
        store();
        if (geoDistance(pos, ref) > kHighFlyerRange) f->flags &= uint16_t(~kObjShown);
        return;
    }
    // Bit 8 of the heading picks the slow kind: 48 per tick with wider climb and sink draws,
    // against 72 for the fast kind.
    const bool slow = f->heading & 8;
    const int speed = slow ? 48 : 72;
    const int climbRange = slow ? 8 : 3;
    const int sinkRange = slow ? 6 : 1;
    posMovePolar(dt * speed, f->pitch, f->heading, pos);
    const int climb = engine::rng().range(climbRange);
    // Angles 720 and -720 are a quarter turn up and down, so these moves lift or drop the flyer by
    // three times the draw per tick.
    posMovePolar(dt * 3 * climb, angleWrap(720), f->heading, pos);
    // KEPT: the fast kind's sink range is 1, so it never sinks; the draw is still made.
    const int sink = engine::rng().range(sinkRange);
    posMovePolar(dt * 3 * sink, angleWrap(-720), f->heading, pos);
    // Near the ground the roll flips sign every frame, and a flyer at or below 0 is lifted to 768.
    if (pos.y <= 7679) {
        f->roll = int16_t(f->roll == 240 ? -240 : 240);
        if (pos.y <= 0) pos.y = 768;
    } else if (slow) {
        f->roll = int16_t(angleWrap(engine::rng().range(2) == 0 ? -240 : 240));
    } else {
        f->roll = 0;
    }
    store();
    // The shown flag is only cleared in this function, once the flyer is more than 900 from the
    // reference.
    if (geoDistance(pos, ref) > kLowFlyerRange) f->flags &= uint16_t(~kObjShown);
}

}  // namespace mt::game::mission
