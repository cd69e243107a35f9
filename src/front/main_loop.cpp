// The top of the main loop: the title once, the menu whenever the game is
// back at the new-campaign mode, then the flow of the mode chosen.
#include "front/main_loop.h"

#include "campaign/config_files.h"
#include "campaign/flow.h"
#include "campaign/game_state.h"
#include "campaign/loadout.h"
#include "campaign/mission_data.h"
#include "campaign/roster.h"
#include "campaign/save_slots.h"
#include "campaign/screens/screens.h"
#include "campaign/soldier_files.h"
#include "campaign/ui/save_notice.h"
#include "front/flows.h"
#include "front/please_wait.h"
#include "front/screens.h"
#include "mission/loop/loop.h"
#include "mission/loop/view.h"
#include "platform/base/log.h"

namespace mt::game {

FlowTable realFlowTable() {
    FlowTable t;
    t.title = titleScreen;
    t.menu = menuRun;
    t.recruit = front::recruitScreen;
    t.campaign = front::campaignScreen;
    t.intel = front::intelScreen;
    t.briefing = front::briefingScreen;
    t.bulletin = front::bullScreen;
    t.insertion = front::insertionScreen;
    t.extraction = front::extractionScreen;
    t.debrief = [] { return front::debriefScreen(true); };
    t.transition = [] { screenTransition(0, true); };
    t.pleaseWait = front::showPleaseWait;
    t.missionRun = mission::run;
    t.missionStarted = mission::lastRunStarted;
    t.missionUnload = mission::unload;
    t.notice = uiTellNotice;
    t.buildTeam = campaign::loadoutBuildTeam;
    t.releaseTeam = campaign::loadoutReleaseTeam;
    t.saveAutosave = [] { uiTellAutosave(SaveRoad::FlowAutosave, campaign::saveAutosave()); };
    t.save = [](int slot) { uiTellAutosave(SaveRoad::FlowAutosave, campaign::save(slot)); };
    t.missionLoad = [](std::string& fault) {
        campaign::MissionFault why;
        if (!campaign::missionLoad(why)) {
            logError("mission: %s", why.account.c_str());
            fault = why.brief;
            return false;
        }
        // The renderer's data too, the same for every mission: checked here,
        // before the briefing builds and autosaves the team, so a mission
        // that could not be drawn records nothing.
        if (const auto data = mission::loop::viewRendererFault()) {
            logError("mission: %s", data->account().c_str());
            fault = data->brief();
            return false;
        }
        return true;
    };
    t.missionFreeMtm = campaign::missionFreeMtm;
    t.squadFileDamage = [] {
        std::vector<std::string> damaged;
        for (const LoadoutEntry& m : campaign::loadout().members)
            if (uint8_t(m.soldierId) != campaign::kEmptySlot)
                if (std::string d = campaign::soldierFileDamage(m.soldierId); !d.empty())
                    damaged.push_back(std::move(d));
        return damaged;
    };
    t.rosterNew = campaign::rosterNew;
    t.rosterFree = campaign::rosterFree;
    return t;
}

unsigned mainLoop() { return mainLoop(realFlowTable()); }

unsigned mainLoop(const FlowTable& t) {
    // A missing "mt1.dfr" keeps the defaults; one that cannot be read or is
    // short is logged by the load and told on the difficulty screen.
    cfgLoadDifficulty();
    campaign::stateResetForMode();
    GameState& s = g();
    for (;;) {
        if (s.titlePending) {
            // A mission named on the command line never shows the title.
            if (s.mode != GameMode::CommandLineMission && !t.title()) return 0;
            s.titlePending = 0;
        }
        if (s.mode == GameMode::NewCampaign) {
            if (t.menu() == 0) return 0;
            campaign::stateResetForMode();
        }
        const std::optional<unsigned> end =
            s.mode == GameMode::Practice ? flow::practiceFlow(t) : flow::campaignFlow(t);
        if (end) return *end;
    }
}

}  // namespace mt::game
