// The log's line format, its small helpers, the opening dump, the position
// snapshots and the closing lines.
#include "mission/loop/sim_log.h"

#include <cstdarg>

#include "mission/behaviour/modern.h"
#include "mission/world/build.h"
#include "mission/world/entity.h"
#include "mission/world/exedata.h"
#include "mission/world/geo.h"
#include "mission/world/msg.h"
#include "mission/world/world.h"

namespace mt::game::mission::simlog {

namespace {

// The buffer holds 511 characters of text plus its terminator; vsnprintf cuts a longer text there,
// and the clock prefix is added outside this limit.
constexpr size_t kLogLine = 512;
// The cap counts nodes, so a list longer than 64 is printed only as its first 64 weapons.
constexpr int kWeaponListCap = 64;  // a damaged list never loops forever

// Reads up to the first zero, or all 40 characters when the field has none, so an unterminated
// field never reads past the array.
std::string fixedText(const std::array<char, 40>& text) {
    size_t n = 0;
    while (n < text.size() && text[n] != 0) ++n;
    return std::string(text.data(), n);
}

// A null team is never an enemy.
bool isEnemy(const Team* t) { return t && (t->kind == TeamType::VC || t->kind == TeamType::NVA); }

// The world file's objects: the list up to the first hidden spare.
size_t fileObjectCount() {
    const auto& objects = worldObjects();
    const WorldObject* firstSpare = spareObject(0);
    // When the first spare is not in the list, every object counts as a file object.
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i] == firstSpare) return i;
    return objects.size();
}

// Each node adds " <name>(rounds+magazines)", e.g. 20 rounds and 3 magazines give "(20+3)"; a unit
// without a loadout gives "".
std::string weaponList(const Unit& u) {
    std::string out;
    const WeaponNode* w = u.loadout ? u.loadout->first : nullptr;
    for (int n = 0; w && n < kWeaponListCap; w = w->next, ++n) {
        char part[96];
        std::snprintf(part, sizeof part, " %s(%d+%d)", weaponRow(w->type).name.c_str(), w->rounds, w->magazines);
        out += part;
    }
    return out;
}

void dumpTeam(int i, const Team& t) {
    std::string ai;
    // The AI words appear only for a team with an AI record; its behaviour flags are printed as
    // two hex digits.
    if (t.ai) {
        char part[96];
        std::snprintf(part, sizeof part, " ai order %d behaviour 0x%02X deploy %d", t.ai->orderKind, t.ai->orderFlags,
                      t.ai->startTimer);
        ai = part;
    }
    logf("team %d %s formation %d fire %d order %d%s", i, teamTypeName(t.kind), t.formation, t.fireOrder, t.order,
         ai.c_str());
    for (const Unit* u : t.members) {
        // The member list ends at its first null slot.
        if (!u) break;
        // A unit without a body counts as hidden, as does one whose body lacks the shown flag.
        const bool hidden = !u->body || !(u->body->flags & kObjShown);
        logf("  %s %s hdg %d name '%s'%s%s", label(u).c_str(), posStr(bodyPos(u)).c_str(),
             u->body ? u->body->heading >> 3 : 0, unitName(u).c_str(), weaponList(*u).c_str(), hidden ? " hidden" : "");
    }
}

}  // namespace

// One state for the whole process, built on the first call and never freed.
LogState& state() {
    static LogState s;
    return s;
}

void resetRun(bool extended) {
    LogState& s = state();
    s.extended = extended;
    s.tally = {};
    s.lastShooterType.clear();
    s.units.clear();
    s.teams.clear();
    // Every saved shot is reset to a blank record marked free (1), the same mark the other shot
    // code reads as an unused slot.
    for (ShotRec& shot : s.shots) {
        shot = ShotRec{};
        shot.free = 1;
    }
    s.objDone = {};
}

void logf(const char* format, ...) {
    char text[kLogLine];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Each line is stamped with the mission's clock and game time at the moment of writing, so
    // ms() must be valid whenever logf is called.
    const MissionState& m = *ms();
    // Goes to whatever state().out holds: the log file while one is open, else standard output.
    std::fprintf(state().out, "[%6d %02d:%02d:%02d] %s\n", m.clock, m.hour, m.minute, m.second, text);
}

std::string posStr(const Vec3& p) {
    char text[48];
    // Coordinates are shifted right by 8 into distance units, e.g. x 4660 prints as 18.
    std::snprintf(text, sizeof text, "(%d,%d,%d)", p.x >> 8, p.y >> 8, p.z >> 8);
    return text;
}

std::string label(const Unit* unit) {
    if (!unit) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "T%d.%d", grpIndex(unit->team), unitIndexInGroup(unit));
    return text;
}

Vec3 bodyPos(const Unit* unit) {
    if (!unit || !unit->body) return {};
    return {unit->body->x, unit->body->y, unit->body->z};
}

