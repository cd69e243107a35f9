#pragma once
// The headless simulation's log: one line an event, "[clock hh:mm:ss] text",
// in the order events happen: the opening dump, the changes of teams,
// units, shots and objectives frame by frame, the lines of the observers
// (messages, sounds, air-strike events, shot hits), position snapshots and
// the end line with its summary. Its wording and field order are the
// format that runs are compared by. Texts of the game and the files reach
// it only as "%s" arguments.
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "mission/behaviour/records.h"
#include "mission/world/state.h"

namespace mt::game::mission::simlog {

// The last logged state of a unit; posture 0xFF: never logged.
struct UnitSnap {
    uint16_t wounds = 0;
    uint8_t posture = 0xFF;
    uint8_t moveMode = 0;
    uint8_t aiFlags = 0;
    uint8_t captive = 0;
    uint8_t moverFlags = 0;
    uint8_t shown = 0;
};

// The last logged words of a team; order -999: never logged; the AI's -1 without a record.
struct TeamSnap {
    int32_t order = -999;
    int32_t fire = 0;
    int32_t formation = 0;
    int32_t aiOrder = -1;
    int32_t aiFlags = -1;
};

// Summary counters.
enum Tally : int {
    kEnemyBullets = 0,
    kEnemyThrown = 1,
    kEnemyOther = 2,
    kCraftShots = 3,
    kWoundsBy = 4,   // + the shooter's team kind 0..7
    kDeathsBy = 12,  // + the last shooter's team kind 0..7, + 8 for none
    kNoShooter = 8,
    kTallies = 21,
};

// Kept for the process; a run resets what it uses at its start. The maps are
// only looked up by address, never walked, so no line depends on addresses.
struct LogState {
    std::FILE* out = stdout;
    bool extended = false;  // hit lines and the summary
    std::array<int32_t, kTallies> tally{};
    std::map<const Unit*, int> lastShooterType;
    std::map<const Unit*, UnitSnap> units;
    std::map<const Team*, TeamSnap> teams;
    std::array<ShotRec, kShotSlots> shots{};
    std::array<bool, 3> objDone{};
};

LogState& state();
// Clears the counters, the maps, the saved shots (all free) and the objective flags.
void resetRun(bool extended);

// One line; the text is cut to 511 characters.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "(x,y,z)" in distance units.
std::string posStr(const Vec3& p);
// "T<team>.<member>", "-" for null.
std::string label(const Unit* unit);
// The nearest VC or NVA team from the first mission-file team on whose
// leader lives and is shown; -1 when none.
int nearestEnemyTeam(const Vec3& from);

void dumpWorld();
void trackChanges();
void positionSnapshot();
// " T0.<k> <charge>/<blast>" for each squad member.
std::string squadDistances(const Vec3& charge, const Vec3& blast);
void endLine();
void summary();

// The four observers of a run, installed and removed together.
void installObservers();
void removeObservers();

// A body's position, the origin without one.
Vec3 bodyPos(const Unit* unit);

}  // namespace mt::game::mission::simlog
