// The ready-made yes/no questions about save slots and leaving.
#include <string>

#include "campaign/save_slots.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/dialogs.h"
#include "platform/files/exeimage.h"

namespace mt::game {

namespace {

constexpr uint16_t kLoadCampaignText = 15602;  // ... the slot's name ...
constexpr uint16_t kLoadCampaignEnd = 15618;
constexpr uint16_t kReplaceCampaignText = 15629;  // ... the slot's name ...
constexpr uint16_t kReplaceCampaignEnd = 15648;
constexpr uint16_t kEndMissionText = 15659;
constexpr uint16_t kExitDosText = 15684;

// Centred on `column` as measured in the font the caller has selected (the
// prompt then draws in its own font).
bool ask(const std::string& question, int column, int y) {
    std::string answer;
    uiDialogPrompt(question, answer, column - textWidth(question) / 2, y, 0, true, false);
    return answer == "y";
}

// A slot the list holds no name for (one taken by its campaign file when
// the list could not be read whole) is named by that file.
std::string aboutSlot(uint16_t head, int slot, uint16_t tail) {
    std::string name = campaign::slotName(slot);
    if (name.empty()) name = campaign::slotFileName(slot);
    return exe().dgString(head) + name + exe().dgString(tail);
}

}  // namespace

bool uiConfirmLoadCampaign(int slot) { return ask(aboutSlot(kLoadCampaignText, slot, kLoadCampaignEnd), 184, 60); }

bool uiConfirmReplaceCampaign(int slot) {
    return ask(aboutSlot(kReplaceCampaignText, slot, kReplaceCampaignEnd), 184, 60);
}

bool uiConfirmEndMission() { return ask(exe().dgString(kEndMissionText), 160, 64); }
bool uiConfirmExitDos() { return ask(exe().dgString(kExitDosText), 154, 64); }

}  // namespace mt::game
