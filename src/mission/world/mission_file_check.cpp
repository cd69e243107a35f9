#include "mission/world/mission_file_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include "render/world_file.h"

namespace mt::game {

namespace {

constexpr int kHours = 24;
constexpr int kMinutes = 60;
constexpr int kPatrolOrder = 1;  // the order kind whose team walks its waypoints

bool onMap(int32_t v) { return v > -kMapSpan && v < kMapSpan; }

// "" for a point on a map, else "NAME (x X, z Z) lies on no map".
std::string pointFault(const std::string& name, const Vec3& p) {
    if (onMap(p.x) && onMap(p.z)) return {};
    return name + " (x " + std::to_string(p.x) + ", z " + std::to_string(p.z) + ") lies on no map";
}

// The briefing flies its camera to every objective of a kind other than 0;
// of one of kind 0 only objective 1's position is used (the map's points
// and the craft's way out start from it).
bool objectiveInUse(const MciObjective& o) { return o.kind != 0; }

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
        if (std::string f = pointFault("objective " + std::to_string(i + 1) + "'s position", o.pos); !f.empty())
            return f;
    }
    return {};
}

std::string mtmFieldFault(std::span<const MtmTeam> teams, int teamCount) {
    const size_t spawned = teamCount > 0 ? std::min(teams.size(), size_t(teamCount)) : 0;
    for (size_t i = 0; i < spawned; ++i) {
        const MtmTeam& t = teams[i];
        const std::string team = "team " + std::to_string(i + 1);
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
                                                const EntryRead& mtmRead) {
    const std::string mciBrief = std::string(mciName) + " is damaged";
    if (const std::string what = mciFieldFault(mci); !what.empty())
        return MissionFault{mciRead.damaged(mciName, what), mciBrief};
    if (const std::string what = mtmFieldFault(mtm, mci.teamCount); !what.empty())
        return MissionFault{mtmRead.damaged(mtmName, what), std::string(mtmName) + " is damaged"};

    std::vector<uint8_t> bytes;
    const render::WorldFileRead world = render::fetchWorldFile(mci.world, bytes);
    if (world.file.empty())
        return MissionFault{mciRead.damaged(mciName, "world " + std::to_string(mci.world) + " names no world"),
                            mciBrief};
    // A world a cut left short has lost objects an objective may name.
    const bool whole = world.read.read && !world.read.cut;
    if (whole) return std::nullopt;
    std::string account(mciName);
    if (mciRead.found()) account += " in " + mciRead.lib->name();
    account += " names world " + std::to_string(mci.world) + ", whose file ";
    if (!world.read.found()) return MissionFault{account + world.file + " is missing", world.file + " is missing"};
    return MissionFault{account + world.read.damaged(world.file), world.file + " is damaged"};
}

}  // namespace mt::game
