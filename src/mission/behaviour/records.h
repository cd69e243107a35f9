#pragma once
// The records of the mission's behaviour: team AI, minds and their command
// rings, contacts, script steps, shots, projectiles and the per-unit state of
// the enhanced rules. The mission world creates, holds or touches them (its
// state pools them), so this header is part of the behaviour's narrow
// service interface; what the fields do is the behaviour's business.
#include <array>
#include <cstdint>

#include "mission/world/records.h"

namespace mt::game {

enum class CommandKind : uint8_t {
    None = 0,
    Move = 1,     // arg: move mode
    Heading = 2,  // heading: degrees
    Posture = 3,  // arg: posture 0..2
    Fire = 4,     // arg: bit 1 the current weapon, bit 2 the second
    Reload = 5,
    Watch = 8,  // heading: a direction to look along; no action
    StandUp = 9,
};

// One AI order, copied by value.
struct Command {
    uint8_t arg = 0;
    CommandKind kind = CommandKind::None;
    int16_t heading = 0;
    bool operator==(const Command&) const = default;
};

struct ScriptStep {
    Command cmd;
    int16_t delay = 0;  // ticks before this step is issued
    ScriptStep* next = nullptr;
    bool operator==(const ScriptStep&) const = default;
};

// The built-in scripts, by their slot in the mission state's script heads.
constexpr int kScriptFlee = 0;
constexpr int kScriptCrouch = 1;
constexpr int kScriptProne = 2;

struct Contact {
    uint8_t inUse = 0;
    Vec3 seenAt;  // where it was seen, or the scattered aim point
    Unit* unit = nullptr;
    const Obj3D* live = nullptr;  // the contact's body, whose position it follows; null: a position only
    int16_t distance = 0;         // distance units from the viewer when seen
    uint8_t priority = 0;
    int16_t cover = 0;
    bool operator==(const Contact&) const = default;
};

// A computer-steered unit's mind.
struct Brain {
    static constexpr uint8_t kAlerted = 0x01;
    static constexpr uint8_t kEngaged = 0x04;
    static constexpr uint8_t kHasContact = 0x08;
    static constexpr uint8_t kSuppressed = 0x10;
    static constexpr uint8_t kFled = 0x20;
    static constexpr uint8_t kScript = 0x40;
    static constexpr uint8_t kActive = 0x80;
    static constexpr int kRing = 5;

    std::array<Command, kRing> ring{};
    uint8_t ringWrite = 0;  // the slot the next push writes
    uint8_t pending = 0;
    // A passive unit (a prisoner; a friendly soldier until a search frees
    // him). The soldier billboards take it as the friendly marker.
    uint8_t captive = 0;
    Team* team = nullptr;
    uint8_t flags = 0;
    int16_t scriptTimer = 0;
    ScriptStep* script = nullptr;
    std::array<Contact, 3> contacts{};
    int16_t suppressTimer = 0;
    bool operator==(const Brain&) const = default;
};

// A team's AI record; the mission world fills only the two route pointers.
struct TeamAi {
    static constexpr uint8_t kOrderPatrol = 1;
    static constexpr uint8_t kOrderWaiting = 3;  // hidden or delayed start

    Vec3 dest;
    int32_t startTimer = 0;
    uint16_t scanTimer = 0;
    uint8_t scanPhase = 0;
    uint8_t orderKind = 0;             // low byte of the order word
    uint8_t orderFlags = 0;            // high byte: 0x10 engaged, 0x20 guard the objective, 0x30 ignore passive noise
    WaypointNode* waypoint = nullptr;  // the current node of the route
    WaypointNode* waypointHead = nullptr;  // the first
    uint8_t patrolForward = 0;
    bool operator==(const TeamAi&) const = default;
};

struct FlightRec {
    int16_t speed = 0;  // world units a tick
    int16_t nominalSpeed = 0;
    int16_t vspeed = 0;  // negative rising
    int16_t heightBonus = 0;
    int16_t bounce = 0;
    int16_t gravity = 0;
    bool operator==(const FlightRec&) const = default;
};

// One of the 32 projectiles: the visible flight of a shot.
struct Projectile {
    static constexpr uint8_t kActive = 0x80;  // control flags
    static constexpr uint8_t kDud = 0x10;
    static constexpr uint8_t kLanded = 0x02;
    static constexpr uint8_t kFinished = 0x01;

