#pragma once
// What a mission's two files hold that the game does not have, and whether
// the world they name can be read. The mission world and the front end's
// copy of the files refuse a mission alike, so neither plays or scores what
// the other would not start.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "mission/world/mission_file_decode.h"
#include "platform/files/krlib.h"

namespace mt::game {

// Why a mission's files cannot be played.
struct MissionFault {
    // The whole account: "c1m01.MCI in LIB02.LIB is damaged: 474 bytes, not 374".
    std::string account;
    // The few words a notice on the 320-pixel page has room for: "c1m01.MCI is damaged".
    std::string brief;
};

// What the ".mci" file holds that the game does not have, "" when nothing:
// a start time outside the day, or an insertion or extraction point, or
// the position of objective 1 or of an objective of a kind other than 0, on
// no map; an insertion or extraction craft other than 1, 2, 4 (boats) or 8
// (the helicopter), a support craft other than those or 0 (none); an
// objective kind outside 0..7; a negative team count.
std::string mciFieldFault(const MciFile& mci);
// The same for the ".mtm" records the mission spawns (the first
// `teamCount`): a team's position, or a patrol's waypoint, on no map.
std::string mtmFieldFault(std::span<const MtmTeam> teams, int teamCount);

// Both files as read (`mciRead`, `mtmRead`) and decoded: what is wrong with
// their fields; an objective's target team (kinds 2, 5, 6) other than -1
// and the teams the mission spawns; what is wrong with the world the ".mci"
// names (a number that names no world, a file missing, or one its archive
// could not read whole, an object of a model past the executable's model
// table or on no map, more objects than the game's object block holds
// beside what the mission adds at this difficulty); an objective's target
// structure (kinds 1, 3, 4, 7) other than -1 and the world's objects.
// nullopt when the mission can be played.
std::optional<MissionFault> missionContentFault(const MciFile& mci, std::string_view mciName, const EntryRead& mciRead,
                                                std::span<const MtmTeam> mtm, std::string_view mtmName,
                                                const EntryRead& mtmRead, const std::array<int16_t, 8>& difficulty);

}  // namespace mt::game
