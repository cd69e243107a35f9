#pragma once
// The campaign's soldiers: up to 40 entries, each owning its soldier record.
// Entries keep their addresses until the roster is freed, renewed or
// reloaded; the view lists them in roster order and is rebuilt after every
// change. rosterFind, rosterClearWounded and rosterRecordCasualty, which the
// mission calls, are declared in campaign/campaign.h.
#include <cstdint>
#include <memory>
#include <vector>

#include "campaign/campaign.h"

namespace mt::game::campaign {

constexpr int kPoolSize = 24;      // soldiers 0..23 and 24..47
constexpr int kPoolRegulars = 18;  // the rest of a pool are reserve recruits
constexpr int kSoldierIds = 2 * kPoolSize;  // the game's soldiers: 0..47
constexpr int kHighestRank = 11;            // ranks 0..11; the game stores 1 as 2

const std::vector<RosterEntry*>& roster();
// Fills a stand-alone entry for soldier id (nothing for an id that is no
// soldier of the game's); the record it loads replaces the one
// `recordOwner` holds.
void rosterEntryInit(RosterEntry& entry, std::unique_ptr<SeRecord>& recordOwner, int id);
// Appends soldier id; false when the roster is full.
bool rosterAdd(int id);
// 0 or 24: the pool that holds the leader.
int poolBase();
// Frees the roster and detaches the campaign from its slot; for pool >= 0
// fills it from that pool, the last six as reserve recruits.
void rosterNew(int pool);
void rosterFree();
// Calls up the first reserve recruit of the pool: its index 0..23, or -1.
int rosterActivateRecruit();
// The mean of the eight skills, rounded down.
int rosterSkillRating(const RosterEntry& entry);
// Entries with the killed bit in their status.
int rosterCountKia();
// A soldier id for squad member `role` (1..3) of the default team.
int rosterPickDefaultMember(int role);
// Clears the in-team flag of every entry: for a campaign read where no team
// stands, so a flag some earlier writer left keeps nobody out of the next.
void rosterClearInTeam();
void rosterAddAwards(RosterEntry& entry, bool isLeader, uint16_t bits);
// Ranks above 11 are ignored; rank 1 is stored as 2.
void rosterSetRank(RosterEntry& entry, bool isLeader, int rank);
void rebuildView();

}  // namespace mt::game::campaign
