// Projectile effects (impact, bursts, muzzle flash), putting projectiles
// away, and the markers that share their pools.
#include "mission/behaviour/ordnance.h"
#include "mission/behaviour/ordnance_internal.h"
#include "mission/behaviour/services.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/sfx.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "render/impactfx.h"

namespace mt::game::mission {

namespace {

// The two burst sounds prjStartBurst chooses between; kSfxHeavyBurst is used for classes 15 and
// 20.
constexpr int kSfxImpact = 10;
constexpr int kSfxBurst = 15;
constexpr int kSfxHeavyBurst = 16;  // classes 15 and 20
constexpr int32_t kMarkerHeight = -512;

// Puts the effect model on the object and shows it. The impact and burst starters pass the
// projectile's own body, so the body itself becomes the effect.
void show(Obj3D& o, const ModelDesc* desc) {
    o.model = desc;
    o.flags |= kObjShown;
}

// Hides an effect object and detaches it; the body gets its model back.
void detach(Projectile& p, Obj3D*& effect) {
    // A null slot returns at once, so a second detach does nothing. When the effect is the body,
    // only its model is restored and it stays shown; a separate object is hidden instead.
    if (!effect) return;
    if (effect == p.body)
        p.body->model = p.model;
    else
        effect->flags &= uint16_t(~kObjShown);
    effect = nullptr;
}

// (side, forward) distance units from the point, turned by the heading.
Vec3 offsetBy(const Vec3& from, int side, int forward, int heading) {
    // Both offsets are narrowed to 16 bits before mathRotate2d, and the result is scaled by 256
    // into world units. y is kept from the start point.
    int16_t p = int16_t(side);
    int16_t q = int16_t(forward);
    q = int16_t(mathRotate2d(p, q, 0, 0, angleWrap(heading)));
    return {from.x + p * 256, from.y, from.z + q * 256};
}

// The impact puff the effect painter shows for what was struck: the
// ground (16), a soldier (32), a world object (64) or a craft (128).
uint8_t impactPuffOf(int bits) {
    uint8_t puff = 0;
    // Counts the right shifts that empty the kind bits moved down by five. 16 gives 0, 32 gives 1,
    // 64 needs two shifts so 2, and 128 needs three so 3. Bits below 16 are masked off.
    for (int b = (bits & 0xF0) >> 5; b; b >>= 1) ++puff;
    return puff;
}

}  // namespace

// Hands out the first hidden object; the shown flag is the in-use mark. The scan stops at the
// first null entry, so objects after a null are never given out.
Obj3D* fxPoolAlloc(const std::vector<Obj3D*>& pool) {
    for (Obj3D* o : pool) {
        if (!o) return nullptr;
        if (!(o->flags & kObjShown)) return o;
    }
    return nullptr;
}

void fxRelease(Obj3D* o) {
    if (o) o->flags &= uint16_t(~kObjShown);
}

// Every unit marker is parked at kParkPosition in x and z, whether it is shown or hidden. Each
// pool entry is dereferenced, so none may be null.
void fxMarkersHide(bool hide) {
    for (Obj3D* o : fxPools().unitMarkers) {
        if (hide)
            o->flags &= uint16_t(~kObjShown);
        else
            o->flags |= kObjShown;
        o->x = kParkPosition;
        o->z = kParkPosition;
    }
}

void prjStartImpact(Projectile* p, int bits) {
    if (!p || !p->body) return;
    if (bits < 0) {
        detach(*p, p->impact);
        return;
    }
    // An impact that is already on is left alone, so its sound and particles play only once
    // however often contact is reported.
    if (p->impact) return;
    p->impact = p->body;
    show(*p->body, model(kImpactEffectModel));
    p->burstTime = ms()->clock;
    p->impactPuff = impactPuffOf(bits);
    // Bits 16, 32, 64 or 128 join the low strike bits in the state. The fuse end is pulled back to
    // the impact time, so any check of the clock against endTime is due at once.
    p->state |= uint8_t(bits);
    p->duration = 256;
    p->endTime = p->impactTime;
    p->stepTime = ms()->clock;
    const Vec3 at = ordnance::bodyAt(*p->body);
    sfxPlay(kSfxImpact, 128, &at, kSfxParameter, nullptr);
    // strikeUnit sets puffDone after its blood puff, so a unit hit that also starts an impact
    // spawns no second set of particles.
    if (ordnance::enhancedImpacts() && !p->puffDone)
        render::impactParticlesSpawn(at, ImpactSurface(p->particleKind), p->impactTime);
}

void prjStartBurst(Projectile* p, int n) {
    if (!p || !p->body) return;
    if (n < 0) {
        detach(*p, p->burst);
        return;
    }
    // Only the first call plays the burst sound and stamps burstTime; later calls just put the
    // effect model back on.
    if (!p->burst) {
        p->burst = p->body;
        p->burstTime = ms()->clock;
        const Vec3 at = ordnance::bodyAt(*p->body);
        const bool heavy = p->weaponClass == 15 || p->weaponClass == 20;
        sfxPlay(heavy ? kSfxHeavyBurst : kSfxBurst, 256, &at, kSfxParameter, nullptr);
    }
    show(*p->burst, model(kImpactEffectModel));
    if (ordnance::burstsOnGround(*p) || p->weaponClass == 21) p->endTime = p->impactTime;
}

void prjShowBurst(Projectile* p, int n) {
    if (!p || !p->body) return;
    if (n < 0) {
        detach(*p, p->burst2);
        return;
    }
    // Uses the separate burst2 slot, with no sound and no change to the fuse end; the flight loop
    // calls it for classes 12 and 14.
    if (!p->burst2) {
        p->burst2 = p->body;
        p->burstTime = ms()->clock;
    }
    show(*p->burst2, model(kImpactEffectModel));
}

void fxMuzzleFlash(Projectile* p, int side, int forward) {
    if (!p) return;
    if (forward < 0) {
        if (p->muzzleFlash) {
            fxRelease(p->muzzleFlash);
            p->muzzleFlash = nullptr;
        }
        return;
    }
    const Unit* s = p->shooter;
    if (!s || !s->body || !p->body) return;
    Obj3D* o = p->muzzleFlash ? p->muzzleFlash : fxPoolAlloc(fxPools().muzzleFlashes);
    if (!o) return;
    p->muzzleFlash = o;
    o->flags |= kObjShown;
    const int cls = p->weaponClass;
    // Classes 15, 16 and 20 turn the flash by 1440 eighth-degrees, a half turn from the body's
    // heading.
    o->heading = int16_t(angleWrap(p->body->heading + (cls == 15 || cls == 16 || cls == 20 ? 1440 : 0)));
    Vec3 at = offsetBy(ordnance::bodyAt(*s->body), side, forward, o->heading);
    if (s == player() && s->mover) {
        const Mover& m = *s->mover;
        // For the player, height 10 in posture 1 gives (10 + 2 - 3) * 256 = 2304; when wet it
        // drops by 10 * 256 to -256.
        at.y = (m.height + (m.posture == 1 ? 2 : 0) - 3) * 256;
        if (m.flags & kMoverWet) at.y -= m.height * 256;
    } else if (s->anim && s->mover) {
        at.y = ordnance::muzzleHeight(s->mover->posture) * 256;
    }
    ordnance::moveTo(*o, at);
}

void prjDeactivate(Projectile* p) {
    if (!p) return;
    // The effects go before the body, since detaching the burst, second burst and impact puts the
    // body's model back. Clearing control drops kActive, so prjAlloc can reuse the slot.
    fxMuzzleFlash(p, 0, -1);
    detach(*p, p->burst);
    detach(*p, p->burst2);
    detach(*p, p->impact);
    p->control = 0;
    p->state = 0;
    if (p->body) {
        p->body->model = p->model;
        p->body->flags &= uint16_t(~kObjShown);
    }
}

void prjResetAll() {
    for (Projectile* p : ms()->projectiles) {
        if (!p) continue;
        p->shooter = nullptr;
        p->particleKind = 0;
        p->state = 0;
        p->control = 0;
        evtProjectileInitMotion(p, 0);
    }
}

Projectile* prjFindByEffect(const Obj3D* o) {
    if (!o) return nullptr;
    for (Projectile* p : ms()->projectiles) {
        if (!p || !(p->control & Projectile::kActive)) continue;
        if (p->body == o || p->muzzleFlash == o || p->burst == o || p->burst2 == o || p->impact == o) return p;
    }
    return nullptr;
}

bool unitProjectileIdle(const ShotRec* shot) {
    // Strike bits 1 (unit), 2 (world object) and 4 (ground) in the state each count as finished,
    // and so does the landed flag.
    const Projectile* p = shot ? shot->projectile : nullptr;
    // A projectile already put away counts as finished too: its cleared
    // flags would otherwise hold the shot's slot for the rest of the mission.
    return !p || !(p->control & Projectile::kActive) || (p->state & 7) || (p->control & Projectile::kLanded);
}

void unitProjectileStop(ShotRec* shot) {
    // Only kFinished is set. putAway also needs kLanded, so the projectile stays out until the
    // landing rules mark it landed too.
    if (shot && shot->projectile && (shot->projectile->control & Projectile::kActive))
        shot->projectile->control |= Projectile::kFinished;
}

void fxPlaceAimMarker(int side, int distance) {
    Obj3D* marker = fxPools().aimMarker;
    const Unit* point = player();
    if (!marker) return;
    if (distance < 0) {
        marker->flags &= uint16_t(~kObjShown);
        return;
    }
    // The marker is shown before the point-man check, so without a point man it stays shown where
    // it last stood.
    marker->flags |= kObjShown;
    if (!point || !point->body) return;
    Vec3 at = offsetBy(ordnance::bodyAt(*point->body), side, distance, point->body->heading);
    at.y = kMarkerHeight;
    ordnance::moveTo(*marker, at);
}

void fxPlaceUnitMarker(const Unit* unit, int i) {
    const auto& pool = fxPools().unitMarkers;
    if (!unit || !unit->body || i < 0 || i > 3 || size_t(i) >= pool.size() || !pool[size_t(i)]) return;
    Obj3D& marker = *pool[size_t(i)];
    marker.flags |= kObjShown;
    Vec3 at = ordnance::bodyAt(*unit->body);
    // The marker goes twelve distance units ahead along the unit's heading and takes that heading.
    posMovePolar(12 * 256, 0, unit->body->heading, at);
    at.y = kMarkerHeight;
    ordnance::moveTo(marker, at);
    marker.heading = unit->body->heading;
}

}  // namespace mt::game::mission
