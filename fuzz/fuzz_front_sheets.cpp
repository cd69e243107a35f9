// Fuzz entry point for the briefing's texts: a fuzzed ".mci", squad loadout
// and campaign header through the eleven narration steps and both clipboard
// sheets. Weapon and tool ids the tables lack stop with their one message;
// nothing else may stop, crash or read outside a table.
//
// Input layout: tests/fixtures/front_sheets_input.h.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "campaign/campaign.h"
#include "campaign/common/msg_queue.h"
#include "campaign/game_state.h"
#include "campaign/mission_data.h"
#include "campaign/roster.h"
#include "campaign/tables.h"
#include "fixtures/briefing_screen.h"
#include "fixtures/campaign_tables.h"
#include "fixtures/exe_builder.h"
#include "fixtures/front_sheets_input.h"
#include "fixtures/front_texts.h"
#include "fixtures/game_data.h"
#include "fixtures/mission_files.h"
#include "fixtures/narrated_screens.h"
#include "fixtures/sky_files.h"
#include "fixtures/soldier_files.h"
#include "front/brfcam.h"
#include "front/briefing_state.h"
#include "platform/base/error.h"

namespace g = mt::game;
namespace f = mt::game::front;

namespace {

constexpr int kSheetsMission = 0;

bool sheetsSetUp() {
    fx::ExeBuilder exe;
    fx::putGameData(exe);
    fx::putCampaignTables(exe);
    fx::putPanelTexts(exe);
    fx::putMissionNames(exe);
    fx::putSoldierNames(exe);
    fx::putNarratedScreenTables(exe);
    fx::putBriefingTables(exe);
    exe.install();
    return true;
}

const fx::KrlibWriter& soldiers() {
    static const fx::KrlibWriter lib = [] {
        fx::KrlibWriter l;
        for (int id = 0; id < 48; ++id) l.add(fx::soldierFileName(id), fx::seFile(fx::seRecord(id)));
        return l;
    }();
    return lib;
}

bool allowedStop(const std::string& what) {
    return what.rfind("bad weapon id ", 0) == 0 || what.rfind("bad tool id ", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = sheetsSetUp();
    (void)ready;
    std::vector<uint8_t> in(data, data + size);
    if (in.size() < fx::kSheetsName) in.resize(fx::kSheetsName, 0);

    fx::KrlibWriter lib = soldiers();
    lib.add(fx::missionStem(kSheetsMission) + ".MCI", std::vector<uint8_t>(in.begin(), in.begin() + fx::kSheetsMciSize));
    lib.add(fx::missionStem(kSheetsMission) + ".MTM", fx::mtmFile({fx::MtmTeamFixture{}}));
    fx::installArchive("SHEETS.LIB", lib);

    g::campaign::campaignState() = g::campaign::CampaignState{};
    g::CampaignHeader& h = g::campaign::header();
    const uint8_t* head = in.data() + fx::kSheetsHeader;
    h.campaign = uint8_t(head[0] % 4);
    h.mission = uint8_t(head[1] % 20);
    h.leaderId = int16_t(head[2] % 48);
    const size_t nameLength = std::min<size_t>(in.size() - fx::kSheetsName, h.name.size() - 1);
    std::memcpy(h.name.data(), in.data() + fx::kSheetsName, nameLength);
    g::g().mode = (head[3] & 1) ? g::GameMode::Practice : g::GameMode::ContinueCampaign;
    g::g().missionIndex = kSheetsMission;
    g::campaign::missionLoad();
    std::memcpy(g::campaign::loadout().members.data(), in.data() + fx::kSheetsLoadout, 48);
    for (const g::LoadoutEntry& m : g::campaign::loadout().members)
        if (m.soldierId >= 0) g::campaign::rosterAdd(m.soldierId);
    if (g::RosterEntry* leader = g::campaign::rosterFind(g::campaign::loadout().members[0].soldierId)) {
        leader->rank = head[4];
        if (leader->record) leader->record->rankLine = head[5];
    }

    f::BriefingState& s = f::briefingState();
    s.area = "area";
    s.step = 0;
    s.mode = f::BriefingMode::Narration;
    s.editField = int8_t(head[6]);
    const g::campaign::MissionInfo& info = g::campaign::mci();
    for (size_t i = 0; i < 3; ++i) s.targets[i] = info.objectives[i].pos;
    s.targets[3] = info.insertionPoint;
    s.targets[4] = info.extractionPoint;
    f::msg::state() = f::msg::QueueState{};
    f::msg::reset();
    f::brfcam::state() = f::brfcam::QueueState{};
    for (int k = 0; k < 13; ++k) {
        f::briefingStep();
        if (f::msg::count() > 4) f::msg::clear();
        if (f::brfcam::count() > 4) f::brfcam::clear();
        if (s.step < 0 || s.step > 11) std::abort();
    }
    try {
        (void)f::patrolOrderLines();
        (void)f::marchingOrderLines();
    } catch (const mt::FatalError& e) {
        if (!allowedStop(e.what())) std::abort();
    }
    return 0;
}
