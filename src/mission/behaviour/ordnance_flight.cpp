// One frame of a projectile: the hold, the flight, the fuse, landing,
// contact with units and world objects, the ground, and putting it away.
#include <cstdlib>
#include <cstring>

#include "mission/behaviour/ordnance.h"
#include "mission/behaviour/ordnance_internal.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "mission/world/wquery.h"
#include "platform/base/settings.h"
#include "platform/rng.h"
#include "render/impactfx.h"

namespace mt::game::mission {

namespace ordnance {

// Both the enhanced preset and the impact_fx setting must be on.
bool enhancedImpacts() { return enhancedPreset() && settings().impact_fx; }

}  // namespace ordnance

namespace {

using ordnance::oneOf;

bool nameIs(const WorldObject& o, const char* name) { return std::strcmp(modelName(o.model), name) == 0; }

// The particle kind of a solid world object struck.
uint8_t objectParticles(const WorldObject& o) {
    // Returns the ImpactSurface value later used for particles. Type 0 goes by model name: the
    // four stone names give 4, bunker gives 1, and others give 3. Type 16 depends on whether the
    // model is a rock, and unlisted types give 1.
    switch (o.type) {
        case 0:
            if (nameIs(o, "bldgston") || nameIs(o, "well") || nameIs(o, "church") || nameIs(o, "pagoda")) return 4;
            return nameIs(o, "bunker") ? 1 : 3;
        case 15: return 4;
        case 3:
        case 6:
        case 17: return 5;
        case 14: return 3;
        case 16: return nameIs(o, "rock") ? 4 : 3;
        default: return 1;
    }
}

// The hold: the projectile rides with its shooter.
void holdFrame(Projectile& p, int dt) {
    const int32_t clock = ms()->clock;
    if (ordnance::gunBits(p)) {
        int offset = -1;
        // The flash shows only on the launch tick, at the forward offset read for the shooter's
        // posture. Every other hold frame passes -1, which hides it.
        if (clock == p.launchTime) {
            const Unit* s = p.shooter;
            const uint16_t at = s && s->anim ? uint16_t(kFlashOffsetTable + 2 * ordnance::tablePosture(s->anim->posture))
                                             : uint16_t(kFlashOffsetTable + 4);
            offset = int16_t(exe().dgWord(at));
        }
        fxMuzzleFlash(&p, 0, offset);
    }
    // When the hold runs out, holdTicks drops to 0 so the next frame flies. stepTime restarts, so
    // the landing timers count from here.
    if (clock >= p.stepTime + p.holdTicks) {
        p.stepTime = clock;
        p.holdTicks = 0;
    }
    if (p.weaponClass == 15 || p.weaponClass == 16) {
        // Launcher classes 15 and 16 keep the body and flash hidden for 256 ticks after stepTime.
        if (clock < p.stepTime + 256) {
            p.body->flags &= uint16_t(~kObjShown);
            fxMuzzleFlash(&p, 0, -1);
        } else {
            p.body->flags |= kObjShown;
        }
    }
    const int speed = p.shooter && p.shooter->mover ? p.shooter->mover->speed : 0;
    Vec3 pos = ordnance::bodyAt(*p.body);
    // While held, the body moves at the shooter's mover speed along its own pitch and heading.
    posMovePolar(speed * dt, p.body->pitch, p.body->heading, pos);
    ordnance::moveTo(*p.body, pos);
}

void landingRules(Projectile& p, FlightRec& f, int dt) {
    const int32_t clock = ms()->clock;
    const bool dud = p.control & Projectile::kDud;
    // Gravity adds 60 * dt / 256 to the vertical speed while the height is above zero; a frame of
    // 256 ticks adds 60.
    if (p.body->y > 0 && f.gravity) f.vspeed = int16_t(f.vspeed + 60 * dt / 256);
    // Classes up to 3 that neither bounce nor are duds land on the spot once vspeed is positive
    // and the height exceeds 38400.
    if (p.weaponClass <= 3 && !f.bounce && !dud && f.vspeed > 0 && p.body->y > 38400) {
        p.control |= Projectile::kLanded;
        p.stepTime = clock;
    } else if (!(p.control & Projectile::kLanded) && clock >= p.stepTime + p.duration) {
        p.control |= Projectile::kLanded;
        p.stepTime = clock;
        if (dud && p.shooter == player()) msgShowDs(kDudText, 256);
    } else if ((p.control & Projectile::kLanded) && clock >= p.stepTime + 2 * p.duration) {
        p.control |= Projectile::kFinished;
        p.stepTime = clock;
    }
}

void strikeUnit(Projectile& p, FlightRec& f, Unit& u) {
    p.state |= 1;
    p.hit = &u;
    p.impactTime = ms()->clock;
    f.speed = 0;
    p.body->x = u.body->x;
    p.body->z = u.body->z;
    const TeamType kind = u.team ? u.team->kind : TeamType::Squad;
    if (kind == TeamType::Boat || kind == TeamType::Helo || kind == TeamType::Aircraft) {
        p.particleKind = 6;
        prjStartImpact(&p, 128);
    } else {
        p.particleKind = 7;
        if (ordnance::enhancedImpacts() && !p.puffDone) {
            // The hit height is taken as the muzzle height of the unit's posture.
            const int posture = u.mover ? u.mover->posture : 0;
            const Vec3 at{u.body->x, u.body->y + ordnance::muzzleHeight(posture) * 256, u.body->z};
            render::impactPuffAdd(at, 0, ImpactSurface::Blood, ms()->clock);
            p.puffDone = 1;
        }
        // A soldier hit shows the impact effect when the rng draw over 3 yields 0.
        if (engine::rng().range(3) == 0) prjStartImpact(&p, 32);
    }
    if (u.mover) u.mover->firingHeading = int16_t(p.body->heading / 8);
}

void projectileContact(Projectile& p, FlightRec& f, int dt) {
    Obj3D* touched = geoProbeAt(p.body);
    Unit* u = unitOfBody(touched);
    // Only the intended target can be struck, never the shooter, and not by a projectile whose
    // modeSet has bit 0x08 or 0x10.
    if (u && u == p.target && u != p.shooter && !(p.modeSet & 0x18) && u->body) {
        strikeUnit(p, f, *u);
        return;
    }
    WorldObject* o = wldObjectFromHit(touched);
    if (!o) return;
    // Any object touched is recorded, but only solidity 127 stops or deflects the projectile.
    p.hit = o;
    if (o->solidity != 127) return;
    if (!f.bounce) {
        p.impactTime = ms()->clock;
        f.speed = 0;
        p.particleKind = objectParticles(*o);
        prjStartImpact(&p, 64);
        p.state |= 2;
    } else if (p.weaponType != 12) {
        p.body->heading = int16_t(angleWrap(p.body->heading + 1440));
        Vec3 pos = ordnance::bodyAt(*p.body);
        posMovePolar(f.speed * dt, 0, p.body->heading, pos);
        ordnance::moveTo(*p.body, pos);
        f.speed = int16_t(f.speed / 2);
    }
}

bool onWetGround(const Obj3D& b) {
    // Probes ground kinds 7, 8 and 9 at the body; any match gives particle kind 2 instead of 1.
    for (int kind : {7, 8, 9}) {
        Vec3 at = ordnance::bodyAt(b);
        if (wldProbeKind(at, kind)) return true;
    }
    return false;
}

// Below the ground; false when a burst ended the frame.
bool belowGround(Projectile& p, FlightRec& f) {
    auto& rng = engine::rng();
    Obj3D& b = *p.body;
    if (f.bounce) {
        // Slow bouncers get an extra random turn: by -128..120 at speed 60 or less, and by -32..24
        // up to 120. Every bounce then turns by -192..184.
        if (f.speed <= 60)
            b.heading = int16_t(angleWrap(b.heading + rng.range(32) * 8 - 128));
        else if (f.speed <= 120)
            b.heading = int16_t(angleWrap(b.heading + rng.range(8) * 8 - 32));
        b.y = 0;
        b.heading = int16_t(angleWrap(b.heading + rng.range(48) * 8 - 192));
        if (f.speed != 0) {
            // Each bounce halves the speed and reverses and quarters the vertical speed, so 40
            // becomes -10.
            f.speed = int16_t(f.speed / 2);
            f.vspeed = int16_t(-(f.vspeed / 4));
        }
        return true;
    }
    b.y = 0;
    p.impactTime = ms()->clock;
    f.speed = 0;
    p.state |= 4;
    // A live ground-burster bursts and returns false, so the caller skips putAway this frame.
    if (!(p.control & Projectile::kDud) && ordnance::burstsOnGround(p)) {
        prjStartBurst(&p);
        return false;
    }
    p.particleKind = onWetGround(b) ? 2 : 1;
    prjStartImpact(&p, 16);
    p.control |= Projectile::kLanded;
    return true;
}

void putAway(Projectile& p) {
    if ((p.control & (Projectile::kLanded | Projectile::kFinished)) != (Projectile::kLanded | Projectile::kFinished))
        return;
    prjDeactivate(&p);
}

}  // namespace

void evtUpdateOrdnance(Projectile* p) {
    if (!p || !p->body || !p->flight || !(p->control & Projectile::kActive)) return;
    const int dt = ms()->frameDelta;
    const int32_t clock = ms()->clock;
    FlightRec& f = *p->flight;
    if (p->holdTicks > 0) {
        holdFrame(*p, dt);
        putAway(*p);
        return;
    }
    if (ordnance::gunBits(*p)) fxMuzzleFlash(p, 0, -1);
    if (p->weaponClass == 15 || p->weaponClass == 16) p->body->flags |= kObjShown;
    Vec3 pos = ordnance::bodyAt(*p->body);
    posMovePolar(f.speed * dt, p->body->pitch, p->body->heading, pos);
    // Vertical motion runs along pitch 720 when vspeed is 0 or less and along 2160 when it is
    // positive, by its magnitude.
    posMovePolar(std::abs(f.vspeed) * dt, f.vspeed <= 0 ? 720 : 2160, p->body->heading, pos);
    ordnance::moveTo(*p->body, pos);

    // The body's model, not the effect model: once an impact or a burst has
    // put its model on the body, the rifle grenade has no fuse left to burn.
    const bool grenade = (p->weaponType == 10 && p->body->model == model(kGrenadeModel)) ||
                         (p->weaponType != 10 && ordnance::isThrown(*p));
    // When the fuse ends, a live grenade bursts, with classes 12 and 14 using the second burst
    // slot. Duds are stopped too and get strike bit 4.
    if (grenade && clock >= p->endTime) {
        if (!(p->control & Projectile::kDud)) {
            if (p->weaponClass == 12 || p->weaponClass == 14)
                prjShowBurst(p);
            else
                prjStartBurst(p);
        }
        f.speed = f.vspeed = 0;
        p->state |= 4;
    }
    if (f.speed < 13) f.speed = f.vspeed = 0;

    landingRules(*p, f, dt);
    // The height is read after the landing rules: contact is tested at or above zero, and ground
    // handling below it.
    if (p->body->y >= 0) projectileContact(*p, f, dt);
    if (p->body->y < 0 && !belowGround(*p, f)) return;
    putAway(*p);
}

}  // namespace mt::game::mission
