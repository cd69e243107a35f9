#include "campaign/ui/save_notice.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "campaign/config.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/dialogs.h"
#include "platform/gfx/palette_fade.h"

namespace mt::game {
namespace {

// The notice is centred on the screen, above the slot panels.
constexpr int kNoticeColumn = 160, kNoticeY = 60;
constexpr int kNoticePadding = 8;  // the panel's width beyond its text

std::array<bool, kSaveRoads> g_toldRoads{};
bool g_toldSlotList = false, g_toldDifficulty = false;

void tellSmallFileFault(const char* name, const SmallFileRead& read, bool& told) {
    if (read.fault.empty() || told) return;
    told = true;
    // Neither text is mt.exe's: the original read these files without a check.
    const std::string file = read.file.empty() ? std::string(name) : read.file;
    uiTellNotice(read.damaged ? file + " is damaged: " + read.fault : "Could not read " + file + ": " + read.fault);
}

}  // namespace

// The notice in the palette as loaded: a screen still fading in, or black
// from its transition, would hide it. The fade goes on afterwards. (Its own
// copy of the fade: the key card, opened over the notice, keeps another.)
void uiTellNotice(const std::string& text) {
    fontSelect(FontId::Prop);
    const int x = std::max(0, kNoticeColumn - (textWidth(text) + kNoticePadding) / 2);
    engine::PaletteFade& fade = engine::paletteFade();
    const int32_t level = fade.level, target = fade.target;
    fade.setLevel(0);
    std::string answer;
    uiDialogPrompt(text, answer, x, kNoticeY, 0, false, false);
    fade.level = level;
    fade.target = target;
    fade.upload();
}

void uiTellSaveFailed(const SaveFailure& failure) {
    // No text of mt.exe says this: the original never checked its writes.
    uiTellNotice("Could not save " + failure.file + ": " + failure.reason);
}

void uiTellSaveFailed() { uiTellSaveFailed(lastSaveFailure()); }

void uiTellAutosave(SaveRoad road, bool ok, const SaveFailure& failure) {
    bool& told = g_toldRoads[size_t(road)];
    if (ok) {
        told = false;
        return;
    }
    if (told) return;
    told = true;
    uiTellSaveFailed(failure);
}

void uiTellAutosave(SaveRoad road, bool ok) { uiTellAutosave(road, ok, lastSaveFailure()); }

void uiSaveNoticesReset() {
    g_toldRoads = {};
    g_toldSlotList = g_toldDifficulty = false;
}

void uiTellSlotListFault() { tellSmallFileFault("s.cnf", slotConfig().read, g_toldSlotList); }
void uiTellDifficultyFault() { tellSmallFileFault("mt1.dfr", difficultyRead(), g_toldDifficulty); }

void uiTellLoadFailed(const SaveFailure& failure) {
    // Nor this: the original dropped a slot it could not read without a word.
    uiTellNotice("Could not load " + failure.file + ": " + failure.reason);
}

}  // namespace mt::game
