#pragma once
// The records of one mission: teams, units and the per-unit records they
// point to. They live in the mission state's pools (mission/world/state.h),
// are created zero-filled and never freed one by one, so raw pointers between
// them stay valid for the whole mission. Plain data only: the code that
// gives them meaning lives with the functions that use them. The records read
// from the mission's files and its set-up are in mission/world/file_records.h.
#include <array>
#include <cstddef>
#include <cstdint>

#include "render/world_types.h"

namespace mt::game {

struct RosterEntry;  // a campaign soldier (the campaign's records)
struct TeamAi;       // the behaviour's records (mission/behaviour/records.h)
struct Brain;
struct Unit;
struct SeRecord;

// A point or offset in world units: 256 world units make one distance unit.
struct Vec3 {
    int32_t x = 0;
    int32_t y = 0;  // height
    int32_t z = 0;
    bool operator==(const Vec3&) const = default;
};

enum class TeamType : int16_t {
    Squad = 0,  // the player's squad
    Boat = 1,
    Helo = 2,
    Aircraft = 3,
    VC = 4,
    NVA = 5,
    Civilian = 6,
    Friendly = 7,
};

// The kind names of the headless log.
constexpr const char* teamTypeName(TeamType t) {
    constexpr const char* kNames[] = {"MORV", "Boat", "Helo", "Aircraft", "VC", "NVA", "Civilian", "Friendly"};
    const int i = int(t);
    return i >= 0 && i < 8 ? kNames[i] : "?";
}

// Any i16 may stand in a class word; the named values are the original's.
enum class UnitClass : int16_t {
    Squad = 0,  // 0..2: squad soldiers, personnel from the campaign roster
    Squad1 = 1,
    Squad2 = 2,
    VC = 3,
    NVA = 4,
    Boat = 5,
    Helicopter = 6,
    Aircraft = 7,
    Civilian = 8,
    Friendly = 9,
};

constexpr int kTeamMembers = 8;

struct Team {
    std::array<Unit*, kTeamMembers> members{};  // slot 0 leads; the list ends at the first null
    int16_t formation = 0;
    int16_t fireOrder = 0;  // the behaviour's "mode word": the squad's standing order, 4..6 for split groups
    int16_t order = 0;      // the behaviour's "state word": order or state; for craft the motion state
    int16_t formationHeading = 0;  // 2880 to a turn; the squad's, from its first route point at mission start
    TeamType kind = TeamType::Squad;
    TeamAi* ai = nullptr;  // null when created without flag 8
    int32_t cameraHeight = 0;
    int16_t cameraDistance = 0;
    int16_t cameraHeading = 0;
    bool operator==(const Team&) const = default;
};

// Status wound bits; the others are wound marks of the casualty rules.
constexpr uint16_t kWoundDead = 0x4000;

// A unit's personnel and wound state: 28 bytes in the order of bytes 116..143
// of a ".se" record, which are copied into it.
struct Status {
    static constexpr int kSkills = 8;     // personnel[0..7]
    static constexpr int kStrengthA = 8;  // personnel[8] and [9] give the carrying strength
    static constexpr int kStrengthB = 9;
    static constexpr int kExperience = 12;  // 0..90

