// The recruit screen, the first step of a new campaign: the player picks
// the campaign year, browses that year's four candidate leaders with their
// biography or rating, may change the leader's first preferred weapon and
// names the campaign. However the screen is left, the new roster is formed
// around the candidate shown and stored in the autosave slot, from which
// the flow goes on.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_file.h"
#include "campaign/common/common.h"
#include "campaign/common/voice.h"
#include "campaign/config.h"
#include "campaign/game_state.h"
#include "campaign/loadout.h"
#include "campaign/panels/panels.h"
#include "campaign/roster.h"
#include "campaign/save_slots.h"
#include "campaign/screens/screens.h"
#include "campaign/soldier_files.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "campaign/ui/dialogs.h"
#include "campaign/ui/press_protocol.h"
#include "campaign/ui/save_notice.h"
#include "front/button_lists.h"
#include "front/key_codes.h"
#include "front/screens.h"
#include "platform/base/error.h"
#include "platform/base/log.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/palette_fade.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/ticker.h"

namespace mt::game::front {
namespace {

constexpr uint16_t kRecruitButtonSegment = 20944;  // 0x51D0
constexpr uint16_t kRecruitButtonLabels = 9326;
constexpr uint16_t kRecruitButtonOffset = 24;
// Signed bytes, one a candidate (campaign x 4 + choice): added to the
// candidate's number to give its soldier id.
constexpr uint16_t kCandidateIdTable = 120;

constexpr uint16_t kRecruitTitleText = 16428;
constexpr uint16_t kRatingButtonText = 16456;  // button 4 while the biography shows
constexpr uint16_t kBioButtonText = 16463;     // button 4 while the rating shows
constexpr uint16_t kCampaignNamePrompt = 16473;

constexpr int kRecruitPalette = 6;
constexpr int kFirstYearPicture = 10;  // + campaign
constexpr int kFirstYear = 1966;       // campaign 0
constexpr int kYears = 4;
constexpr int kCandidates = 4;  // a year

constexpr size_t kYearButton = 2;
constexpr size_t kRecruitFocusButton = 3;
constexpr size_t kPanelButton = 4;
constexpr size_t kRecruitButtons = 5;

constexpr int kRecruitPanelX = 22, kRecruitPanelY = 127;
constexpr int kNamePromptX = 64, kNamePromptY = 148;
constexpr int kNameField = 14;   // 12 characters typed
constexpr size_t kNameMax = 27;  // the 28-byte field keeps its NUL
constexpr int kLastCandidateId = 47;

constexpr int kRecruitGoOn = 2, kRecruitBack = 1, kRecruitQuit = 0;

std::vector<Button> g_recruitButtons;
RosterEntry g_recruitCur;               // the candidate shown
std::unique_ptr<SeRecord> g_recruitSe;  // its record; null when its file is missing
const SeRecord kRecruitNoSe{};          // drawn in its place
SpriteSet g_recruitPortraits;
bool g_recruitShowsRating = false;
bool g_recruitDone = false;

int campaignYear() { return campaign::header().campaign; }

// The first preferred weapon as the loadout code reads weapons: -1 none.
int firstWeapon() { return int8_t(campaign::header().preferredWeapons[0]); }
void setFirstWeapon(int id) { campaign::header().preferredWeapons[0] = uint8_t(id); }

// A broken table giving an id outside the campaign's soldiers keeps the
// candidate's own number, as an address beyond the image does.
int candidateId() {
    const uint32_t slot = recruitSlot();
    if (slot > 0xFFFF - kCandidateIdTable) return int(slot);
    const auto byte = exe().table(kRecruitButtonSegment, uint16_t(kCandidateIdTable + slot), 1);
    const int id = byte.empty() ? int(slot) : int(slot) + int(int8_t(byte[0]));
    return id >= 0 && id <= kLastCandidateId ? id : int(slot);
}

void fillCandidate() {
    g_recruitCur = RosterEntry{};
    g_recruitSe.reset();
    campaign::rosterEntryInit(g_recruitCur, g_recruitSe, candidateId());
}

// The candidate's first weapon becomes the leader's first preferred one.
void takeFirstWeapon() {
    if (g_recruitSe) setFirstWeapon(g_recruitSe->weapons[0]);
}

void loadRecruitButtons() {
    if (!g_recruitButtons.empty()) return;
    g_recruitButtons = loadButtonList(kRecruitButtonSegment, kRecruitButtonLabels, kRecruitButtonOffset);
    if (g_recruitButtons.size() < kRecruitButtons) {
        g_recruitButtons.clear();
        fatal("button table %04x missing from mt.exe", kRecruitButtonSegment);
    }
}

void drawRecruitContents() {
    uiDrawTitleTab(exe().dgString(kRecruitTitleText), 88, 4);
    const SeRecord& record = g_recruitSe ? *g_recruitSe : kRecruitNoSe;
    if (g_recruitShowsRating)
        drawRatingPanel(record, g_recruitCur, kRecruitPanelX, kRecruitPanelY);
    else
        drawBioPanel(record, g_recruitCur, g_recruitPortraits, int(recruitSlot()), kRecruitPanelX, kRecruitPanelY);
    g_recruitButtons[kYearButton].label = std::to_string(kFirstYear + campaignYear());
    Button& panel = g_recruitButtons[kPanelButton];
    panel.label = exe().dgString(g_recruitShowsRating ? kBioButtonText : kRatingButtonText);
    panel.key = g_recruitShowsRating ? 'b' : 'r';
}

void recruitFrame() {
    if (renderBegin()) {
        drawRecruitContents();
        uiDrawButtons(g_recruitButtons);
    }
    renderEnd();
}

void changeRecruit(int delta) {
    const int choice = std::clamp(int(recruitSlot() % kCandidates) + delta, 0, kCandidates - 1);
    // The first or last candidate stays as he is, his weapon too.
    if (uint32_t(choice) == recruitSlot() % kCandidates) return;
    recruitSlot() = uint32_t(campaignYear() * kCandidates + choice);
    fillCandidate();
    takeFirstWeapon();
}

void nextRecruitYear() {
    CampaignHeader& h = campaign::header();
    h.mission = 0;
    h.campaign = uint8_t((h.campaign + 1) % kYears);
    recruitSlot() = uint32_t(h.campaign * kCandidates);
    g().missionIndex = uint32_t(h.campaign) * 20;
    cursorSetWait(true);
    recruitFrame();
    present();
    picLoad(kFirstYearPicture + h.campaign);
    voice::stop();
    voice::load(h.campaign);
    voice::play();
    ui().redrawFrames = 2;
    cursorReset();
    fillCandidate();
    takeFirstWeapon();
}

// A new campaign takes the candidate's pool of soldiers. One whose file is
// there but damaged would be stored without skills, rank or preferred
// weapons, and a load keeps what the file stores: he would stay so after
// the file is mended. The campaign does not start until it is.
bool recruitPoolWhole() {
    const std::vector<std::string> damaged = campaign::poolFileDamage(g_recruitCur.soldierId);
    for (const std::string& d : damaged) logError("recruit: %s; no new campaign starts until it is mended", d.c_str());
    if (damaged.empty()) return true;
    // No text of mt.exe says this: the original stored such soldiers blank.
    uiTellNotice(campaign::soldierFileNotice(damaged));
    return false;
}

// What a load would refuse in the campaign just formed; "" for none.
std::string recruitCampaignDamage(const CampaignHeader& h) {
    std::vector<RosterEntry> entries;
    for (const RosterEntry* e : campaign::roster()) entries.push_back(*e);
    return campaignDamage(h, entries);
}

// The soldiers of the roster just formed whose files are damaged.
std::vector<std::string> recruitRosterDamage() {
    std::vector<std::string> damaged;
    for (const RosterEntry* e : campaign::roster())
        if (std::string d = campaign::soldierFileDamage(e->soldierId); !d.empty()) damaged.push_back(std::move(d));
    return damaged;
}

void nameNewCampaign() {
    engine::input().flushKeyboard();
    std::string answer;
    uiDialogPrompt(exe().dgString(kCampaignNamePrompt), answer, kNamePromptX, kNamePromptY, kNameField, false, false);
    if (answer == "\x01") return;  // Esc
    auto& name = campaign::header().name;
    name.fill(0);
    std::copy_n(answer.begin(), std::min(answer.size(), kNameMax), name.begin());
    g_recruitDone = true;
}

int recruitHandleInput(int key, int dx, int dy) {
    UiState& s = ui();
    const PressSteps p =
        uiPressSteps(g_recruitButtons, key, dx, dy, g_recruitDone, [](int k) { return recruitHandleInput(k, 0, 0); });
    if (p.slid || p.fired) s.redrawFrames = 2;
    if (p.ended) return p.answer;
    if (inputToggleKeys(key) || uiMenuArrowKeys(key, g_recruitButtons)) return kRecruitGoOn;
    switch (key) {
        case keys::kEnter:
            if (const Button* b = uiFocused(g_recruitButtons))
                if (uiButtonPress(b->key)) s.redrawFrames = 2;
            return kRecruitGoOn;
        case keys::kEsc: g_recruitDone = true; return kRecruitBack;
        case keys::kAltX: g_recruitDone = true; return kRecruitQuit;
        case '1': nextRecruitYear(); break;
        case 'b':
        case 'r': g_recruitShowsRating = !g_recruitShowsRating; break;
        case 'e':
            if (firstWeapon() > 0)
                setFirstWeapon(campaign::loadoutNextWeapon(firstWeapon(), campaignYear(), false, campaign::kSlotMain));
            break;
        case 'w':
            setFirstWeapon(campaign::loadoutNextWeapon(firstWeapon(), campaignYear(), true, campaign::kSlotMain));
            break;
        case 'n': changeRecruit(+1); break;
        case 'p': changeRecruit(-1); break;
        case 's':
            if (recruitPoolWhole()) nameNewCampaign();
            break;
        default: return kRecruitGoOn;
    }
    s.redrawFrames = 2;
    return kRecruitGoOn;
}

}  // namespace

void recruitReset() { g_recruitButtons.clear(); }

int recruitScreen() {
    loadRecruitButtons();
    CampaignHeader& h = campaign::header();
    recruitSlot() = recruitSlot() % kCandidates + uint32_t(h.campaign) * kCandidates;
    screenTransition(kRecruitPalette, true);
    picLoad(kFirstYearPicture + h.campaign);
    g_recruitPortraits.setName("port");
    voice::load(h.campaign);
    ui().focus = int32_t(kRecruitFocusButton);
    uiCursorToButton(g_recruitButtons[kRecruitFocusButton]);
    g_recruitShowsRating = false;
    fillCandidate();
    if (g_recruitSe) h.preferredWeapons = {uint8_t(g_recruitSe->weapons[0]), uint8_t(g_recruitSe->weapons[1])};
    h.name.fill(0);
    g_recruitDone = false;
    ui().redrawFrames = 2;
    engine::InputLayer& input = engine::input();
    input.resetRepeatTimers();
    input.flushKeyboard();
    input.mode = engine::InputMode::Menu;
    voice::play();
    rebaseKeyScript("recruit");

    engine::Ticker& clock = engine::ticker();
    int result = kRecruitGoOn;
    while (!g_recruitDone) {
        engine::paletteFade().request(0, clock.elapsed);
        recruitFrame();
        present();
        clock.updateGameTime();
        voice::tick(clock.elapsed);
        const int key = getKey();
        int dx = 0, dy = 0;
        input.getMotion(dx, dy);
        result = recruitHandleInput(key, dx, dy);
    }
    cursorSetWait(true);
    recruitFrame();
    present();
    cursorReset();
    voice::free();
    g_recruitPortraits.setName("port");
    g_recruitSe.reset();
    g_recruitCur.record = nullptr;

    // The new roster around the candidate shown, through the autosave slot.
    h.leaderId = g_recruitCur.soldierId;
    campaign::rosterNew(h.leaderId);
    // Left with Esc or Alt-X (naming it was refused): nothing is written.
    if (const std::vector<std::string> damaged = recruitRosterDamage(); !damaged.empty()) {
        for (const std::string& d : damaged) logWarn("recruit: no new campaign is written: %s", d.c_str());
        campaign::rosterFree();
        return result == kRecruitGoOn ? kRecruitBack : result;
    }
    // A soldier file giving a rank or weapon the game does not have forms a
    // campaign no load takes: it is told and goes back to the menu, and the
    // autosave it would have replaced stays. (The flow played the empty
    // roster the failed read-back left.)
    if (const std::string damage = recruitCampaignDamage(h); !damage.empty()) {
        logError("recruit: no new campaign is written: it would be damaged (%s)", damage.c_str());
        if (result == kRecruitGoOn) uiTellNotice("The new campaign is damaged: " + damage);
        campaign::rosterFree();
        return result == kRecruitGoOn ? kRecruitBack : result;
    }
    uiTellAutosave(SaveRoad::RecruitAutosave, campaign::save(kAutosaveSlot));
    campaign::rosterFree();
    // A new campaign that cannot be read back is none to go on with: told,
    // and back to the menu.
    if (!campaign::load(kAutosaveSlot) && result == kRecruitGoOn) {
        uiTellLoadFailed(campaign::lastLoadFailure());
        return kRecruitBack;
    }
    return result;
}

}  // namespace mt::game::front
