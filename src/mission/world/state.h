#pragma once
// The whole state of one mission. The pools own every team, unit and record;
// they only grow at their back and never erase, so every record keeps its
// address until the state is replaced and pointers between records need no
// bookkeeping. resetMission replaces the state wholesale at every mission
// and scene start; nothing survives from one mission to the next.
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "mission/world/state_blocks.h"

namespace mt::game::mission {

constexpr int kTeamSlots = 25;  // the table holds one more entry, always null after the last team
constexpr int kNoTeam = 255;    // a team-index field naming no team
constexpr int kShotSlots = 32;
constexpr int kProjectiles = 32;
constexpr int kNoiseSlots = 20;
constexpr int kSeCacheSlots = 31;

struct MissionState {
    MissionState() = default;
    MissionState(const MissionState&) = delete;
    MissionState& operator=(const MissionState&) = delete;
    bool operator==(const MissionState&) const = default;

    // Record pools (a spare pool of the original that nothing used is left out).
    std::deque<Team> teamPool;
    std::deque<TeamAi> teamAiPool;
    std::deque<Unit> unitPool;
    std::deque<Status> statusPool;
    std::deque<Mover> moverPool;
    std::deque<Anim> animPool;
    std::deque<Brain> brainPool;
    std::deque<Loadout> loadoutPool;
    std::deque<WeaponNode> weaponPool;
    std::deque<ItemNode> itemPool;
    std::deque<WaypointNode> waypointPool;
    std::deque<ScriptStep> scriptStepPool;
    std::deque<Projectile> projectilePool;
    std::deque<FlightRec> flightPool;
    std::deque<SeRecord> sePool;

    // Clock and time of day (ticks of 1/256 second; 15360 to a game minute).
    int32_t clock = 0;
    int16_t frameDelta = 1;  // at least 1
    int32_t prevClock = 0;
    int16_t elapsed = 0;          // ticks since the last minute step, then since the due job last ran
    uint8_t timeCompression = 0;  // 0 off, 3 just switched on, 2 and 1 while on
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    int32_t minuteStamp = 0;

    // Time stamps of the simulation's jobs and of the movement.
    int32_t shotStamp = 0;
    int32_t aiStamp = 0;
    int32_t slowStamp = 0;
    int32_t vegetationStamp = 0;
    int32_t alertUntil = 0;   // music mood alert until this clock
    int32_t combatUntil = 0;  // music mood combat until this clock
    int32_t movementStamp = 0;
    int32_t engineSoundStamp = 0;
    int32_t splitTeamStamp = 0;
    int32_t formationStamp = 0;  // the squad's 512-tick formation step
    int32_t squadFireStamp = 0;
    int32_t retargetStamp = 0;  // the opening view's and the player's targeting
    int32_t obstacleStamp = 0;
    // Further stamps the behaviour keeps.
    int32_t formationSlowStamp = 0;  // the squad's 2304-tick formation step
    int32_t searchStamp = 0;         // a searching squad team's 1024-tick step
    int32_t diveCooldown = 0;

    // From the set-up.
    int32_t missionNumber = 0;   // campaign x 20 + mission, 0..79
    int32_t campaignNumber = 0;  // 0..3; its low two bits are the era
    int16_t gameMode = 6;

    // From the ".mci" file.
    int16_t startHour = 0;
    int16_t startMinute = 0;
    int16_t worldNumber = 0;
    int16_t insertionMethod = 0;   // 1, 2, 4 boat; 8 helicopter
    int16_t extractionMethod = 0;  // the same values
    Vec3 insertionPoint;
    Vec3 extractionPoint;
    int16_t supportCraft1 = 0;  // 1 aircraft, 8 helicopters, 2 or 4 boats, 0 none
    int16_t supportCraft2 = 0;
    std::array<MciObjective, 3> objectives{};
    int16_t mtmTeamCount = 0;
    std::vector<MtmTeam> mtmTeams;  // every record of the ".mtm" file

