#pragma once
// The groups of mission-state fields that the behaviour keeps: map points,
// noise, search, HUD timers, tallies and the enhanced rules with the air
// strike. Part of mission/world/state.h; initial values are a fresh
// mission's.
#include <array>
#include <cstdint>

#include "mission/behaviour/records.h"

namespace mt::game::mission {

struct MapPoints {
    Vec3 squadWaypoint;
    Vec3 craftTarget;  // x and z set on the map for craft teams
    Vec3 extraction;   // also the pick-up point of the craft orders
    Vec3 splitA;
    Vec3 splitB;
    std::array<Vec3, 4> route{};
    bool operator==(const MapPoints&) const = default;
};

struct NoiseSlot {
    int16_t kind = 0;
    int16_t loudness = 0;
    int16_t age = 0;
    Team* source = nullptr;  // null for an explosion
    Vec3 pos;
    int16_t free = 0;  // 1 free
    bool operator==(const NoiseSlot&) const = default;
};

struct SearchRecord {
    Vec3 point;
    Unit* person = nullptr;  // the body or person to search
    int16_t done = 0;
    int16_t distance = 0;
    bool operator==(const SearchRecord&) const = default;
};

struct SearchState {
    Team* team = nullptr;  // the searching team, null while none searches (mission building clears it)
    SearchRecord current;
    std::array<SearchRecord, 8> searched{};
    int16_t searchedCount = 0;
    // A score (2 each), a count (1 each) of the VC and NVA searched, and the prisoners taken.
    std::array<int16_t, 3> counters{};
    bool operator==(const SearchState&) const = default;
};

// Clock values of the player's action lines.
struct HudTimers {
    int32_t reloadUntil = 0;
    int32_t grenadeReloadUntil = 0;
    int32_t weaponLineUntil = 0;
    int32_t grenadeLineUntil = 0;
    int32_t toolLineUntil = 0;
    int32_t countdownEnd = 0;  // a timed charge's countdown, 0 none
    bool operator==(const HudTimers&) const = default;
};

// The end-of-mission tally.
struct Tally {
    int16_t enemiesKilled = 0;
    int16_t squadKilled = 0;
    int16_t squadWounded = 0;
    int16_t minutes = 0;
    bool operator==(const Tally&) const = default;
};

// Counted for the squad's shooters and copied to the campaign.
struct MissionCounters {
    int16_t roundsFired = 0;
    int16_t roundsHit = 0;
    int16_t explosivesFired = 0;
    int16_t explosiveHits = 0;
    int16_t fifth = 0;  // nothing counts it
    bool operator==(const MissionCounters&) const = default;
};

struct EnhancedRules {
    std::array<Unit*, 3> snatchTargets{};  // one per objective
    uint8_t snatchComputed = 0;
    int32_t bounces = 0;  // counted by the movement at every bump
    int32_t detoursStarted = 0;
    int32_t craftHolds = 0;
    int32_t grenadesHeld = 0;
    int32_t satchelBlasts = 0;
    bool operator==(const EnhancedRules&) const = default;
};

struct AirStrike {
    static constexpr uint32_t kSeed = 0x2545F491;

    int32_t team = 255;  // the flight's team index, 255 none
    uint8_t phase = 0;   // 0 idle, 1 attack run, 2 egress
    int32_t strikesLeft = 3;
    Vec3 home;
    Vec3 target;
    std::array<Vec3, 2> aim{};
    std::array<uint8_t, 2> released{};
    std::array<int32_t, 2> lastDistance = {-1, -1};
    uint8_t aborted = 0;
    uint8_t strikeCounted = 0;
    int32_t orderTime = 0;
    int32_t egressTime = 0;
    std::array<WeaponNode*, 2> bombWeapons{};
    std::array<Projectile*, 2> bombs{};
    std::array<uint8_t, 2> impactReported{};
    uint32_t seed = kSeed;
    int32_t bombsReleased = 0;
    int32_t releasesHeld = 0;
    bool operator==(const AirStrike&) const = default;
};

}  // namespace mt::game::mission
