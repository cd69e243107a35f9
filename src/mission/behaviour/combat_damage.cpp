// Wounds and damage: a wound value applied to a soldier with its counts,
// bleeding, radio hits and suppression; damage to a world object with its
// wreck, the reserve team it may call and the hidden grenadier's secondary
// explosions; the random wounds of traps and the aim scatter.
#include <algorithm>

#include "mission/behaviour/ai.h"
#include "mission/behaviour/casualty.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/combat_internal.h"
#include "mission/behaviour/services.h"
#include "mission/world/build.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "mission/world/world.h"
#include "mission/world/wquery.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

// Wreck models by their data-segment offsets.
constexpr uint16_t kBunkerModel = 27926;  // drops to the ground as kBunkerWreck
constexpr uint16_t kBunkerWreck = 31002;
constexpr uint16_t kHutWreck = 30826;     // model type 0
constexpr uint16_t kType3Wreck = 31152;   // also the wreck of nothing
constexpr uint16_t kType6Wreck = 34816;
constexpr uint16_t kRubbleModel = 31296;  // every other type, and a destroyed objective
// setWreck gives every wreck this cover and solidity, whichever model it gets.
constexpr uint8_t kWreckCover = 25;
constexpr uint8_t kWreckSolidity = 31;
constexpr uint16_t kTypeHut = 0;
// deployReserve looks for the nearest object of this type to send the reserve team to.
constexpr uint16_t kTypeLandingPad = 18;

constexpr int kSfxNearMiss = 12;
constexpr int kSfxHit = 11;
constexpr int kSfxRadioHit = 29;
constexpr int kSfxStructure = 17;
constexpr uint16_t kTextRadioHitHeavy = 13330;
constexpr uint16_t kTextRadioHitLight = 13308;
constexpr int kRadioOutTicks = 7680;
// bleedOut is set to this plus a draw of range(11264), and medBleedTick counts it down.
constexpr int kBleedBase = 11264;

// A wound value is ORed into Status::wounds as it is. A value in neither table sets its bits but
// adds to no count.
constexpr uint16_t kHeavyWounds[] = {4, 8, 64, 128, 512, 1024, 2048, 4096, 8192};
constexpr uint16_t kLightWounds[] = {1, 2, 16, 32, 256};

// The w > 0 test keeps 0 (suppression) and -1 (near miss) out of both tables.
bool heavyWound(int w) {
    return w > 0 && std::find(std::begin(kHeavyWounds), std::end(kHeavyWounds), uint16_t(w)) != std::end(kHeavyWounds);
}
bool lightWound(int w) {
    return w > 0 && std::find(std::begin(kLightWounds), std::end(kLightWounds), uint16_t(w)) != std::end(kLightWounds);
}

void effectAt(int effect, int ticks, const Unit& u) {
    const Vec3 at = combat::where(u);
    sfxPlay(effect, ticks, &at, kSfxParameter, nullptr);
}

void suppress(Unit& u, int base) {
    // A unit without a mind is never suppressed. The timer grows by base plus a draw of
    // range(2560), added to whatever time is left.
    if (!u.mind) return;
    u.mind->flags |= Brain::kSuppressed;
    u.mind->suppressTimer = int16_t(u.mind->suppressTimer + base + engine::rng().range(2560));
}

// The point man's radio is hit: out for 7680 ticks.
void radioHit(const Unit& u, int ticks, uint16_t text) {
    effectAt(kSfxRadioHit, ticks, u);
    msgShowDs(text, 512);
    // dmgApplyUnit checks radioOut before rolling for a radio hit, so no second hit can happen
    // while the radio is out.
    ms()->radioOut = 1;
    ms()->radioBackTime = ms()->clock + kRadioOutTicks;
}

void setWreck(WorldObject& o, const ModelDesc* shape) {
    o.model = shape;
    if (o.body) o.body->model = shape;
    o.cover = kWreckCover;
    o.solidity = kWreckSolidity;
}