    std::array<uint8_t, 14> personnel{};
    uint16_t wounds = 0;   // kWoundDead and the wound marks
    uint16_t wounds2 = 0;  // second wound word
    uint8_t lightWounds = 0;
    uint8_t heavyWounds = 0;
    uint8_t bleeding = 0;   // 1 bleeding
    uint8_t health21 = 0;   // the fourth wound and health byte; no rule reads it
    int16_t bleedOut = 0;   // ticks of bleeding left
    int16_t load = 0;       // carried load
    int16_t classWord = 0;  // the unit class
    bool operator==(const Status&) const = default;
};
static_assert(sizeof(Status) == 28);
static_assert(offsetof(Status, wounds) == 14 && offsetof(Status, lightWounds) == 18 &&
              offsetof(Status, bleedOut) == 22 && offsetof(Status, classWord) == 26);

// Mover::flags.
constexpr uint8_t kMoverBounced = 0x01;  // bounced off an obstacle
constexpr uint8_t kMoverSlowed = 0x02;
constexpr uint8_t kMoverWet = 0x04;        // in water or on wet ground; boats: on the water near their destination
constexpr uint8_t kMoverDeepWater = 0x08;  // set with kMoverWet
constexpr uint8_t kMoverCaptured = 0x10;   // searched or captured
constexpr uint8_t kMoverDisabled = 0x20;   // unable to act
constexpr uint8_t kMoverAboard = 0x40;     // aboard a craft
constexpr uint8_t kMoverCarrying = 0x80;   // carrying or escorting its partner
// Mover::moreFlags: a second byte whose bits mean other things.
constexpr uint8_t kMoreFollowsBuddy = 0x01;
constexpr uint8_t kMoreNoGroundFx = 0x02;     // no ground effect of its own
constexpr uint8_t kMoreObjectiveDone = 0x08;  // the objective rules' mark

// Headings in whole degrees (a body heading is the mover heading x 8);
// speeds in distance units a second; heights in distance units.
struct Mover {
    int16_t speed = 0;
    int16_t targetSpeed = 0;
    int16_t baseSpeed = 0;
    int16_t furtherSpeed = 0;  // set at creation, not read by the mission world
    int16_t accel = 0;
    int16_t decel = 0;
    int16_t heading = 0;
    int16_t desiredHeading = 0;
    int32_t turnConstant = 0;  // 360 for every unit
    int16_t turnRate = 0;
    int16_t height = 0;  // soldiers: view or wading height; craft: altitude
    int16_t targetHeight = 0;
    int16_t refHeight1 = 0;  // soldiers: standing view height; craft: top altitude
    int16_t refHeight2 = 0;  // soldiers: prone view height; craft: low altitude
    int16_t heightRate = 0;
    int16_t heightRateToZero = 0;
    uint8_t moveMode = 0;   // 0 stop, 1 walk, 2 run, 3 backwards
    uint8_t posture = 0;    // 0 stand, 1 crouch, 2 prone; craft: altitude level
    uint8_t flags = 0;      // kMover...
    uint8_t moreFlags = 0;  // kMore...
    Vec3 dest;
    int16_t obstacleBearing = 0;
    int16_t firingHeading = 0;  // also the watch heading of the formations
    int16_t fatigue = 0;        // 0..8
    int16_t exertion = 0;       // 0..8, the second fatigue counter
    int32_t firedUntil = 0;     // clock values
    int32_t thrownUntil = 0;
    int32_t postureUntil = 0;
    bool operator==(const Mover&) const = default;
};

struct Anim {
    uint8_t kind = 0;
    uint8_t unitClass = 0;
    int16_t posture = 0;  // 0 stand, 1 crouch, 2 prone, 3 dead
    int16_t postureCopy = 0;
    int16_t gait = 0;  // 0 still, 2 running
    int32_t createdAt = 0;
    int16_t sequence = 0;
    int16_t targetSequence = 0;
    int32_t stepStart = 0;
    int16_t stepLength = 0;
    int32_t clock = 0;  // the unit's own animation clock
    bool operator==(const Anim&) const = default;
};

struct WeaponNode {
    uint8_t type = 0;  // 0..33
    int16_t rounds = 0;
    int16_t magazines = 0;
    uint8_t counter = 0;   // launcher rounds fired since the last reload
    int16_t word3 = 0;     // 3 once initialised; no rule gives it a meaning
    uint8_t fireMode = 0;  // the selected mode bit: 1, 2, 4, 8, 16 or 32
    uint8_t jam = 0;       // set by a misfire; a fresh weapon is not jammed
    WeaponNode* next = nullptr;
    bool operator==(const WeaponNode&) const = default;
};

struct Loadout {
    WeaponNode* first = nullptr;    // head of the weapon list
    WeaponNode* current = nullptr;  // the weapon in hand
    WeaponNode* second = nullptr;   // the selected grenade
    bool operator==(const Loadout&) const = default;
};

struct ItemNode {
    int16_t type = 0;  // 1 medical kit, 2 prisoner kit, ...
    int16_t count = 0;
    ItemNode* next = nullptr;
    bool operator==(const ItemNode&) const = default;
};

struct WaypointNode {
    Vec3 pos;
    WaypointNode* prev = nullptr;
    WaypointNode* next = nullptr;
    bool operator==(const WaypointNode&) const = default;
};

struct Unit {
    const ModelDesc* model = nullptr;  // the body model of its class
    Obj3D* body = nullptr;
    Status* status = nullptr;  // null without flag 1
    Mover* mover = nullptr;    // null without flag 2
    Anim* anim = nullptr;      // null without flag 4
    Brain* mind = nullptr;     // null without flag 8; the player's own soldier has none
    Loadout* loadout = nullptr;
    ItemNode* items = nullptr;
    Team* team = nullptr;
    Obj3D* effect2 = nullptr;       // the second effect object; no rule of the mission world uses it
    Obj3D* effect = nullptr;        // the pool object showing its ground effect or its team's marker
    RosterEntry* roster = nullptr;  // squad soldiers only
    SeRecord* record = nullptr;     // its ".se" record, if any
    Unit* partner = nullptr;        // the unit it carries or escorts, or that carries it
    bool operator==(const Unit&) const = default;
};

}  // namespace mt::game

#include "mission/world/file_records.h"
