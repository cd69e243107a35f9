#pragma once
// The front end's copy of the current mission's files: the ".mci" control
// file (start time, area, craft kinds, objectives), from which the
// intelligence, briefing, insertion and debrief screens read, and the
// ".mtm" team records. mci() and mtm() are declared in campaign.h.
#include <cstdint>
#include <span>
#include <string>

#include "campaign/campaign.h"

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
// An index without files, a ".mci" that is missing or not 374 bytes and a
// ".mtm" that is missing or over 1631 bytes log an error line naming the
// file and stop the program with "Not enough memory.", as the original did.
bool missionLoad();
void missionFreeMtm();

// One objective block of the ".mci" file; see decodeMciObjective.
void mciObjective(std::span<const uint8_t> bytes, MciObjective& objective, bool full);

}  // namespace mt::game::campaign