int nearestEnemyTeam(const Vec3& from) {
    const MissionState& s = *ms();
    int best = -1;
    int bestDistance = 0;
    // The walk starts at the first mission-file team and stops at the first empty slot or the
    // table's end; a negative start yields -1 at once.
    for (int i = s.firstMtmTeam; i >= 0 && i < kTeamSlots && s.teams[size_t(i)]; ++i) {
        const Team* t = s.teams[size_t(i)];
        const Unit* leader = t->members[0];
        if (!isEnemy(t) || !leader || isDead(*leader) || !leader->body || !(leader->body->flags & kObjShown)) continue;
        const int d = geoDistance(bodyPos(leader), from);
        // The strict < keeps the earlier team when two leaders are equally near.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void dumpWorld() {
    const MissionState& s = *ms();
    const int n = s.missionNumber;
    // The stored mission number counts from 0: n 27 prints "mission 28 (c2m08)", since 27/20+1 is
    // 2 and 27%20+1 is 8.
    logf("mission %d (c%dm%02d) world %d '%s', start %02d:%02d, insertion %s method %d, extraction %s method %d", n + 1,
         n / 20 + 1, n % 20 + 1, s.worldNumber, s.worldName.c_str(), s.startHour, s.startMinute,
         posStr(s.insertionPoint).c_str(), s.insertionMethod, posStr(s.extractionPoint).c_str(), s.extractionMethod);
    for (int i = 0; i < 3; ++i) {
        const MciObjective& o = s.objectives[size_t(i)];
        // Kind 0 marks an unused objective; the printed number keeps its slot, so gaps can show.
        if (o.kind == 0) continue;
        logf("objective %d: kind %d at %s team %d structure %d \"%s\"", i + 1, o.kind, posStr(o.pos).c_str(),
             o.targetTeam, o.targetStructure, fixedText(o.text1).c_str());
    }
    std::string flight;
    // The flight's team appears only when the Phantom is available.
    if (modernPhantomAvailable()) flight = " Phantom flight " + std::to_string(s.airStrike.team);
    logf("world objects %d, teams %d (first MTM team %d, insertion %d, extraction %d, emergency %d, fire support %d)%s",
         int(fileObjectCount()), teamTableCount(), s.firstMtmTeam, s.insertionTeam, s.pickupTeam, s.emergencyTeam,
         s.fireSupportTeam, flight.c_str());
    // Teams are dumped until the first empty slot.
    for (int i = 0; i < kTeamSlots && s.teams[size_t(i)]; ++i) dumpTeam(i, *s.teams[size_t(i)]);
}

void positionSnapshot() {
    const MissionState& s = *ms();
    for (int i = 0; i < kTeamSlots && s.teams[size_t(i)]; ++i) {
        const Team* t = s.teams[size_t(i)];
        const Unit* leader = t->members[0];
        // A team whose leader is missing, bodyless or hidden is skipped but later teams keep their
        // slot numbers.
        if (!leader || !leader->body || !(leader->body->flags & kObjShown)) continue;
        logf("  pos team %d %s leader %s hdg %d speed %d alive %d", i, teamTypeName(t->kind),
             posStr(bodyPos(leader)).c_str(), leader->body->heading >> 3, leader->mover ? leader->mover->speed : 0,
             grpCountAlive(t));
    }
}

std::string squadDistances(const Vec3& charge, const Vec3& blast) {
    std::string out;
    // The squad is team 0; without it the result is empty.
    const Team* squad = ms()->teams[0];
    if (!squad) return out;
    // Members are read up to the first null slot.
    for (int k = 0; k < kTeamMembers && squad->members[size_t(k)]; ++k) {
        const Vec3 at = bodyPos(squad->members[size_t(k)]);
        char part[48];
        std::snprintf(part, sizeof part, " T0.%d %d/%d", k, geoDistance(at, charge), geoDistance(at, blast));
        out += part;
    }
    return out;
}

void endLine() {
    const MissionState& s = *ms();
    // Enemy dead sums the VC and NVA counts.
    logf("end: mission done %d, extraction end %d, MORVs alive %d, enemy dead %d, rounds fired %d hit %d", s.done,
         s.endTime, morvCountAlive(), statCountDead(TeamType::VC) + statCountDead(TeamType::NVA),
         s.counters.roundsFired, s.counters.roundsHit);
}

void summary() {
    const MissionState& s = *ms();
    const auto& t = state().tally;
    // Enemy shots total the three enemy tallies.
    logf("summary: enemy shots %d (bullets %d, thrown %d, other %d); craft shots %d, held near friendlies %d",
         t[kEnemyBullets] + t[kEnemyThrown] + t[kEnemyOther], t[kEnemyBullets], t[kEnemyThrown], t[kEnemyOther],
         t[kCraftShots], s.enhanced.craftHolds);
    // The "none" count reads kDeathsBy + kNoShooter, 12 + 8 = 20, the last of the 21 tallies.
    logf("summary: MORV wounds by shooter: MORV %d Boat %d Helo %d Aircraft %d VC %d NVA %d; MORV KIA by last shooter: "
         "MORV %d Boat %d Helo %d Aircraft %d VC %d NVA %d none %d",
         t[kWoundsBy + 0], t[kWoundsBy + 1], t[kWoundsBy + 2], t[kWoundsBy + 3], t[kWoundsBy + 4], t[kWoundsBy + 5],
         t[kDeathsBy + 0], t[kDeathsBy + 1], t[kDeathsBy + 2], t[kDeathsBy + 3], t[kDeathsBy + 4], t[kDeathsBy + 5],
         t[kDeathsBy + kNoShooter]);
    logf("summary: enemy grenade throws held %d; unit bounces %d, detours %d", s.enhanced.grenadesHeld,
         s.enhanced.bounces, s.enhanced.detoursStarted);
    // The Phantom line appears only when that feature is available, so runs without it keep the
    // same lines.
    if (modernPhantomAvailable())
        logf("summary: Phantom bombs released %d, releases held near friendlies %d, strikes left %d",
             s.airStrike.bombsReleased, s.airStrike.releasesHeld, s.airStrike.strikesLeft);
    // The satchel line is written only after at least one satchel blast.
    if (s.enhanced.satchelBlasts != 0)
        logf("summary: satchel blasts centred on the charge %d", s.enhanced.satchelBlasts);
}

}  // namespace mt::game::mission::simlog
