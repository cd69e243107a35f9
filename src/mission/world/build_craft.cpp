// The craft of a mission: the boat or helicopter that brings the squad in
// (and the one that takes it out), and the support craft the ".mci" file
// names. Craft have no personnel of their own; their weapons get the era's
// magazine count.
#include "mission/world/build.h"
#include "mission/world/build_internal.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"

namespace mt::game::mission {

namespace {

// Every craft unit gets status, mover and mind records and the spawned flag.
constexpr uint32_t kCraftFlags = kWithStatus | kWithMover | kWithMind | build::kSpawnedFlag;
constexpr int kCraftFormation = 3;
constexpr int kCraftFire = 2;
constexpr int kCraftOrder = 4;

// Type 1 means a boat for insertion but an aircraft for support, since the two switches test it
// separately.
constexpr int kBoatType = 1;  // craft types of the ".mci" file
constexpr int kBoatTypeB = 2;
constexpr int kBoatTypeC = 4;
constexpr int kAircraftType = 1;
constexpr int kHelicopterType = 8;
constexpr int kVariantB = 0xFF;  // the boat's or helicopter's other model

// These offsets are added to x in distance units; kSecondCraft separates the two craft of a
// support pair.
constexpr int kBesideInsertion = 1350;  // distance units east of the point: a boat that does not bring the squad
constexpr int kSecondCraft = 600;
constexpr int kSecondBoat = 1950;
constexpr int32_t kBoatLaunch = 46080;      // world units from the water's edge
constexpr int32_t kHelicopterAway = 691200;  // world units (2700 distance units) from objective 1
constexpr int32_t kAircraftAway = 1728000;   // 6750 distance units
constexpr int32_t kInsertionHeight = 1536;   // world units: the inserting helicopter's body
constexpr int16_t kInsertionHeightWord = 6;
constexpr int16_t kAircraftRoll = 2800;

// Craft weapons.
constexpr int kCraftGun = 6;
constexpr int kBoatGun = 9;
constexpr int kRockets = 30;
constexpr int kDoorGun = 32;
constexpr int kBoatCannon = 29;

// Every listed weapon gets the same magazine count, the era's craft value.
Unit* addCraft(Team* team, UnitClass c, int variant, int x, int z, std::initializer_list<int> weapons, int magazines) {
    Unit* u = entGroupAddUnit(team, kCraftFlags, c, variant, x, z);
    for (int w : weapons) entUnitAddWeapon(u, w, magazines);
    return u;
}

void pushAway(Unit* u, int32_t worldUnits) {
    if (u && u->body) build::pushAwayFromObjective(*u, worldUnits);
}

// A boat heading out onto its water: its movers and body turned toward its
// destination, and the body moved off the bank.
void launchBoat(Unit& u) {
    if (!u.body || !u.mover) return;
    Vec3 at = build::where(*u.body);
    const int h = geoBearing(&at, &u.mover->dest);
    u.mover->heading = int16_t(h);
    u.mover->desiredHeading = int16_t(h);
    u.body->heading = int16_t(h * 8);
    posMovePolar(kBoatLaunch, 0, h * 8, at);
    u.body->x = at.x;
    u.body->y = at.y;
    u.body->z = at.z;
}

}  // namespace

// The heading is the bearing toward objective 1, in body-heading scale, plus 1440 and wrapped; the
// moved position also becomes the mover's destination.
void build::pushAwayFromObjective(Unit& u, int worldUnits) {
    Vec3 at = where(*u.body);
    const int heading = angleWrap(geoBearing(&at, &objectiveOne()) * 8 + 1440);
    posMovePolar(worldUnits, 0, heading, at);
    u.body->x = at.x;
    u.body->y = at.y;
    u.body->z = at.z;
    if (u.mover) u.mover->dest = at;
}

// These counts match what entSpawnInsertionCraft adds: one unit for each boat type and for the
// helicopter, the flag set only for the helicopter, and the default for any other type.
build::CraftUnits build::insertionCraftUnits(int type) {
    if (type == kBoatType || type == kBoatTypeB || type == kBoatTypeC) return {1, false};
    if (type == kHelicopterType) return {1, true};
    return {};
}

// Each support type that entSpawnSupportCraft builds adds two units; unknown types give the
// default.
build::CraftUnits build::supportCraftUnits(int type) {
    switch (type) {
        case kAircraftType: return {2, false};
        case kHelicopterType: return {2, true};
        case 0:
        case kBoatTypeB:
        case kBoatTypeC: return {2, false};
        default: return {};
    }
}

Team* entSpawnInsertionCraft(int type, int x, int z) {
    MissionState* s = ms();
    const int e = build::eraWord(kCraftMagazineWords);
    if (type == kBoatType || type == kBoatTypeB || type == kBoatTypeC) {
        Team* team = entGroupCreate(TeamType::Boat, kCraftFormation, kCraftFire, kCraftOrder, kWithMind);
        // Only the boat whose type equals the insertion method starts at the point. Any other
        // starts 1350 east and is then placed at the destination evtSetDestToTerrainObj gave it.
        // Both are launched and become the pick-up team.
        const bool inserts = type == s->insertionMethod;
        Unit* u = addCraft(team, UnitClass::Boat, type == kBoatType ? 0 : kVariantB, inserts ? x : x + kBesideInsertion,
                           z, {kCraftGun, kBoatGun}, e);
        evtSetDestToTerrainObj(u, nullptr);
        if (!inserts && u->body && u->mover) {
            u->body->x = u->mover->dest.x;
            u->body->z = u->mover->dest.z;
        }
        launchBoat(*u);
        s->pickupTeam = s->supportBoatTeam = grpIndex(team);
        return team;
    }
    if (type == kHelicopterType) {
        Team* team = entGroupCreate(TeamType::Helo, kCraftFormation, kCraftFire, kCraftOrder, kWithMind);
        Unit* u = addCraft(team, UnitClass::Helicopter, kVariantB, x, z, {}, e);
        // When the squad comes in by helicopter, the craft flies at 1536 and its destination is
        // moved 691200 further from objective 1 on each axis: a destination west of the objective
        // moves further west.
        if (s->insertionMethod == kHelicopterType) {
            if (u->body) u->body->y = kInsertionHeight;
            if (Mover* m = u->mover) {
                m->height = kInsertionHeightWord;
                const Vec3& o = build::objectiveOne();
                m->dest.x = build::wrapAdd(m->dest.x, m->dest.x < o.x ? -kHelicopterAway : kHelicopterAway);
                m->dest.z = build::wrapAdd(m->dest.z, m->dest.z < o.z ? -kHelicopterAway : kHelicopterAway);
            }
        } else {
            // A helicopter that does not insert is pushed away like a support helicopter.
            pushAway(u, kHelicopterAway);
        }
        entUnitAddWeapon(u, kCraftGun, e);
        entUnitAddWeapon(u, kDoorGun, e);
        // The helicopter serves as the helicopter, pick-up and emergency team at once.
        s->helicopterTeam = s->pickupTeam = s->emergencyTeam = grpIndex(team);
        return team;
    }
    return nullptr;
}

Team* entSpawnSupportCraft(int type, int x, int z) {
    MissionState* s = ms();
    const int e = build::eraWord(kCraftMagazineWords);
    switch (type) {
        case kAircraftType: {
            Team* team = entGroupCreate(TeamType::Aircraft, kCraftFormation, kCraftFire, kCraftOrder, kWithMind);
            // The two aircraft fly 600 apart, get the same roll and are pushed 1728000 world
            // units.
            Unit* a = addCraft(team, UnitClass::Aircraft, 0, x, z, {kRockets, kRockets}, e);
            Unit* b = addCraft(team, UnitClass::Aircraft, 0, x + kSecondCraft, z, {kRockets, kCraftGun}, e);
            for (Unit* u : {a, b}) {
                if (u->body) u->body->roll = kAircraftRoll;
                pushAway(u, kAircraftAway);
            }
            s->aircraftTeam = grpIndex(team);
            return team;
        }
        case kHelicopterType: {
            Team* team = entGroupCreate(TeamType::Helo, kCraftFormation, kCraftFire, kCraftOrder, kWithMind);
            Unit* a = addCraft(team, UnitClass::Helicopter, kVariantB, x, z, {kCraftGun, kRockets}, e);
            Unit* b = addCraft(team, UnitClass::Helicopter, 0, x + kSecondCraft, z, {kCraftGun, kCraftGun}, e);
            pushAway(a, kHelicopterAway);
            pushAway(b, kHelicopterAway);
            s->helicopterTeam = s->emergencyTeam = grpIndex(team);
            return team;
        }
        case 0:
        case kBoatTypeB:
        case kBoatTypeC: {
            // Support boats use formation 0 and stand 1350 and 1950 east of the point. Unlike the
            // inserting boat, they are not launched off the bank.
            Team* team = entGroupCreate(TeamType::Boat, 0, kCraftFire, kCraftOrder, kWithMind);
            Unit* a = addCraft(team, UnitClass::Boat, kVariantB, x + kBesideInsertion, z, {kBoatCannon, kCraftGun}, e);
            Unit* b = addCraft(team, UnitClass::Boat, kVariantB, x + kSecondBoat, z, {kCraftGun, kDoorGun}, e);
            evtSetDestToTerrainObj(a, nullptr);
            evtSetDestToTerrainObj(b, nullptr);
            s->supportBoatTeam = grpIndex(team);
            return team;
        }
        default: return nullptr;
    }
}

}  // namespace mt::game::mission
