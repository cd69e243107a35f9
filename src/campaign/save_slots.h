#pragma once
// Campaign save slots: c0.cmp to c8.cmp (the name comes from mt.exe), slot 8
// the autosave and practice slot, and the bookkeeping of slots 0..7 kept in
// "s.cnf". A failed write is reported and never marks a slot used. A player's
// slot whose write failed stays the file on disk; only the autosave, whose
// last write failed, gives back the campaign that was not written.
#include <string>

#include "campaign/save_dir.h"

namespace mt::game::campaign {

// The slot's file name: the template at mt.exe's word 7448 with character 1
// replaced by the slot's digit; "" for a slot outside 0..8 or a template too
// short to tell the slots apart.
std::string slotFileName(int slot);

// The slot's campaign into the campaign state, soldier records loaded; false
// (state unchanged) for a slot outside 0..8, a file missing, unreadable,
// empty, too short, cut inside a soldier record or longer than its 40, one
// holding a value the game does not have where it takes an index or a count
// (damaged: campaignDamage), or a save folder that cannot be searched.
// Each failure is logged in one line, "could not load FILE: REASON
// (DETAIL)", the detail naming the file or folder, or what is wrong with a
// damaged file. A soldier whose soldier file is not found loads without a
// record, with a warning naming him and the file.
bool load(int slot);
// Why the last failed load failed, as the player is told of it: the slot's
// file name and the reason (missing, unreadable, empty, too short, damaged).
const SaveFailure& lastLoadFailure();
// Its reason as the log line gives it: with what the notice leaves out, in
// brackets ("the file is damaged (mission 254 is not 0..19 or 255)").
const std::string& lastLoadFailureLogged();
// The campaign state into the slot's file; the write's result. Slots 0..7
// are marked used once written ("s.cnf" is written by setLastSlot or
// deleteSlot).
bool save(int slot);
// load(8) and save(8) that keep the header's slot.
bool loadAutosave();
bool saveAutosave();

// False outside 0..7.
bool slotUsed(int slot);
// kNoSlot when none.
int lastSlot();
// Sets the last slot and writes "s.cnf"; the write's result.
bool setLastSlot(int slot);
// Frees slot 0..7 in the configuration (its file stays), moves the last slot
// to the highest slot still used and writes "s.cnf"; the write's result,
// false for a slot outside 0..8. A failed write leaves the configuration as
// it was.
bool deleteSlot(int slot);
// "" outside 0..7.
std::string slotName(int slot);
// The first 25 characters, for slots 0..7; nothing is written.
void setSlotName(int slot, const std::string& name);

}  // namespace mt::game::campaign
