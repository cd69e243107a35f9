#include "mission/world/mission_file_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include "mission/world/build.h"
#include "platform/base/byte_count.h"
#include "render/world.h"
#include "render/world_file.h"

namespace mt::game {

namespace {

constexpr int kHours = 24;
constexpr int kMinutes = 60;
constexpr int kPatrolOrder = 1;  // the order kind whose team walks its waypoints
constexpr int kLastObjectiveKind = 7;
constexpr int kNone = -1;  // a target team or structure the objective does not name

// A map's span is the render world's: one grid cell.
bool onMap(int32_t v) { return v > -render::kMapSpan && v < render::kMapSpan; }

// "" for a point on a map, else "NAME (x X, z Z) lies on no map".
std::string pointFault(const std::string& name, const Vec3& p) {
    if (onMap(p.x) && onMap(p.z)) return {};
    return name + " (x " + std::to_string(p.x) + ", z " + std::to_string(p.z) + ") lies on no map";
}

// The briefing flies its camera to every objective of a kind other than 0;
// of one of kind 0 only objective 1's position is used (the map's points
// and the craft's way out start from it).
bool objectiveInUse(const MciObjective& o) { return o.kind != 0; }

// The craft that put the squad in and take it out: 1, 2 or 4 a boat, 8 the
// helicopter. The report names each by a table of these, and the mission
// spawns nothing for any other value: a squad with no way out.
bool isCraft(int16_t kind) { return kind == 1 || kind == 2 || kind == 4 || kind == 8; }
// The support craft are the same, or 0 for none.
bool isSupportCraft(int16_t kind) { return kind == 0 || isCraft(kind); }

// The kinds whose check looks for a world object (reach, demolish, destroy,
// plant), and those that look for a team (capture, secure, snatch). The
// field of the other kind is never read, so what it holds is kept.
bool namesStructure(int16_t kind) { return kind == 1 || kind == 3 || kind == 4 || kind == 7; }
bool namesTeam(int16_t kind) { return kind == 2 || kind == 5 || kind == 6; }

std::string objectiveName(size_t i) { return "objective " + std::to_string(i + 1); }

// Objects and teams are named by their place in their file counted from 0,
// as the ".mci" file's target fields name them: "object 2" is the one an
// objective's target structure 2 means. (Objectives are named 1..3, as the
// briefing counts them.)
std::string objectName(size_t i) { return "object " + std::to_string(i); }
std::string teamName(size_t i) { return "team " + std::to_string(i); }

// How many there are, with their numbers, in words that read right for
// none and for one: "no team", "one team, team 0", "3 teams, 0..2".
std::string countedFromZero(size_t n, const std::string& one, const std::string& many) {
    if (n == 0) return "no " + one;
    if (n == 1) return "one " + one + ", " + one + " 0";
    return std::to_string(n) + " " + many + ", 0.." + std::to_string(n - 1);
}

// The objectives' team: -1, or one of the `spawned` teams of the ".mtm"
// file. A team beyond them is a craft's, the hidden grenadier's or none at
// all: the objective could never be met, and the mission would be scored lost.
std::string targetTeamFault(const MciFile& mci, size_t spawned) {
    for (size_t i = 0; i < mci.objectives.size(); ++i) {
        const MciObjective& o = mci.objectives[i];
        if (!namesTeam(o.kind) || o.targetTeam == kNone) continue;
        if (o.targetTeam >= 0 && size_t(o.targetTeam) < spawned) continue;
        return objectiveName(i) + "'s target team " + std::to_string(o.targetTeam) +
               " is no team the mission spawns: it spawns " + countedFromZero(spawned, "team", "teams");
    }
    return {};
}

// The first objective whose world object is neither -1 nor one of the
// world file's `objects`.
std::optional<size_t> strayStructure(const MciFile& mci, size_t objects) {
    for (size_t i = 0; i < mci.objectives.size(); ++i) {
        const MciObjective& o = mci.objectives[i];
        if (!namesStructure(o.kind) || o.targetStructure == kNone) continue;
        if (o.targetStructure >= 0 && size_t(o.targetStructure) < objects) continue;
        return i;
    }
    return std::nullopt;
}

// Objective i's stray world object, told of the control file: "objective 1's
// target structure -2 is no object of world 1, which has 3 objects, 0..2".
std::string strayStructureFault(const MciFile& mci, size_t i, size_t objects) {
    return objectiveName(i) + "'s target structure " + std::to_string(mci.objectives[i].targetStructure) +
           " is no object of world " + std::to_string(mci.world) + ", which has " +
           countedFromZero(objects, "object", "objects");
}

// The same told of a world file of `size` bytes that lost it: "54 bytes
// hold 3 objects, 0..2; objective 1's target structure is object 3".
std::string lostStructureFault(const MciFile& mci, size_t i, size_t size, size_t objects) {
    return byteCount(size) + " hold " + countedFromZero(objects, "object", "objects") + "; " + objectiveName(i) +
           "'s target structure is " + objectName(size_t(mci.objectives[i].targetStructure));
}

// "600 objects, of which the game reads 524, more than ...": a world file
// of `held` records, of which the game reads `read`, and all the mission's
// objects, `use`. The bytes are those of the objects read and the others.
std::string blockFault(size_t held, size_t read, const render::BlockUse& use) {
    std::string fault = std::to_string(held) + " objects";
    if (held > read) fault += ", of which the game reads " + std::to_string(read);
    return fault + ", more than the game's object block holds beside the mission's " +
           std::to_string(size_t(use.nodes) - read) + " others: the " + std::to_string(use.nodes) + " take " +
           std::to_string(use.bytes) + " bytes of its " + std::to_string(render::kBlockBytes);
}

}  // namespace

std::string mciFieldFault(const MciFile& mci) {
    if (mci.startHour < 0 || mci.startHour >= kHours)
        return "start hour " + std::to_string(mci.startHour) + " is no hour of the day";
    if (mci.startMinute < 0 || mci.startMinute >= kMinutes)
        return "start minute " + std::to_string(mci.startMinute) + " is no minute of the hour";
    if (std::string f = pointFault("the insertion point", mci.insertionPoint); !f.empty()) return f;
    if (std::string f = pointFault("the extraction point", mci.extractionPoint); !f.empty()) return f;
    for (size_t i = 0; i < mci.objectives.size(); ++i) {
        const MciObjective& o = mci.objectives[i];
        if (i > 0 && !objectiveInUse(o)) continue;
        if (std::string f = pointFault(objectiveName(i) + "'s position", o.pos); !f.empty()) return f;
    }
    if (!isCraft(mci.insertionMethod))
        return "insertion method " + std::to_string(mci.insertionMethod) + " is no craft";
    if (!isCraft(mci.extractionMethod))
        return "extraction method " + std::to_string(mci.extractionMethod) + " is no craft";
    if (!isSupportCraft(mci.supportCraft1))
        return "support craft 1's type " + std::to_string(mci.supportCraft1) + " is no craft";
    if (!isSupportCraft(mci.supportCraft2))
        return "support craft 2's type " + std::to_string(mci.supportCraft2) + " is no craft";
    for (size_t i = 0; i < mci.objectives.size(); ++i) {
        const int16_t kind = mci.objectives[i].kind;
        if (kind < 0 || kind > kLastObjectiveKind)
            return objectiveName(i) + "'s kind " + std::to_string(kind) + " is no kind of objective";
    }
    if (mci.teamCount < 0) return "team count " + std::to_string(mci.teamCount) + " is no number of teams";
    return {};
}

std::string mtmFieldFault(std::span<const MtmTeam> teams, int teamCount) {
    const size_t spawned = teamCount > 0 ? std::min(teams.size(), size_t(teamCount)) : 0;
    for (size_t i = 0; i < spawned; ++i) {
        const MtmTeam& t = teams[i];
        const std::string team = teamName(i);
        if (std::string f = pointFault(team + "'s position", t.pos); !f.empty()) return f;
        if ((t.order & 0xFF) != kPatrolOrder) continue;
        for (size_t k = 0; k < t.waypoints.size(); ++k) {
            const Vec3& w = t.waypoints[k];
            if (w.x == 0 && w.z == 0) continue;  // no waypoint
            if (std::string f = pointFault(team + "'s waypoint " + std::to_string(k + 1), w); !f.empty()) return f;
        }
    }
    return {};
}

std::optional<MissionFault> missionContentFault(const MciFile& mci, std::string_view mciName, const EntryRead& mciRead,
                                                std::span<const MtmTeam> mtm, std::string_view mtmName,
                                                const EntryRead& mtmRead, const std::array<int16_t, 8>& difficulty) {
    const std::string mciBrief = std::string(mciName) + " is damaged";
    if (const std::string what = mciFieldFault(mci); !what.empty())
        return MissionFault{mciRead.damaged(mciName, what), mciBrief};
    if (const std::string what = mtmFieldFault(mtm, mci.teamCount); !what.empty())
        return MissionFault{mtmRead.damaged(mtmName, what), std::string(mtmName) + " is damaged"};
    const size_t spawned = std::min(mtm.size(), size_t(mci.teamCount));
    if (const std::string what = targetTeamFault(mci, spawned); !what.empty())
        return MissionFault{mciRead.damaged(mciName, what), mciBrief};

    std::vector<uint8_t> bytes;
    const render::WorldFileRead world = render::fetchWorldFile(mci.world, bytes);
    if (world.file.empty())
        return MissionFault{mciRead.damaged(mciName, "world " + std::to_string(mci.world) + " names no world"),
                            mciBrief};
    // A world a cut left short has lost objects an objective may name.
    const bool whole = world.read.read && !world.read.cut;
    std::string account(mciName);
    if (mciRead.found()) account += " in " + mciRead.lib->name();
    account += " names world " + std::to_string(mci.world) + ", whose file ";
    const std::string worldBrief = world.file + " is damaged";
    if (!world.read.found()) return MissionFault{account + world.file + " is missing", world.file + " is missing"};
    if (!whole) return MissionFault{account + world.read.damaged(world.file), worldBrief};

    const std::vector<render::WorldRecord> records = render::parseWorldRecords(bytes, world.file);
    if (const std::string what = render::worldRecordFault(records); !what.empty())
        return MissionFault{account + world.read.damaged(world.file, what), worldBrief};
    // The original stopped with "Not enough memory." while it built such a
    // world, whichever road led there.
    render::BlockUse use = render::worldBlockUse(records);
    use += mission::msnObjectUse(mci, mtm, difficulty);
    if (!render::blockHolds(use))
        return MissionFault{account + world.read.located(world.file) + " holds " +
                                blockFault(bytes.size() / render::kWorldRecordSize, records.size(), use),
                            world.file + " is too large"};
    if (const auto i = strayStructure(mci, records.size())) {
        // KEPT: a world file cut inside a record plays with the whole records
        // before the cut, as the original's did (the world's load tells the
        // cut); an objective naming an object the cut left out is the cut's
        // fault, not the control file's.
        if (const std::string cut = render::worldFileCut(bytes.size()); !cut.empty())
            return MissionFault{account + world.read.damaged(world.file, cut), worldBrief};
        // One cut on a record's end reads as a whole world of fewer objects:
        // an object some world file gives the game is told as this one's
        // loss, with its size; one none gives (below -1, or past the 524
        // the game reads) can only be the control file's damage.
        const int16_t target = mci.objectives[*i].targetStructure;
        if (target >= 0 && target < render::kMaxWorldObjects)
            return MissionFault{
                account + world.read.damaged(world.file, lostStructureFault(mci, *i, bytes.size(), records.size())),
                worldBrief};
        return MissionFault{mciRead.damaged(mciName, strayStructureFault(mci, *i, records.size())), mciBrief};
    }
    return std::nullopt;
}

}  // namespace mt::game
