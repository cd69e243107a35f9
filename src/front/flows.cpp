// The campaign and practice flows, step by step.
#include "front/flows.h"

#include <cstdint>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/config.h"
#include "campaign/game_state.h"
#include "campaign/mission_data.h"
#include "campaign/soldier_files.h"
#include "platform/base/log.h"
#include "platform/rng.h"
#include "platform/system.h"

namespace mt::game::flow {
namespace {

constexpr int kQuit = 0;
constexpr int kBack = 1;

// The practice leader is one of eight, from the pool of the campaign's year.
constexpr int kPracticeLeaders = 8;
constexpr int kOddYearLeader = 34, kEvenYearLeader = 10;
constexpr int kOddYearPool = 25, kEvenYearPool = 0;

enum class Step { Recruit, Campaign, Intel, Briefing, Bulletin, Insertion, Mission, Extraction, Debrief };

double seconds() { return sys().timer.seconds(); }

bool commandLine() { return g().mode == GameMode::CommandLineMission; }

Step firstStep() { return g().mode == GameMode::NewCampaign ? Step::Recruit : Step::Campaign; }

// Back to the flow's first step from past the campaign screen. A new
// campaign recruits afresh: its roster goes. A continued one keeps the
// campaign in memory: the campaign screen reads its slot again, or the
// autosave after a mission, and takes what it read only when the read
// succeeded. (The original freed the roster first: a slot damaged, cut or
// gone meanwhile left the campaign without soldiers, and leaving the
// campaign screen autosaved that empty campaign.)
Step backToFirstStep(const FlowTable& t) {
    if (firstStep() == Step::Recruit) t.rosterFree();
    return firstStep();
}

// "5 (c1m05)": the mission about to be played, as the player is told of it.
std::string missionNamed() {
    const uint32_t index = g().missionIndex;
    return std::to_string(index + 1) + " (" + campaign::missionBaseName(int(index)) + ")";
}

// Tells the player that the mission will not be played, and why.
void tellNotStarted(const FlowTable& t, const std::string& why) {
    const std::string named = missionNamed();
    logError("main loop: mission %s did not start", named.c_str());
    // No text of mt.exe says this: the original had no such road.
    t.notice("Mission " + named + " did not start" + (why.empty() ? "" : ": " + why));
}

// The screens after the intelligence screen and the mission read the
// mission's files. A missing or damaged one is told here, where the flow
// can still go back; the original stopped with "Not enough memory.".
bool missionReady(const FlowTable& t) {
    std::string fault;
    if (!t.missionLoad(fault)) {
        tellNotStarted(t, fault);
        return false;
    }
    t.missionFreeMtm();
    return true;
}

// A squad member whose soldier file is damaged plays from his roster entry
// alone (his skills, experience and record of the mission are the
// campaign's): the player is told before the mission, as of a damaged
// mission file. (The original played him with nothing and recorded nothing.)
void tellSquadFileDamage(const FlowTable& t) {
    if (!t.squadFileDamage) return;
    const std::vector<std::string> damaged = t.squadFileDamage();
    if (damaged.empty()) return;
    const std::string named = missionNamed();
    for (const std::string& d : damaged)
        logWarn("main loop: mission %s: %s; the soldier plays from his roster entry alone", named.c_str(), d.c_str());
    t.notice(campaign::soldierFileNotice(damaged));
}

// The mission step of both flows.
enum class MissionOutcome { Played, Quit, NotStarted };

MissionOutcome playMission(const FlowTable& t) {
    tellSquadFileDamage(t);
    t.transition();
    t.pleaseWait();
    if (t.missionRun()) return MissionOutcome::Quit;  // already shut down by the mission
    t.missionUnload();
    if (t.missionStarted()) return MissionOutcome::Played;
    // Nothing was played: no extraction, debrief or record of it. Without
    // a word the player would only see the screen before the mission again.
    tellNotStarted(t, {});
    return MissionOutcome::NotStarted;
}

}  // namespace

std::optional<unsigned> campaignFlow(const FlowTable& t) {
    Step step = firstStep();
    // Set while the team built on entering the briefing stands: the roads
    // back to the briefing (from the bulletin, after a mission that did not
    // start) release it before it is built again. Its members still carry
    // the in-team flag, and the build passes flagged soldiers over: three
    // others would be chosen and the first three stay flagged, never offered
    // again, in every later save.
    bool teamStands = false;
    for (;;) {
        logInfo("main loop: campaign step %d (mode %d, t=%.1fs)", int(step), int(g().mode), seconds());
        int answer = 2;
        switch (step) {
            case Step::Recruit:
                answer = t.recruit();
                if (answer == kQuit) return 0u;
                if (answer == kBack) {
                    g().mode = GameMode::NewCampaign;
                    t.rosterFree();
                    return std::nullopt;
                }
                step = Step::Campaign;
                break;
            case Step::Campaign:
                if (!commandLine()) {
                    answer = t.campaign();
                    if (answer == kQuit) return 0u;
                    if (answer == kBack) {
                        g().mode = GameMode::NewCampaign;
                        t.rosterFree();
                        campaign::fromMission() = 0;
                        return std::nullopt;
                    }
                }
                step = Step::Intel;
                break;
            case Step::Intel:
                if (!commandLine()) {
                    answer = t.intel();
                    if (answer == kQuit) return 0u;
                    if (answer == kBack) {
                        step = backToFirstStep(t);
                        break;
                    }
                }
                if (!missionReady(t)) {
                    // Nothing past this screen can be shown: a campaign goes
                    // back as from the intelligence screen (the campaign
                    // screen, where it can be saved or left, or recruiting in
                    // a new one); a mission named on the command line ends.
                    if (commandLine()) return 1u;
                    step = backToFirstStep(t);
                    break;
                }
                step = Step::Briefing;
                break;
            case Step::Briefing:
                if (teamStands) t.releaseTeam();
                t.buildTeam();
                teamStands = true;
                t.saveAutosave();
                if (!commandLine()) {
                    answer = t.briefing();
                    if (answer == kQuit) return 0u;
                    if (answer == kBack) {
                        // The autosave written above holds the team: the
                        // campaign screen reloads it when the player goes
                        // back that far after a mission, and the released
                        // soldiers would stay flagged in every later save.
                        t.releaseTeam();
                        teamStands = false;
                        t.saveAutosave();
                        step = Step::Intel;
                        break;
                    }
                }
                step = Step::Bulletin;
                break;
            case Step::Bulletin:
                if (!commandLine()) {
                    answer = t.bulletin();
                    if (answer == kQuit) return 0u;
                    if (answer == kBack) {
                        step = Step::Briefing;
                        break;
                    }
                }
                step = Step::Insertion;
                break;
            case Step::Insertion:
                if (!commandLine()) {
                    answer = t.insertion();
                    if (answer == kQuit) return 0u;
                    if (answer == kBack) {
                        step = Step::Bulletin;
                        break;
                    }
                }
                step = Step::Mission;
                break;
            case Step::Mission:
                switch (playMission(t)) {
                    case MissionOutcome::Quit: return 0u;
                    case MissionOutcome::NotStarted:
                        if (commandLine()) return 1u;
                        step = Step::Briefing;
                        break;
                    case MissionOutcome::Played: step = Step::Extraction; break;
                }
                break;
            case Step::Extraction:
                if (!commandLine() && t.extraction() == kQuit) return 0u;
                step = Step::Debrief;
                break;
            case Step::Debrief:
                if (t.debrief() == kQuit || commandLine()) return 0u;
                teamStands = false;  // the debrief released it
                if (g().mode == GameMode::NewCampaign) g().mode = GameMode::ContinueCampaign;
                campaign::fromMission() = 1;
                step = backToFirstStep(t);
                break;
        }
    }
}

std::optional<unsigned> practiceFlow(const FlowTable& t) {
    int step = 0;
    for (;;) {
        logInfo("main loop: practice step %d (t=%.1fs)", step, seconds());
        switch (step) {
            case 0: {
                const int answer = t.intel();
                if (answer == kQuit) return 0u;
                if (answer == kBack) {
                    g().mode = GameMode::NewCampaign;
                    return std::nullopt;
                }
                // Another mission can be chosen there.
                if (!missionReady(t)) break;
                step = 1;
                break;
            }
            case 1: {
                CampaignHeader& h = campaign::header();
                const bool oddYear = (h.campaign & 1) != 0;
                h.leaderId =
                    int16_t(engine::rng().range(kPracticeLeaders) + (oddYear ? kOddYearLeader : kEvenYearLeader));
                t.rosterNew(oddYear ? kOddYearPool : kEvenYearPool);
                t.buildTeam();
                t.save(kAutosaveSlot);
                const int answer = t.briefing();
                if (answer == kQuit) return 0u;
                if (answer == kBack) {
                    t.rosterFree();
                    step = 0;
                    break;
                }
                step = 2;
                break;
            }
            case 2:
                switch (playMission(t)) {
                    case MissionOutcome::Quit: return 0u;
                    case MissionOutcome::NotStarted:
                        t.rosterFree();
                        step = 0;
                        break;
                    case MissionOutcome::Played: step = 3; break;
                }
                break;
            default:
                if (t.debrief() == kQuit) return 0u;
                t.rosterFree();
                g().mode = GameMode::NewCampaign;
                return std::nullopt;
        }
    }
}

}  // namespace mt::game::flow
