#pragma once
// The front end's copy of the current mission's files: the ".mci" control
// file (start time, area, craft kinds, objectives), from which the
// intelligence, briefing, insertion and debrief screens read, and the
// ".mtm" team records. mci() and mtm() are declared in campaign.h.
#include <cstdint>
#include <span>
#include <string>

#include "campaign/campaign.h"
#include "mission/world/mission_file_check.h"

namespace mt::game::campaign {

// Where the names come from (data-segment offsets).
constexpr uint16_t kMissionNameWord = 7444;  // the word naming the base-name text
constexpr uint16_t kMciExtension = 14786;
constexpr uint16_t kMtmExtension = 14791;

constexpr int kMissions = 80;

// Mission i's file name without extension: the base-name text padded with
// '0' to five characters, character 1 the campaign digit '1'..'4' and
// characters 3 and 4 the mission's number 01..20 within it. Empty for an
// index outside 0..79, which has no files.
std::string missionBaseName(int i);

// Loads the ".mci" and ".mtm" of g()'s mission index into mci() and mtm().
// An index without files, a ".mci" that is missing, unreadable or not 374
// bytes, a ".mtm" that is missing, unreadable, over 1631 bytes or short of
// the teams the ".mci" names, a field the game does not have and a world
// that cannot be loaded (see missionContentFault) stop the program with
// "mission: " and what is wrong, naming the file and its archive: where
// nothing leads back, as on the screens and commands that load a mission
// the flow has already loaded once.
bool missionLoad();
// Why a mission's files could not be loaded (the mission world's account).
using MissionFault = mt::game::MissionFault;
// The same without stopping, for a flow that can go back: false, with
// mci() and mtm() as they were and what is wrong in `fault`, which the
// caller tells (an entry the archive cannot read has the archive's line too).
bool missionLoad(MissionFault& fault);
void missionFreeMtm();

// One objective block of the ".mci" file; see decodeMciObjective.
void mciObjective(std::span<const uint8_t> bytes, MciObjective& objective, bool full);

}  // namespace mt::game::campaign
