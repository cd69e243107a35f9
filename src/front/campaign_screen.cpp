// The campaign screen between missions of a running campaign: the leader's
// campaign record, biography or rating, the eight save slots, the awards of
// the last mission and the recruits who joined after it. The player saves
// the campaign into a slot, loads or erases one, and goes on. Leaving
// stores the campaign in the autosave slot and reads it back, so the flow
// goes on with exactly what was saved. A campaign that could not be read,
// with none before it, leaves nothing to go on with or save: the player
// loads a slot or goes back.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "audio/sound.h"
#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/common/msg_queue.h"
#include "campaign/config.h"
#include "campaign/config_files.h"
#include "campaign/game_state.h"
#include "campaign/panels/panels.h"
#include "campaign/roster.h"
#include "campaign/save_slots.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "campaign/ui/dialogs.h"
#include "campaign/ui/press_protocol.h"
#include "campaign/ui/save_notice.h"
#include "front/button_lists.h"
#include "front/campaign_messages.h"
#include "front/key_codes.h"
#include "front/screens.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/palette_fade.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/ticker.h"

namespace mt::game::front {
namespace {

constexpr uint16_t kCampaignButtonSegment = 20953;  // 0x51D9
constexpr uint16_t kCampaignButtonLabels = 9336;
constexpr uint16_t kCampaignTitleText = 16827;
constexpr uint16_t kSlotNamePrompt = 16844;

constexpr int kCampaignPalette = 7;
constexpr int kCampaignPicture = 9;
constexpr int kCampaignMusic = 14;  // music file 15
constexpr int kLeaderAliveMusic = 0, kLeaderKilledMusic = 1;

// Buttons 1..8 save into slots 0..7, buttons 9..16 load them.
constexpr size_t kFirstSlotButton = 1;
constexpr size_t kSlotButtons = 2 * kSaveSlots;
constexpr int kFirstLoadButton = 9;
constexpr size_t kCampaignFocusButton = 18;
constexpr size_t kCampaignButtons = 19;
constexpr int kSlotSpriteX = 25, kSlotSpriteStep = 35, kSlotSpriteY = 8;

constexpr int kCampaignPanelX = 22, kCampaignPanelY = 86;
constexpr int kSlotPromptX = 32, kSlotPromptY = 60;
constexpr int kSlotNameField = 25;  // 23 characters typed
constexpr int kMessageLineY = 176, kMessageLineH = 24;
constexpr uint16_t kMessageLineColour = 0xFF00;
constexpr uint16_t kLeaderKilled = 0x4000;  // in a roster entry's status

enum class CampaignPage { Record, Bio, Rating };
constexpr int kCampaignPages = 3;

constexpr int kCampaignGoOn = 2, kCampaignBack = 1, kCampaignQuit = 0;

std::vector<Button> g_campaignButtons;
RosterEntry* g_campaignLeader = nullptr;  // the leader's entry, null when he is not in the roster
CampaignPage g_campaignPage = CampaignPage::Record;
bool g_campaignDone = false;
SpriteSet g_bos, g_bin, g_bis, g_bil, g_campaignMedals, g_campaignPortraits;
const RosterEntry kCampaignNoEntry{};
const SeRecord kCampaignNoSe{};

struct CampaignSpriteSet {
    SpriteSet* set;
    const char* stem;
};
const std::array<CampaignSpriteSet, 6> kCampaignSets = {{{&g_bos, "bos"},
                                                         {&g_bin, "bin"},
                                                         {&g_bis, "bis"},
                                                         {&g_bil, "bil"},
                                                         {&g_campaignMedals, "mdl"},
                                                         {&g_campaignPortraits, "prt2"}}};

// Naming a set empties its cache.
void resetCampaignSets() {
    for (const CampaignSpriteSet& s : kCampaignSets) s.set->setName(s.stem);
}

bool isSlotButton(const Button& b) { return b.key == 'v' || b.key == 'l'; }

void loadCampaignButtons() {
    if (!g_campaignButtons.empty()) return;
    g_campaignButtons = loadButtonList(kCampaignButtonSegment, kCampaignButtonLabels, 0);
    size_t slots = 0;
    while (kFirstSlotButton + slots < g_campaignButtons.size() &&
           isSlotButton(g_campaignButtons[kFirstSlotButton + slots]))
        ++slots;
    if (g_campaignButtons.size() < kCampaignButtons || slots != kSlotButtons) {
        g_campaignButtons.clear();
        fatal("button table %04x missing from mt.exe", kCampaignButtonSegment);
    }
}

bool campaignOver() { return campaign::header().mission == kCampaignOver; }

// Every campaign the game loads or begins has its soldiers, the leader among
// them: an empty roster is a read that failed with no campaign before it
// (Continue from the menu, the screen command on a slot it cannot read).
// Nothing can be played or saved from it.
bool noCampaign() { return campaign::roster().empty(); }

// No text of mt.exe says this: the original went on with the empty
// campaign, played a mission with a squad made up for it and wrote it over
// the autosave.
void tellNoCampaign(const std::string& refused) {
    const std::string& file = campaign::lastLoadFailure().file;
    uiTellNotice(refused + (file.empty() ? "" : ": " + file + " could not be loaded"));
}

void findLeader() {
    g_campaignLeader = campaign::rosterFind(campaign::header().leaderId);
    recruitSlot() = g_campaignLeader ? uint32_t(portraitSlotOf(g_campaignLeader->soldierId)) : 0;
}

// The sprite a slot button shows: pressed, a save button shows whether its
// slot is used and a load button of a used slot lights up; otherwise only a
// used slot's save button shows.
std::span<const uint8_t> slotSprite(size_t j) {
    const Button& b = g_campaignButtons[j];
    const int slot = int(j - kFirstSlotButton) % kSaveSlots;
    const bool save = b.key == 'v';
    const bool used = campaign::slotUsed(slot);
    const UiState& s = ui();
    const bool pressed =
        (s.focus == int32_t(j) && (s.held != 0 || s.pressCountdown != 0)) || (b.flags & Button::kDown) != 0;
    if (pressed) {
        if (save) return (used ? g_bis : g_bin).frame(0, slot);
        return used ? g_bil.frame(0, slot) : std::span<const uint8_t>{};
    }
    return save && used ? g_bos.frame(0, slot) : std::span<const uint8_t>{};
}

void drawCampaignScreenPanel() {
    const RosterEntry& entry = g_campaignLeader ? *g_campaignLeader : kCampaignNoEntry;
    const SeRecord& record = entry.record ? *entry.record : kCampaignNoSe;
    const int portrait = int(recruitSlot());
    switch (g_campaignPage) {
        case CampaignPage::Record:
            drawCampaignPanel(entry, portrait, g_campaignMedals, kCampaignPanelX, kCampaignPanelY);
            break;
        case CampaignPage::Bio:
            drawBioPanel(record, entry, g_campaignPortraits, portrait, kCampaignPanelX, kCampaignPanelY);
            break;
        case CampaignPage::Rating: drawRatingPanel(record, entry, kCampaignPanelX, kCampaignPanelY); break;
    }
}

void campaignFrame() {
    Gfx& gx = gfx();
    engine::Ticker& clock = engine::ticker();
    UiState& s = ui();
    if (s.redrawFrames > 0) {
        --s.redrawFrames;
        picBlitToScreen();
        gx.fillRect(0, kMessageLineY, Gfx::kPageW, kMessageLineH, kMessageLineColour);
        for (size_t j = kFirstSlotButton; j < g_campaignButtons.size() && isSlotButton(g_campaignButtons[j]); ++j) {
            const int slot = int(j - kFirstSlotButton) % kSaveSlots;
            drawSprite(slotSprite(j), kSlotSpriteX + kSlotSpriteStep * slot, kSlotSpriteY);
        }
        uiDrawTitleTab(exe().dgString(kCampaignTitleText), 120, 4);
        drawCampaignScreenPanel();
        uiDrawButtons(g_campaignButtons);
    } else {
        clock.frameLimitWait();
        cursorErase();
    }
    gx.setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
    gx.fillRect(0, kMessageLineY, Gfx::kPageW, kMessageLineH, kMessageLineColour);
    msg::draw();
    clock.frameLimitWait();
    cursorDraw();
}

// The screen drawn again and shown before a notice, so the question or the
// name prompt it follows is gone and the notice stands alone over it.
void closeDialog() {
    ui().redrawFrames = 1;
    campaignFrame();
    present();
}

void loadSlot(int slot) {
    if (slot < 0 || slot >= kSaveSlots || !campaign::slotUsed(slot) || !uiConfirmLoadCampaign(slot)) return;
    // A slot that cannot be read leaves the campaign on screen as it was.
    // (The original freed the roster before reading: a file gone missing
    // left the campaign empty, and leaving the screen put that empty
    // campaign into the autosave.)
    if (!campaign::load(slot)) {
        closeDialog();
        uiTellLoadFailed(campaign::lastLoadFailure());
        return;
    }
    campaign::rosterClearInTeam();  // no team stands here (see openCampaign)
    findLeader();
    msgAwards(g_campaignLeader);
    g_campaignPage = CampaignPage::Record;
}

void saveSlot(int slot) {
    if (slot < 0 || slot >= kSaveSlots) return;
    if (noCampaign()) {
        tellNoCampaign("No campaign to save");
        return;
    }
    if (campaign::slotUsed(slot) && !uiConfirmReplaceCampaign(slot)) return;
    std::string name;
    uiDialogPrompt(exe().dgString(kSlotNamePrompt), name, kSlotPromptX, kSlotPromptY, kSlotNameField, false, true);
    // Esc leaves the campaign on its own slot, as a failed save does: back
    // on this screen without a mission it reads that slot again. (The
    // original gave the campaign the chosen slot before the prompt and kept
    // it on Esc: the next opening read that slot, another campaign or none,
    // in place of the player's.)
    if (name == "\x01") return;
    CampaignHeader& header = campaign::header();
    const uint8_t ownSlot = header.slot;
    // Only a written campaign gets the slot's name and becomes the last one,
    // so "s.cnf" never names a campaign that is not on disk. (The original
    // named the slot first and made it the last one whatever the write did.)
    if (!campaign::save(slot)) {
        // Nor is the campaign the slot's: back on this screen without a
        // mission it reads its own slot again, not the file it missed.
        header.slot = ownSlot;
        closeDialog();
        uiTellSaveFailed();
        return;
    }
    campaign::setSlotName(slot, name);
    if (!campaign::setLastSlot(slot)) {
        closeDialog();
        uiTellSaveFailed(slotListSaveFailure());
    }
}

int campaignHandleInput(int key, int dx, int dy) {
    UiState& s = ui();
    const PressSteps p = uiPressSteps(g_campaignButtons, key, dx, dy, g_campaignDone,
                                      [](int k) { return campaignHandleInput(k, 0, 0); });
    if (p.slid) s.redrawFrames = 2;
    if (p.fired) {
        s.redrawFrames = 2;
        return p.answer;
    }
    if (inputToggleKeys(key) || uiMenuArrowKeys(key, g_campaignButtons)) return kCampaignGoOn;
    const int f = s.focus;
    switch (key) {
        case keys::kEnter:
            if (const Button* b = uiFocused(g_campaignButtons))
                if (uiButtonPress(b->key)) s.redrawFrames = 2;
            return kCampaignGoOn;
        case keys::kEsc: g_campaignDone = true; return kCampaignBack;
        case keys::kAltX: g_campaignDone = true; return kCampaignQuit;
        case 'n':
            if (noCampaign()) {
                tellNoCampaign("No campaign to go on with");
                break;
            }
            g_campaignDone = true;
            return campaignOver() ? kCampaignBack : kCampaignGoOn;
        case 'l': loadSlot(f - kFirstLoadButton); break;
        case 'v': saveSlot(f - int(kFirstSlotButton)); break;
        case 'c': g_campaignPage = CampaignPage::Record; break;
        case 'm': g_campaignPage = CampaignPage((int(g_campaignPage) + 1) % kCampaignPages); break;
        case keys::kAltE:
            if (f - 1 >= 0 && f - 1 < kSaveSlots && !campaign::deleteSlot(f - 1))
                uiTellSaveFailed(slotListSaveFailure());
            break;
        default: return kCampaignGoOn;
    }
    s.redrawFrames = 2;
    return kCampaignGoOn;
}

void openCampaign() {
    uiTellSlotListFault();  // the slots shown stand on "s.cnf"
    const bool loaded = campaign::fromMission() ? campaign::loadAutosave() : campaign::load(campaign::header().slot);
    // A read that fails leaves the campaign as it was: on the flow's roads
    // back, the one the player left this screen with (the flow keeps it
    // for this read); from the menu, none at all, and then nothing goes on
    // or is saved until a slot is loaded (noCampaign).
    if (!loaded) uiTellLoadFailed(campaign::lastLoadFailure());
    // No team stands before the flow builds one after this screen. A file
    // written on the original's road back from the briefing still flags the
    // team it released: those soldiers would never be picked again, and
    // every later save would carry the flags. The slot's file stays as it
    // is until the player saves into it. (Leaving reads back the autosave
    // written from this roster, so that read needs no such care.)
    campaign::rosterClearInTeam();
    findLeader();
    msgAwards(g_campaignLeader);
    // A mission's losses call recruits up once, in the campaign that had
    // them: the count is taken at the first opening after the mission,
    // whatever that opening shows. (The original called them up at every
    // opening after a mission: each trip back from intelligence as many
    // again, and after a mission that published no results once more.)
    const int16_t due = std::exchange(campaign::recruitsDue(), int16_t(0));
    if (campaignOver())
        msgCampaignOver();
    else if (campaign::fromMission() && due > 0)
        msgRecruitsCalledUp(due);
}

}  // namespace

void campaignScreenReset() { g_campaignButtons.clear(); }

int campaignScreen() {
    if (g().mode != GameMode::ContinueCampaign) return kCampaignGoOn;
    loadCampaignButtons();
    screenTransition(kCampaignPalette, true);
    picLoad(kCampaignPicture);
    resetCampaignSets();
    msg::setMedalSprites(&g_campaignMedals);
    ui().focus = int32_t(kCampaignFocusButton);
    uiCursorToButton(g_campaignButtons[kCampaignFocusButton]);
    msg::reset();
    g_campaignPage = CampaignPage::Record;
    g_campaignDone = false;
    ui().redrawFrames = 4;
    engine::InputLayer& input = engine::input();
    input.resetRepeatTimers();
    input.flushKeyboard();
    input.mode = engine::InputMode::Menu;
    engine::Sound& music = engine::sound();
    music.loadMusic(kCampaignMusic, 0);
    rebaseKeyScript("campaign");
    openCampaign();

    engine::Ticker& clock = engine::ticker();
    int result = kCampaignGoOn;
    while (!g_campaignDone) {
        music.startOnce(g_campaignLeader && (g_campaignLeader->status & kLeaderKilled) ? kLeaderKilledMusic
                                                                                       : kLeaderAliveMusic);
        engine::paletteFade().request(0, clock.elapsed);
        campaignFrame();
        present();
        clock.updateGameTime();
        msg::tick();
        const int key = getKey();
        int dx = 0, dy = 0;
        input.getMotion(dx, dy);
        result = campaignHandleInput(key, dx, dy);
    }
    cursorSetWait(true);
    campaignFrame();
    present();
    // Without a campaign the autosave keeps the one it holds.
    const bool held = !noCampaign();
    if (held) uiTellAutosave(SaveRoad::CampaignAutosave, campaign::saveAutosave());
    g_campaignLeader = nullptr;
    music.stop();
    music.unload();
    cursorReset();
    msg::clear();
    resetCampaignSets();
    msg::setMedalSprites(nullptr);
    // The flow goes on with what the autosave holds. The campaign just
    // saved stays in memory until the read succeeds: a file cut or gone
    // meanwhile cannot empty it. (The original freed the roster first.)
    if (held) campaign::loadAutosave();
    return result;
}

}  // namespace mt::game::front
