#pragma once
// The campaign save file of the original game: a 332-byte header, then one
// 24-byte record a roster soldier. Every byte of a file of 332 + 24n bytes
// (n up to 40) lands in a field, so a file loaded and saved again under its
// own slot comes back byte for byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "campaign/campaign.h"

namespace mt::game {

constexpr size_t kCampaignHeaderSize = 332;
constexpr size_t kCampaignEntrySize = 24;
// A whole roster's file, the largest the game writes.
constexpr size_t kCampaignFileMaxSize = kCampaignHeaderSize + size_t(campaign::kRosterMax) * kCampaignEntrySize;

// How many roster records a file of `size` bytes yields: none below 356
// bytes, whole records after the header, at most 40.
size_t campaignEntryCount(size_t size);
// What is wrong with a file of `size` bytes that is not the header and whole
// records of the 40 a roster holds, else "": "the file is cut inside a
// soldier record (N bytes)", or past the 40th record "the file is longer
// than its 40 soldier records by N bytes". The game writes only whole
// records, and never more than 40: the soldiers after a cut or past the
// 40th (the leader may be one) would be lost without a word.
std::string campaignSizeDamage(uint64_t size);

// False when size < kCampaignHeaderSize (header and entries untouched);
// else the header and the entries by the count rule, records null.
bool parseCampaign(const uint8_t* bytes, size_t size, CampaignHeader& header, std::vector<RosterEntry>& entries);
// The file image: header, then every entry.
void serializeCampaign(const CampaignHeader& header, const std::vector<RosterEntry>& entries,
                       std::vector<uint8_t>& out);

// What makes a parsed campaign one the game cannot play, for the load's
// error line: a field the game uses as an index or a count that holds what
// the game does not have, named with its value ("leader 99 is not among its
// soldiers"). "" for a campaign the game has.
std::string campaignDamage(const CampaignHeader& header, const std::vector<RosterEntry>& entries);

// The campaign's name as text: up to its first NUL, at most the 28 bytes of
// the field (a file may fill the field without a NUL).
std::string campaignName(const CampaignHeader& header);

}  // namespace mt::game
