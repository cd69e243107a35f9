// The Phantom flight of the enhanced rules: two aircraft the player can send
// from the map to bomb the craft point, three times a mission. Here the
// flight is created, orders are answered and the queries are kept; the run
// itself is flown in modern_phantom_run.cpp.
#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "mission/behaviour/craft.h"
#include "mission/behaviour/modern.h"
#include "mission/behaviour/modern_internal.h"
#include "mission/behaviour/modern_phantom.h"
#include "mission/behaviour/services.h"
#include "mission/world/build.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "render/model.h"

namespace mt::game::mission {

namespace {

// The radio lines of the flight.
const std::string kMsgInbound = "Phantom flight inbound.";
const std::string kMsgWinchester = "Phantoms are Winchester.";
const std::string kMsgBusy = "Phantoms off target, stand by.";
const std::string kMsgNegative = "Danger close, negative strike.";

// The number of strikes a flight gets per mission.
constexpr int kStrikes = 3;
constexpr int kWingmanOffset = 600;  // distance units east of the leader at creation
// The two Phantoms, each with a bomb of its own in the air strike's record.
constexpr int kFlightSize = int(std::tuple_size_v<decltype(AirStrike::bombWeapons)>);
// The leader is pushed this far from objectives[0]. Its bearing back toward that objective is then
// taken from there.
constexpr int kPushBack = 9000;      // distance units away from objective 1
// The strike order returns this only when the flight's team is the selected team. Any other
// successful order returns -1, the same value as a refusal.
constexpr int kSelectedAnswer = 25;  // the map's air-strike button
constexpr int kSfxRefused = 44;
constexpr int kSfxAccepted = 49;
constexpr int kFlightFormation = 0;
constexpr int kFlightModeWord = 2;
constexpr int kFlightStateWord = 7;
constexpr uint32_t kStatusAndMover = 3;
constexpr int kBaseSpeed = 1440;
constexpr int kRunMode = 2;
constexpr int kTurnRate = 48;
constexpr int kHeightRate = 256;
// Equals kCruiseHeight times 256 (1500 × 256). 256 world units make one distance unit, as the
// shift by 8 in posText implies.
constexpr int32_t kCruiseBodyHeight = 384000;  // world units: the cruise height
constexpr int kBombMagazines = 0;

// The state of the scatter generator after one step, and that step's offset in world units.
int32_t phantomScatterStep(uint32_t& seed) {
    // A linear congruential step taken modulo 2^32 through unsigned wraparound. The caller keeps
    // the seed, so successive steps give different offsets.
    seed = seed * 1664525u + 1013904223u;
    // Uses bits 16 and above, taken mod 61 to give 0..60, then shifted to -30..30 distance units
    // and scaled to world units. For example, 45 gives 15, which becomes 3840.
    return (int32_t((seed >> 16) % 61u) - 30) * 256;
}

// Each refusal shows the radio line for kLineTicks, plays the refusal acknowledgement and reports
// the reason to the observer.
void refuseOrder(const std::string& radio, const std::string& line) {
    msgShow(radio, phantom::kLineTicks);
    sfxRadioAck(kSfxRefused);
    modern::phantomReport(line);
}

void setUpFlightMover(Unit& u) {
    Mover* m = u.mover;
    if (!m) return;
    m->baseSpeed = int16_t(kBaseSpeed);
    // The speed is whatever evtSetMoveMode returns for run mode, not kBaseSpeed.
    m->speed = int16_t(evtSetMoveMode(&u, kRunMode));
    m->turnRate = int16_t(kTurnRate);
    // The flight starts at cruise height, with both the current and target heights set. The two
    // reference heights hold the cruise and attack levels.
    m->height = m->targetHeight = int16_t(phantom::kCruiseHeight);
    m->refHeight1 = int16_t(phantom::kCruiseHeight);
    m->refHeight2 = int16_t(phantom::kAttackHeight);
    m->heightRate = m->heightRateToZero = int16_t(kHeightRate);
}

}  // namespace

namespace phantom {

// Formatted, not joined with +, on which GCC 12 at -O3 warns falsely (-Wrestrict).
std::string posText(const Vec3& p) {
    // The worst case is 3 × 11 characters plus 2 commas, 2 brackets and the terminator, which is
    // 38.
    char text[40];  // three 32-bit numbers, signs, commas and brackets
    // The shift by 8 turns world units into distance units; for example, 511 gives 1 and -1 gives
    // -1.
    std::snprintf(text, sizeof text, "(%d,%d,%d)", int(p.x >> 8), int(p.y >> 8), int(p.z >> 8));
    return text;
}

std::string memberLabel(int slot) { return std::to_string(ms()->airStrike.team) + "." + std::to_string(slot); }

// Returns null with the rules off, with an out-of-range index, with an empty slot or with no
// leader, so callers may use members[0] directly.
Team* flight() {
    if (!modernGameplayOn()) return nullptr;
    const MissionState& s = *ms();
    const int index = s.airStrike.team;
    if (index < 0 || index >= kTeamSlots) return nullptr;
    Team* t = s.teams[size_t(index)];
    return t && t->members[0] ? t : nullptr;
}

// The bomb's blast value is clamped to at least 0, then the danger margin is added; for example, a
// blast of 60 gives 150.
int bombRadius() { return std::max(modern::weaponValue(kBombType, modern::kValueBlast), 0) + kDangerMargin; }

}  // namespace phantom

namespace {
// The only observer. Setting a new one replaces it.
std::function<void(const std::string&)> g_phantomObserver;
}  // namespace

void modern::phantomReport(const std::string& line) {
    if (g_phantomObserver) g_phantomObserver(line);
}

void setPhantomObserver(std::function<void(const std::string&)> observer) { g_phantomObserver = std::move(observer); }

// The flight size is the length of the air strike's bombWeapons array, which is one bomb per
// member.
int modernPhantomFlightUnits() { return modernGameplayOn() ? kFlightSize : 0; }

void modernSpawnPhantomFlight(int x, int z) {
    if (!modernGameplayOn()) return;
    MissionState& s = *ms();
    AirStrike& a = s.airStrike;
    // The record is reset to its defaults, carrying over the two counters across spawns. The team
    // index kept here is reassigned just below.
    const AirStrike fresh;
    const int32_t kept = a.team, released = a.bombsReleased, held = a.releasesHeld;
    a = fresh;
    a.team = kept;
    a.bombsReleased = released;
    a.releasesHeld = held;

    Team* team = entGroupCreate(TeamType::Aircraft, kFlightFormation, kFlightModeWord, kFlightStateWord, 0);
    // Relies on entGroupCreate having put the new team in the last used slot.
    a.team = s.teamCount - 1;
    const ModelDesc* aircraft = render::modelByDs(phantom::kAircraftModel);
    for (int i = 0; i < kFlightSize; ++i) {
        Unit* u = entGroupAddUnit(team, kStatusAndMover, UnitClass::Aircraft, -1, x + i * kWingmanOffset, z);
        // A member that could not be created gets no model, mover set-up or bomb weapon here.
        if (!u) continue;
        if (aircraft) {
            u->model = aircraft;
            if (u->body) u->body->model = aircraft;
        }
        setUpFlightMover(*u);
        // Each member holds its own bomb weapon, created with no magazines. releaseBomb gives it
        // one round at the moment of release.
        WeaponNode* bomb = poolAlloc(s.weaponPool);
        entWeaponInit(bomb, phantom::kBombType, kBombMagazines);
        a.bombWeapons[size_t(i)] = bomb;
    }
    Unit* leader = team ? team->members[0] : nullptr;
    // Without a leader body, the push-back, headings and home point below are all skipped.
    if (!leader || !leader->body) return;
    entUnitPushBackFromObjective(leader, kPushBack);
    const Vec3 at = modern::unitPos(*leader);
    const int bearing = geoBearing(&at, &s.objectives[0].pos);
    // Home is the leader's pushed-back ground position raised to cruise height in world units, and
    // the flight returns there when idle.
    a.home = {at.x, kCruiseBodyHeight, at.z};
    for (Unit* u : team->members) {
        if (!u) break;
        if (u->mover) {
            u->mover->heading = u->mover->desiredHeading = int16_t(bearing);
            u->mover->dest = a.home;
        }
        // The body heading is stored at eight times the mover's degree heading.
        if (u->body) u->body->heading = int16_t(bearing * 8);
    }
    evtTeamSnapFormation(a.team);
    for (Unit* u : team->members) {
        if (!u) break;
        // The heights are set after the formation snap, so every member ends up at cruise height
        // whatever height the snap left it at.
        if (u->body) u->body->y = kCruiseBodyHeight;
    }
}

// Refusals come in this order: no strikes left, then egress, then friendlies near the target, then
// radio failure. An order during an attack run is not refused; it restarts the run with fresh
// aims.
int modernPhantomStrikeOrder() {
    Team* t = phantom::flight();
    if (!t) return -1;
    MissionState& s = *ms();
    AirStrike& a = s.airStrike;
    const int answer = a.team == s.selectedTeam ? kSelectedAnswer : -1;
    if (a.strikesLeft < 1) {
        refuseOrder(kMsgWinchester, "order refused: Winchester");
        return -1;
    }
    if (a.phase == phantom::kEgress) {
        refuseOrder(kMsgBusy, "order refused: off target");
        return -1;
    }
    const Vec3 target{s.map.craftTarget.x, 0, s.map.craftTarget.z};
    // The danger-close check here uses the ordered point itself. The release check later uses each
    // bomb's expected impact.
    if (modern::friendlyWithin(target, phantom::bombRadius())) {
        refuseOrder(kMsgNegative, "order refused: danger close at " + phantom::posText(target));
        return -1;
    }
    // Without radio the call's own message says why; nothing more is said.
    if (!radioCall(kMsgInbound, a.team) && s.radioOut) return -1;

    a.phase = phantom::kAttackRun;
    // -1 tells flyAttackRun that no earlier distance exists for that member.
    a.lastDistance = {-1, -1};
    a.orderTime = s.clock;
    a.target = target;
    a.bombs = {};
    uint32_t seed = a.seed;
    // Each aim is scattered by one x draw and one z draw from the saved seed, and the seed is
    // stored back so the next order scatters differently.
    for (Vec3& aim : a.aim) {
        aim = target;
        aim.x += phantomScatterStep(seed);
        aim.z += phantomScatterStep(seed);
    }
    a.seed = seed;
    a.released = {};
    a.aborted = 0;
    a.strikeCounted = 0;
    a.impactReported = {};
    // Only the leader is steered to its own aim point here.
    if (t->members[0]->mover) t->members[0]->mover->dest = a.aim[0];
    for (Unit* u : t->members) {
        if (!u) break;
        if (u->mover) u->mover->targetHeight = int16_t(phantom::kAttackHeight);
    }
    sfxRadioAck(kSfxAccepted);
    evtForceCraftEngineSound();
    modern::phantomReport("strike ordered at " + phantom::posText(target) + ", aim " + phantom::posText(a.aim[0]) +
                          " / " + phantom::posText(a.aim[1]) + ", strikes left " + std::to_string(a.strikesLeft));
    return answer;
}

bool modernPhantomAvailable() { return modernGameplayOn() && ms()->airStrike.team != kNoTeam; }

bool modernIsPhantomGroup(int team) { return modernPhantomAvailable() && team == ms()->airStrike.team; }

bool modernIsPhantomTeam(const Team* team) {
    if (!team || !modernPhantomAvailable()) return false;
    const MissionState& s = *ms();
    const int index = s.airStrike.team;
    // The index is range-checked before the teams array is read.
    return index >= 0 && index < kTeamSlots && s.teams[size_t(index)] == team;
}

int modernPhantomStrikesLeft() { return modernPhantomAvailable() ? ms()->airStrike.strikesLeft : 0; }

int modernPhantomPhase() { return modernPhantomAvailable() ? ms()->airStrike.phase : 0; }

}  // namespace mt::game::mission
