#pragma once
// Telling the player that a save did not reach the disk, or that a saved
// campaign could not be read. A screen that went on as if saved would let
// the player quit and lose the campaign without a word, and one that went on
// with a blank campaign would let the autosave keep it: the notice names the
// file and the reason over the current picture and waits for Enter or Esc.
#include <cstdint>
#include <string>

#include "campaign/save_dir.h"

namespace mt::game {

// The roads a save is written on without the player asking for it by name.
// Each tells its failure once, and again only after a save on it succeeded,
// so a folder that stays unwritable does not ask for a key at every pass.
enum class SaveRoad : uint8_t {
    RecruitAutosave,   // the new roster, stored in slot 8
    CampaignAutosave,  // leaving the campaign screen
    FlowAutosave,      // the flow, before each briefing (and practice's slot 8)
    DebriefAutosave,   // after a recorded mission
};
constexpr int kSaveRoads = 4;

// A save the player asked for: told every time it fails.
void uiTellSaveFailed(const SaveFailure& failure);
void uiTellSaveFailed();  // the last failed save write
// After a save on `road` answered `ok`: a failure is told once (above).
void uiTellAutosave(SaveRoad road, bool ok, const SaveFailure& failure);
void uiTellAutosave(SaveRoad road, bool ok);  // the last failed save write
// Every road untold again (a new process's state; for tests).
void uiSaveNoticesReset();

// A campaign slot the player continues or loads that could not be read:
// told every time, naming the file and the reason. Shown over a screen
// still black from its transition too.
void uiTellLoadFailed(const SaveFailure& failure);
// Any failure the player is to know of, in the same panel: centred over the
// current picture in the palette as loaded, closed with Enter or Esc.
void uiTellNotice(const std::string& text);
// "s.cnf" or "mt1.dfr" that could not be read or was damaged when last read
// ("Could not read s.cnf in the save folder: the file is a folder", "s.cnf
// in the Game folder is damaged: the file is too short (100 bytes)"): told
// once a run, where the player first meets the slots (the main menu's
// Continue, the campaign screen) or the difficulty (its screen). Nothing
// when the file was read whole or missing.
void uiTellSlotListFault();
void uiTellDifficultyFault();

}  // namespace mt::game
