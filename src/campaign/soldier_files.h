#pragma once
// Soldier records read from the archives by name: the campaign's soldiers
// by id, and a cache of the characters that are not on the roster.
#include <memory>
#include <string>
#include <vector>

#include "mission/world/records.h"

namespace mt::game::campaign {

// The record of an archive entry of at least 144 bytes, else null; a short
// entry is logged with its name, its archive and its size (one the archive
// could not read or a cut left short has the archive's line instead).
std::unique_ptr<SeRecord> loadSe(const std::string& name);
// Campaign soldier id's record.
std::unique_ptr<SeRecord> loadMorvSe(int id);
// The same; `missing` says whether no archive holds the file at all (a
// short one is logged by loadSe).
std::unique_ptr<SeRecord> loadMorvSe(int id, bool& missing);
// Campaign soldier id's file name without its extension.
std::string morvSeStem(int id);
// What is wrong with campaign soldier id's file when it is there but
// damaged, as its last read found it: "MORV04.SE in LIB01.LIB is damaged:
// unknown method 9". Empty when it was read whole, is missing, or has not
// been read.
std::string soldierFileDamage(int id);
// The same for each soldier of the pool a new roster around leader
// `leaderId` takes (his 24), read afresh, in id order; only the damaged.
std::vector<std::string> poolFileDamage(int leaderId);
// The few words a notice has room for: the first account, and how many
// more there are ("... unknown method 9 (and 4 more)"); "" for none.
std::string soldierFileNotice(const std::vector<std::string>& accounts);
// Where campaign soldier id's record is read from: "MORV01.SE in LIB01.LIB"
// (the first archive holding the name, the one a read takes), or the name
// alone when no archive holds it.
std::string morvSeSource(int id);
// Character n's record (0..30), loaded once and kept; null for other n or a
// missing file.
SeRecord* npcSe(int n);
void npcSeCacheFree();

}  // namespace mt::game::campaign