    const ModelDesc* model = nullptr;
    Obj3D* body = nullptr;
    FlightRec* flight = nullptr;
    int16_t weaponClass = 0;  // weapon value 0
    int16_t weaponType = 0;
    uint8_t modeSet = 0;
    int32_t launchTime = 0;  // clock values, but hold and duration in ticks
    int32_t holdTicks = 0;
    int32_t stepTime = 0;
    int32_t impactTime = 0;
    int32_t duration = 0;
    int32_t endTime = 0;
    uint8_t state = 0;    // 1 struck a soldier, 2 a world object, 4 down or burst, 16..128 impact kinds
    uint8_t control = 0;  // kActive, kDud, kLanded, kFinished
    Unit* target = nullptr;
    void* hit = nullptr;  // the Unit (state 1) or WorldObject (state 2) the body touched
    Unit* shooter = nullptr;
    WeaponNode* weapon = nullptr;
    Obj3D* muzzleFlash = nullptr;
    Obj3D* burst = nullptr;
    Obj3D* burst2 = nullptr;
    Obj3D* impact = nullptr;
    uint8_t particleKind = 0;  // the impact surface (mt::game::ImpactSurface)
    uint8_t puffDone = 0;
    // What the effect painter reads of a burst: when it burst, its smoke and
    // which impact puff it shows.
    static constexpr uint8_t kLargeSmoke = 0x01;
    static constexpr uint8_t kNoSmoke = 0x02;
    int32_t burstTime = 0;  // clock value
    uint8_t smokeFlags = 0;
    uint8_t impactPuff = 0;  // 0..7
    bool operator==(const Projectile&) const = default;
};

// One of the 32 shot slots.
struct ShotRec {
    uint8_t free = 0;  // 1 when the slot is free
    Unit* shooter = nullptr;
    Vec3 shooterPos;
    uint16_t shooterMove = 0;
    uint16_t shooterPosture = 0;
    int16_t hitKind = 0;  // 0 soldier, 1 world object, 2 craft, 3 no target; -1 misfire
    // What it is aimed at. The original kept one pointer and took its type
    // from the hit kind; here each kind has its own, so a shot of kind 1
    // given a unit resolves no world object (and wounds nobody).
    Unit* target = nullptr;
    WorldObject* object = nullptr;
    uint16_t targetMove = 0;
    uint16_t targetPosture = 0;
    uint16_t weaponType = 0;
    int32_t distance = 0;
    uint8_t fireMode = 0;
    uint8_t rounds = 0;
    uint16_t cover = 0;
    Vec3 aim;
    Projectile* projectile = nullptr;
    bool operator==(const ShotRec&) const = default;
};

// A target selection; the player's lives in the mission state.
struct TargetRec {
    Vec3 aim;                       // used when there is no target
    Unit* target = nullptr;         // kind 0
    WorldObject* object = nullptr;  // kind 1
    int16_t kind = 0;               // -1 none, 0 unit, 1 world object
    int16_t distance = 0;
    int16_t cover = 0;
    bool operator==(const TargetRec&) const = default;
};

}  // namespace mt::game

namespace mt::game::mission {

// Per-unit state of the enhanced rules.
struct PortUnitState {
    const WorldObject* lastBumped = nullptr;
    int32_t bumpCount = 0;
    int32_t bumpTime = 0;
    uint8_t detourActive = 0;
    int16_t detourHeading = 0;  // whole degrees
    int32_t detourStart = 0;
    const WorldObject* detourObject = nullptr;
    Vec3 lastPos;
    int32_t stuckCount = 0;
    uint8_t thrown = 0;
    int32_t lastThrowTime = 0;
    bool operator==(const PortUnitState&) const = default;
};

}  // namespace mt::game::mission
