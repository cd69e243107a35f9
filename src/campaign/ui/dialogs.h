#pragma once
// Modal prompts over the current picture: a yes/no question, a text-entry
// field or a plain notice, and the four ready-made confirmations. Each runs
// its own small loop (pump, read a key, draw, present) and returns only when
// answered; the screen below repaints on its next frame.
#include <string>

namespace mt::game {

// One non-blocking key read in the overlays' manner: a due scripted key as it
// is, else a queued key reduced to its character when it has one (Ctrl+H
// too), else the whole code; 0 when there is none.
int pollBiosKey();

// A prompt in a panel at (x, y); `answer` is cleared first.
//  - yesNo: "y" or "n".
//  - maxLen > 0: a field of maxLen x 6 + 6 pixels; the typed text (at most
//    maxLen - 2 characters), or the single character 1 for Esc. With
//    `requireText` Enter on an empty field is ignored.
//  - otherwise a notice: Enter closes with "", Esc with "n".
void uiDialogPrompt(const std::string& text, std::string& answer, int x, int y, int maxLen, bool yesNo,
                    bool requireText);

// Yes/no questions; true on yes. The slot's name goes into the question.
bool uiConfirmLoadCampaign(int slot);
bool uiConfirmReplaceCampaign(int slot);
bool uiConfirmEndMission();
bool uiConfirmExitDos();

}  // namespace mt::game