    std::array<int16_t, 8> difficulty = kDefaultDifficulty;
    SquadLoadout loadout{};

    int32_t loadedWorld = 0;  // above 27: a base-camp world
    std::string worldName;

    // Teams.
    std::array<Team*, kTeamSlots + 1> teams{};
    int32_t teamCount = 0;
    int32_t selectedTeam = 0;  // the map screen's orders go to it
    int32_t mainSquadTeam = kNoTeam;
    int32_t supportBoatTeam = 0;
    int32_t helicopterTeam = kNoTeam;
    int32_t aircraftTeam = kNoTeam;
    int32_t insertionTeam = kNoTeam;
    int32_t pickupTeam = kNoTeam;
    int32_t emergencyTeam = kNoTeam;
    int32_t firstMtmTeam = kNoTeam;  // kNoTeam while building teams not from the file
    int32_t fireSupportTeam = kNoTeam;
    int32_t secondSupportTeam = kNoTeam;
    int32_t calledCraftTeam = kNoTeam;  // the craft actually ordered to the extraction
    int32_t extractionKind = 0;         // its TeamType, 4 when none
    int32_t splitCount = 0;             // 0..2
    Unit* hiddenGrenadier = nullptr;
    std::array<SeRecord*, kSeCacheSlots> seCache{};

    MapPoints map;

    // Combat.
    TargetRec target;  // the player's
    std::array<ShotRec, kShotSlots> shots{};
    std::array<Projectile*, kProjectiles> projectiles{};
    std::array<NoiseSlot, kNoiseSlots> noise{};
    SearchState search;
    std::array<int16_t, 4> medics = {-1, -1, -1, -1};  // squad members assigned as medics
    std::array<ScriptStep*, 3> scriptHeads{};
    HudTimers hud;
    uint8_t radioOut = 0;
    int32_t radioBackTime = 0;
    int32_t alertWord = 0;  // written when an enemy is sighted or a unit is hit
    uint8_t autoTargeting = 1;
    uint8_t objectTargeting = 1;
    uint8_t grenadeAim = 0;
    int16_t grenadeSide = 0;                // distance units
    int16_t grenadeDistance = 300;          // distance units
    std::array<int16_t, 3> searchTotals{};  // the two kinds of finds and the prisoners taken
    int32_t searchTimer = 0;
    int16_t searchTimerWord = 0;

    // The mission's course.
    uint8_t done = 0;
    uint8_t quit = 0;  // read with done by the mission loop
    int32_t endTime = 0;
    int32_t prologueEnd = 0;
    uint8_t actionsLocked = 0;
    uint8_t aiEnabled = 1;
    uint8_t specialModel = 0;
    uint8_t demolitionObjective = 0;
    uint8_t teamObjective = 0;
    uint8_t viewMode = 0;
    int32_t detail = 5;
    uint8_t handSignals = 1;

    Tally tally;
    MissionCounters counters;
    int16_t score = 0;
    int16_t campaignWord = 0;

    Vec3 lastTraceHit;
    int16_t coverQueries = 0;

    // The enhanced rules and the air strike.
    std::unordered_map<const Unit*, PortUnitState> portUnits;
    EnhancedRules enhanced;
    AirStrike airStrike;
};

namespace state_detail {
extern MissionState* g_installed;  // null until the first call of ms()
MissionState* install();
}  // namespace state_detail

// The one mission state; constructed by the first call. Valid until the next resetMission.
// Inline: nearly every step of the simulation asks for it.
inline MissionState* ms() {
    MissionState* s = state_detail::g_installed;
    return s ? s : state_detail::install();
}

// Frees the world, installs a fresh state, destroys the old one and resets
// the services that keep state of their own. A throw while the new state is
// built leaves the old one installed.
void resetMission();

// A zero-filled record appended to a pool; its address never changes.
template <class T>
T* poolAlloc(std::deque<T>& pool) {
    return &pool.emplace_back();
}

}  // namespace mt::game::mission