// A destroyed objective structure calls the reserve team to the landing pad.
void deployReserve(WorldObject& o) {
    const int pad = wldNearestObject(combat::where(o.body), kTypeLandingPad);
    const int reserve = aiFindReserveGroup();
    // With no pad or no reserve, the structure keeps its model. From then on dmgApplyObject
    // ignores it, because its strength is no longer positive.
    if (pad < 0 || reserve < 0) return;
    WorldObject* padObject = worldObjects()[size_t(pad)];
    if (padObject->body) padObject->body->pitch = 1;
    // A reserve index past the team table passes a null team to aiGroupDeploy, and no leader
    // height is set.
    Team* team = reserve < kTeamSlots ? ms()->teams[size_t(reserve)] : nullptr;
    const Vec3 at = combat::where(padObject->body);
    aiGroupDeploy(team, &at);
    Unit* leader = team ? team->members[0] : nullptr;
    if (leader && leader->mover) leader->mover->height = -12;
    setWreck(o, model(kRubbleModel));
}

}  // namespace

void dmgApplyUnit(Unit* unit, int wound) {
    if (!unit || !unit->status || isDead(*unit)) return;
    Status& st = *unit->status;
    // A near miss plays a sound and changes no status bits.
    if (wound == -1) {
        effectAt(kSfxNearMiss, 256, *unit);
        return;
    }
    st.wounds = uint16_t(st.wounds | uint16_t(wound));
    // Wound 0 adds no bits. It suppresses for 1280 plus a draw and raises the suppressed event,
    // and no wound event follows.
    if (wound == 0) {
        suppress(*unit, 1280);
        effectAt(kSfxNearMiss, 256, *unit);
        evtUnitSuppressed(unit);
        return;
    }
    const bool pointMan = unit == player();
    const bool enemy = combat::enemyByMind(*unit);
    if (heavyWound(wound)) {
        ++st.heavyWounds;
        // Only the second heavy wound starts bleeding. For example, 0→1 does nothing more, 1→2
        // sets bleeding and bleedOut and may hit the radio on a draw of 49 or below, and 2→3 only
        // draws.
        if (st.heavyWounds == 2) {
            st.bleeding = 1;
            st.bleedOut = int16_t(kBleedBase + engine::rng().range(kBleedBase));
            if (pointMan && !ms()->radioOut && engine::rng().range(100) <= 49)
                radioHit(*unit, 256, kTextRadioHitHeavy);
        } else if (st.heavyWounds > 2) {
            engine::rng().range(100);  // unused; keeps the sequence
        }
        if (enemy) suppress(*unit, 5120);
    } else if (lightWound(wound)) {
        ++st.lightWounds;
        if (st.lightWounds >= 5) engine::rng().range(100);  // unused; keeps the sequence
        // A light wound can hit the radio only once the point man already has two or more heavy
        // wounds, on a draw of 24 or below.
        if (pointMan && st.heavyWounds >= 2 && !ms()->radioOut && engine::rng().range(100) <= 24)
            radioHit(*unit, 128, kTextRadioHitLight);
        if (enemy) suppress(*unit, 1280);
    }
    // isDead is asked after the bits are merged, so the same call reports the unit either killed
    // or wounded. Killing also clears the player's target.
    if (isDead(*unit)) {
        evtUnitKilled(unit);
        if (unit->mind) aiMemberDeactivate(unit);
        tgtClear();
    } else {
        effectAt(kSfxHit, 256, *unit);
        evtUnitWounded(unit);
    }
}

const ModelDesc* wldDestroyedShape(const WorldObject* object) {
    if (!object) return model(kType3Wreck);
    // The bunker check comes before the type switch, so a bunker of any type becomes the bunker
    // wreck and its body y is set to 0.
    if (object->body && object->body->model && modelOffset(object->body->model) == kBunkerModel) {
        object->body->y = 0;
        return model(kBunkerWreck);
    }
    switch (object->type) {
        case kTypeHut: return model(kHutWreck);
        case 3: return model(kType3Wreck);
        case 6: return model(kType6Wreck);
        default: return model(kRubbleModel);
    }
}

