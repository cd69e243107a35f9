// Where the current camera stands each frame, view mode by view mode, and
// the sound listener that follows the watched team.
#include <algorithm>

#include "audio/sound.h"
#include "mission/loop/view.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/state.h"
#include "mission/world/wquery.h"
#include "platform/base/settings.h"
#include "platform/rng.h"

namespace mt::game::mission::loop {

namespace {

// Bearing takes geoBearing from the camera to the centre, times 8; Aimed takes mathHeading from
// the camera to the centre. The enhanced preset ignores both.
enum class Facing { Bearing, Aimed };

bool hasBody(const Unit* u) { return u && u->body; }

// The camera on a circle of radius d (distance units) round (cx, cz) at
// heading h. Fly distances have no lower bound, so the product is taken wide.
void orbit(Camera& cam, int32_t cx, int32_t cz, int64_t d, int h, Facing facing) {
    // The camera sits at minus the sine offset on x and plus the cosine offset on z; the 64-bit
    // product allows any fly distance, including a negative one.
    cam.x = int32_t(cx - ((d * mathSinFx(h)) >> 8));
    cam.z = int32_t(cz + ((d * mathCosFx(h)) >> 8));
    if (mt::enhancedPreset()) {
        cam.heading = int16_t(angleWrap(h + 1440));
    } else if (facing == Facing::Aimed) {
        cam.heading = int16_t(mathHeading(cam.x, cam.z, cx, cz));
    } else {
        const Vec3 from{cam.x, 0, cam.z}, to{cx, 0, cz};
        cam.heading = int16_t(geoBearing(&from, &to) * 8);
    }
}

// A team's orbit: around its leader with its own distance times `scale`.
// False when the team is missing or has no leader.
bool orbitTeam(Camera& cam, Team* team, int scale, bool highAsLeader) {
    // members[0] is taken as the leader; a null team yields no leader and so false.
    const Unit* leader = team ? team->members[0] : nullptr;
    if (!hasBody(leader)) return false;
    // This runs before team->cameraHeading is read below.
    viewInitOrbitAngle(team);
    orbit(cam, leader->body->x, leader->body->z, int64_t(team->cameraDistance) * scale, team->cameraHeading,
          Facing::Bearing);
    // The height never drops below 6144; with highAsLeader it rises to the leader's y when that is
    // higher.
    cam.y = highAsLeader ? std::max(leader->body->y, 6144) : 6144;
    return true;
}

// A target unit (kind 0) sets the team to follow; otherwise the last target team stays, falling
// back to the first ".mtm" team, and the camera is left alone when even that is missing.
void placeTarget(Camera& cam) {
    const MissionState& m = *ms();
    LoopState& s = ls();
    if (m.target.kind == 0 && m.target.target) {
        s.targetTeam = m.target.target->team;
    } else if (!s.targetTeam) {
        s.targetTeam = viewTeamAt(m.firstMtmTeam);
        if (!s.targetTeam) return;
    }
    const int index = grpIndex(s.targetTeam);
    // A negative grpIndex result falls back to firstMtmTeam as the followed team.
    s.followedTeam = index >= 0 ? index : m.firstMtmTeam;
    orbitTeam(cam, s.targetTeam, 1, true);
}

void placeWatch(Camera& cam, int mode, const Unit* pointMan) {
    LoopState& s = ls();
    const MissionState& m = *ms();
    s.followedTeam = mode == 5 ? m.insertionTeam : m.pickupTeam;
    const Team* team = viewTeamAt(s.followedTeam);
    const Unit* leader = team ? team->members[0] : nullptr;
    if (!hasBody(leader)) return;
    // On a full repaint of 2, a new heading is drawn toward the point man, with r from 0..29
    // giving an offset of 8*(15-r), from +120 down to -112.
    if (s.fullRepaint == 2) {
        const int r = mt::engine::rng().range(30);
        s.watchHeading = int16_t(
            angleWrap(mathHeading(leader->body->x, leader->body->z, pointMan->body->x, pointMan->body->z) +
                      8 * (15 - r)));
    }
    orbit(cam, leader->body->x, leader->body->z, s.watchDistance, s.watchHeading, Facing::Aimed);
    cam.y = std::max(leader->body->y, 6144);
}

void placeFlyOut(Camera& cam, const Unit* pointMan) {
    LoopState& s = ls();
    const MissionState& m = *ms();
    s.followedTeam = m.pickupTeam;
    const Team* team = viewTeamAt(s.followedTeam);
    const Unit* leader = team ? team->members[0] : nullptr;
    if (!hasBody(leader)) return;
    // Once the whole team is out, the distance grows by frameDelta*29>>8 per frame; a delta of 256
    // adds 29.
    if (entTeamAllExtracted()) s.flyDistance += (m.frameDelta * 29) >> 8;
    if (!wldIsCamp()) {
        // Outside the camp, the camera looks from the craft target to the leader from distance 480
        // on, and from the leader to the point man before that; in the camp the heading is kept.
        s.flyHeading = int16_t(s.flyDistance >= 480
                                   ? mathHeading(m.map.craftTarget.x, m.map.craftTarget.z, leader->body->x,
                                                 leader->body->z)
                                   : mathHeading(leader->body->x, leader->body->z, pointMan->body->x,
                                                 pointMan->body->z));
    }
    orbit(cam, leader->body->x, leader->body->z, s.flyDistance, s.flyHeading, Facing::Aimed);
    cam.y = std::max(leader->body->y, 6144);
}

void placeEnemy(Camera& cam) {
    LoopState& s = ls();
    const MissionState& m = *ms();
    s.followedTeam = m.firstMtmTeam + s.enemyTeamOffset;
    Team* team = viewTeamAt(s.followedTeam);
    if (!team || !hasBody(team->members[0])) return;
    // cameraHeading is set to -1 each frame before viewInitOrbitAngle; orbitTeam then calls it
    // once more before reading the heading.
    team->cameraHeading = -1;
    viewInitOrbitAngle(team);
    orbitTeam(cam, team, 1, false);
}

void placeByMode(Camera& cam, int mode, Unit* pointMan) {
    LoopState& s = ls();
    MissionState& m = *ms();
    switch (mode) {
        case 0:
            // Mode 0 copies only x, z and heading from the point man; y stays as it was.
            cam.x = pointMan->body->x;
            cam.z = pointMan->body->z;
            cam.heading = pointMan->body->heading;
            break;
        case 1: {
            const Team* team = viewTeamAt(m.selectedTeam);
            const Unit* leader = team ? team->members[0] : nullptr;
            if (!hasBody(leader)) break;
            cam.x = leader->body->x;
            cam.z = leader->body->z;
            if (m.firstMtmTeam != kNoTeam && m.selectedTeam >= m.firstMtmTeam) {
                // For ".mtm" teams, the low 8 bits are cleared, snapping to a multiple of 256: x =
                // 1000 becomes 768.
                cam.x &= ~0xFF;
                cam.z &= ~0xFF;
            }
            break;
        }
        case 2: orbitTeam(cam, pointMan->team, 1, false); break;
        case 3: case 4: case 15: case 16: {
            // k maps modes 3, 4, 15 and 16 to 0, 1, 2 and 3 teams past the insertion team, orbited
            // at four times the team's distance.
            const int k = mode <= 4 ? mode - 3 : mode - 13;
            s.followedTeam = m.insertionTeam == kNoTeam ? kNoTeam : m.insertionTeam + k;
            orbitTeam(cam, viewTeamAt(s.followedTeam), 4, true);
            break;
        }
        case 5: case 6: placeWatch(cam, mode, pointMan); break;
        case 7: {
            s.flyHeading = int16_t(
                mathHeading(m.map.squadWaypoint.x, m.map.squadWaypoint.z, pointMan->body->x, pointMan->body->z));
            // The distance shrinks by frameDelta*51>>8 per frame (51 at a delta of 256) and may go
            // negative, putting the camera on the far side of the point man.
            s.flyDistance -= (m.frameDelta * 51) >> 8;  // KEPT: no lower bound, the camera flies through
            orbit(cam, pointMan->body->x, pointMan->body->z, s.flyDistance, s.flyHeading, Facing::Aimed);
            cam.y = 6144;
            break;
        }
        case 8: placeFlyOut(cam, pointMan); break;
        case 12:
            // Mode 12 moves only x and z, keeping height and heading.
            cam.x = m.map.craftTarget.x;
            cam.z = m.map.craftTarget.z;
            break;
        case 13: placeTarget(cam); break;
        case 14: placeEnemy(cam); break;
        case 17: case 18:
            // Mode 18 follows the last team; mode 17 does the same unless the squad is split in
            // two, then the one before it. For example, with 10 teams and a split count of 2, mode
            // 17 follows team 8.
            s.followedTeam = m.teamCount - 1 - (mode == 17 && m.splitCount == 2 ? 1 : 0);
            orbitTeam(cam, viewTeamAt(s.followedTeam), 1, true);
            break;
        default: break;
    }
    // In modes 2 and 14, after extraction the camera's height is raised by the pick-up pilot's
    // height.
    if (mode == 2 || mode == 14) {
        const Team* craft = viewTeamAt(m.pickupTeam);
        const Unit* pilot = craft ? craft->members[0] : nullptr;
        if (entTeamAllExtracted() && hasBody(pilot)) cam.y += pilot->body->y;
    }
}

}  // namespace

// Nothing moves without a point man with a body and a current camera. followedTeam is reset to 0
// first, so modes that never set it leave the listener on team 0's leader. The listener stays
// where it was when the followed team has no leader with a body.
void viewUpdateCamera(int mode) {
    LoopState& s = ls();
    Unit* pointMan = viewPointMan();
    if (!pointMan || !pointMan->body || !s.current) return;
    s.followedTeam = 0;
    Camera& cam = *s.current;
    placeByMode(cam, mode, pointMan);
    s.viewerPos = {cam.x, cam.y, cam.z};
    const Team* followed = viewTeamAt(s.followedTeam);
    const Unit* leader = followed ? followed->members[0] : nullptr;
    if (hasBody(leader)) mt::engine::sound().setListener(&leader->body->x);
}

}  // namespace mt::game::mission::loop
