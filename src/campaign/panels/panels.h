#pragma once
// The soldier panels of the recruit and campaign screens, 292 x 68 each:
// the biography (personal data, portrait, favourite weapon), the rating
// (skill bars and a one-word verdict) and the campaign record (missions,
// results, score and the leader's ribbons), with the rank and name lines
// they share. Nearly every word on them is a data-segment text of mt.exe,
// read by offset or through a data-segment word table.
#include <cstdint>
#include <string>

namespace mt::game {
struct RosterEntry;
struct SeRecord;
}  // namespace mt::game

namespace mt::game::front {

class SpriteSet;

// The text whose offset is word i of the data-segment word table at
// `table`; "" when the word lies outside the image. The word's offset is
// 16-bit arithmetic, as the original's: indices come from soldier records
// and save files.
std::string tableString(uint16_t table, int i);

std::string rankLine(int rank, int kind, bool spaced);
// First name, the campaign's name in apostrophes when it has one, last name.
std::string nameLine(const SeRecord& record);

// (x, y) is the panel's text origin; `portrait` the soldier slot on show.
void drawBioPanel(const SeRecord& record, const RosterEntry& entry, SpriteSet& portraits, int portrait, int x, int y);
void drawRatingPanel(const SeRecord& record, const RosterEntry& entry, int x, int y);
// The entry's own record, or an all-zero one when it has none.
void drawCampaignPanel(const RosterEntry& entry, int portrait, SpriteSet& medals, int x, int y);
// The campaign leader's first 16 awards in mission-log order, four a row.
void drawRibbons(SpriteSet& medals, int x, int y);

}  // namespace mt::game::front