void dmgApplyObject(WorldObject* object, int damage) {
    // A null object, one with zero cover or one already at zero strength or below is ignored. For
    // example, strength 30 taking 50 damage goes to -20 and is destroyed.
    if (!object || object->cover == 0 || object->strength <= 0) return;
    object->strength = int16_t(object->strength - damage);
    if (object->strength > 0) return;
    // An objective structure in a demolition mission goes to deployReserve instead of the wreck,
    // the sound and the target clearing.
    if (ms()->demolitionObjective && msnIsObjectiveStructure(object)) {
        deployReserve(*object);
        return;
    }
    setWreck(*object, wldDestroyedShape(object));
    const Vec3 at = combat::where(object->body);
    sfxPlay(kSfxStructure, 256, &at, kSfxParameter, nullptr);
    // Only huts set off the hidden grenadier's secondary explosions.
    if (object->type == kTypeHut) fxDestroyStructure(object);
    tgtClear();
}

void fxDestroyStructure(WorldObject* object) {
    Unit* g = ms()->hiddenGrenadier;
    if (!object || !g || !g->body || !g->loadout || !g->loadout->second) return;
    WeaponNode& grenade = *g->loadout->second;
    const uint8_t type = grenade.type;
    const auto moveThere = [&] {
        g->body->x = object->body ? object->body->x : 0;
        g->body->y = object->body ? object->body->y : 0;
        g->body->z = object->body ? object->body->z : 0;
    };
    // The grenadier is moved back before each explosion. fxPhantomExplosion(nullptr) leaves him
    // where he is and then lowers z by 768 and by 1536000, so the second explosion needs the
    // object's position again.
    moveThere();
    grenade.type = kGrenadierFirst;
    fxPhantomExplosion(nullptr);
    moveThere();
    grenade.type = kGrenadierSecond;
    fxPhantomExplosion(nullptr);
    // The grenade type is restored, so the grenadier's weapon leaves this call as it came in.
    grenade.type = type;
}

void fxPhantomExplosion(Unit* unit) {
    Unit* g = ms()->hiddenGrenadier;
    if (!g || !g->body) return;
    evtSetPosture(g, kProne);
    // With no unit, the grenadier stays in place and the shot goes to his own position, taken
    // after z has been lowered by 768.
    if (unit && unit->body) {
        g->body->x = unit->body->x;
        g->body->y = unit->body->y;
        g->body->z = unit->body->z;
    }
    g->body->heading = 0;
    g->body->z -= 768;
    if (g->loadout && g->loadout->second) {
        const Vec3 at = unit && unit->body ? combat::where(*unit) : combat::where(*g);
        shotFire(g, static_cast<Unit*>(nullptr), at, 0, g->loadout->second, 0, 0);
        // The round spent by shotFire is given back, so the phantom grenade never runs out.
        ++g->loadout->second->rounds;
    }
    // The grenadier is then sunk far below the world and hidden until the next explosion.
    g->body->z -= 1536000;
    unitHideChain(g);
}

void combatRandomWound(Unit* unit) {
    int r = engine::rng().range(100);
    // Draws 0 to 15 become 21 for odd values and 23 for even ones before woundScan is asked.
    if (r <= 15) r = (r & 1) ? 21 : 23;
    int wound = woundScan(17, r);
    // For the point man, when difficulty value 3 is 0, any result other than a miss becomes 0,
    // which means suppression only.
    if (unit && unit == player() && combat::difficulty(3) == 0 && wound != -1) wound = 0;
    dmgApplyUnit(unit, wound);
}

void shotScatter(Vec3& aim, Unit* shooter) {
    const Status* st = shooter ? shooter->status : nullptr;
    // The spread is 19 plus 5 per leg level, minus personnel[5]/5, and never below 1. For example,
    // leg level 2 and personnel[5] 20 give 19 + 10 - 4 = 25.
    const int d = std::max(1, 19 + 5 * medLegLevel(st) - (st ? st->personnel[5] / 5 : 0));
    const int e = engine::rng().range(d);
    const int f = engine::rng().range(d);
    const bool xNegative = engine::rng().range(100) < 50;
    const bool zNegative = engine::rng().range(100) < 50;
    // Each axis moves by three times its draw, in distance units scaled by 256 world units, with a
    // coin flip for the sign.
    aim.x += int16_t(xNegative ? -3 * e : 3 * e) * 256;
    aim.z += int16_t(zNegative ? -3 * f : 3 * f) * 256;
}

}  // namespace mt::game::mission
