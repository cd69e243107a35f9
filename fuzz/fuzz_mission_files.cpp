// Fuzz entry point for a mission's files and its population: a ".mci" and
// ".mtm" pair and one ".se" file (read by every mission character) are
// loaded and populated on a fixed synthetic world, by a squad of which two
// soldiers have no soldier record (they take what the campaign's roster
// holds of them, the others their records too); the simulation starts on
// it as a mission start does after building and runs 400 frames of 5 ticks;
// then units move for some frames, the squad splits, a craft is called and
// landed, the objectives are checked and the mission is tallied.
//
// Input (fx::missionFilesFuzzInput): the ".mci" length (16 bits), the file,
// the ".mtm" length, the file, the ".se" file. No fatal error is accepted:
// a mission the original's memory could not hold ("Not enough memory.") is
// refused by its load.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fixtures/message_texts.h"
#include "fixtures/mission_files.h"
#include "fixtures/mission_units.h"
#include "fixtures/mission_world.h"
#include "fixtures/render_world.h"
#include "fixtures/sky_files.h"
#include "mission/behaviour/sim.h"
#include "mission/behaviour/sim_internal.h"
#include "mission/world/build.h"
#include "mission/world/entity.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "platform/rng.h"

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::Unit;

namespace {

constexpr int kFuzzMission = 45;
constexpr int kFrames = 24;
constexpr int kSimFrames = 400;
constexpr int kSimFrameTicks = 5;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

std::span<const uint8_t> takeFile(std::span<const uint8_t>& in) {
    if (in.size() < 2) {
        in = {};
        return {};
    }
    const size_t n = std::min<size_t>(size_t(in[0]) | size_t(in[1]) << 8, in.size() - 2);
    std::span<const uint8_t> file = in.subspan(2, n);
    in = in.subspan(2 + n);
    return file;
}

// The table holds no hole, ends with a null slot, and every listed member belongs to its team.
void checkTable() {
    const m::MissionState& s = *m::ms();
    check(s.teamCount >= 0 && s.teamCount <= m::kTeamSlots);
    check(m::teamTableCount() == s.teamCount);
    check(s.teams[size_t(m::kTeamSlots)] == nullptr);
    for (int i = 0; i < s.teamCount; ++i)
        for (const Unit* u : s.teams[size_t(i)]->members) {
            if (!u) break;
            check(u->team == s.teams[size_t(i)]);
        }
}

void play() {
    m::MissionState& s = *m::ms();
    m::fxCreatePools();
    const int kind = m::msnBuildWorld();
    check(kind >= 0 && kind <= 7);
    m::worldEnd();
    m::misScanSpecials();
    m::mapInitMarkers();
    m::msgQueueReset();
    checkTable();

    // The simulation on the built world: what the frames run of the behaviour
    // runs under the fuzzed files.
    m::simStartBuilt();
    for (int f = 1; f <= kSimFrames && !s.done; ++f) {
        m::simFrameClock(f * kSimFrameTicks);
        m::simFrameAnimate();
        if (s.viewMode == m::kViewInsertion && s.prologueEnd < s.clock) m::misInsertionClear();
        const int fade = m::simFrameUpdate();
        check(fade == -1 || fade == 0 || fade == m::kFadeToBlack);
        m::simMsgTick();
    }
    checkTable();
    s.clock = 0;

    const int split = m::entGroupSplit(0);
    check(split == -1 || (split > 0 && split < m::kTeamSlots));
    for (int f = 0; f < kFrames; ++f) {
        s.frameDelta = 64;
        s.clock += s.frameDelta;
        m::evtUpdateUnitMovement();
        for (int i = 0; i < 3; ++i) check(m::msnCheckObjective(i) <= 1);
        m::msgQueueTick();
        if (f == kFrames / 2) {
            m::entOrderExtraction(s.extractionPoint);
            m::grpSetCraftStatus(s.pickupTeam, 0);
            m::grpSetCraftStatus(s.helicopterTeam, 4);
        }
    }
    for (int kindAsked : {2, 3, 6}) {
        const int a = m::msnFindObjectiveTarget(kindAsked, nullptr);
        const int b = m::msnFindObjectiveTarget(kindAsked, &s.insertionPoint);
        for (int t : {a, b}) {
            if (kindAsked == 3)
                check(t == -1 || size_t(t) < m::worldObjects().size());
            else
                check(t == -1 || (t < m::kTeamSlots && s.teams[size_t(t)]));
        }
    }
    m::entTeamEnemySighted();
    m::statNoCraftLost();
    m::statCountCapturedEnemies();
    const int extraction = m::msnTallyCasualties();
    check(extraction >= 0 && extraction <= 7);
    check(s.splitCount == 0 || s.teamCount < 2);
    checkTable();
}

void run(std::span<const uint8_t> mci, std::span<const uint8_t> mtm, std::span<const uint8_t> se) {
    fx::MissionWorld w;
    fx::putMoverHeights(w.exe);
    fx::putMovementTexts(w.exe);
    fx::putMissionNames(w.exe);
    fx::putObjectiveTexts(w.exe);
    fx::putEraMagazines(w.exe);
    fx::putMessageTexts(w.exe);
    w.setWorld(0, fx::obstacleRecords(w, 1000, 1000));
    check(w.install());
    m::resetMission();
    // The world first: the mission's archive takes the place of the world's.
    m::worldBegin();
    check(m::wldLoad(0));

    fx::KrlibWriter lib;
    // Every world the executable names is the one loaded already, so the
    // objects the objectives name are those the mission plays on.
    const std::vector<uint8_t> world = w.worldBytes(0);
    for (std::string_view name : fx::kMissionWorldNames) lib.add(fx::worldFileName(name), world);
    const std::vector<uint8_t> character(se.begin(), se.end());
    for (int n = 0; n <= 30; ++n) lib.add(fx::missionCharacterFileName(n), character);
    lib.add(fx::missionStem(kFuzzMission) + ".MCI", std::vector<uint8_t>(mci.begin(), mci.end()));
    lib.add(fx::missionStem(kFuzzMission) + ".MTM", std::vector<uint8_t>(mtm.begin(), mtm.end()));
    fx::installArchive("MISSION.LIB", lib);

    fx::TestRoster roster;
    for (uint8_t id = 1; id <= 4; ++id) {
        if (id % 2 == 0)
            roster.addWithoutRecord(id);
        else
            roster.add(id, fx::seRecord(id));
    }
    m::setRosterLookup(roster.lookup());
    mt::engine::rng().words = {};
    mt::engine::rng().i = 0;
    mt::engine::rng().j = 15;
    m::MissionState& s = *m::ms();
    s.campaignNumber = 3;
    for (int k = 0; k < 4; ++k) {
        s.loadout[size_t(k)].soldierId = int8_t(k + 1);
        s.loadout[size_t(k)].weapons = {int8_t(k), -1, 12, -1};
        s.loadout[size_t(k)].magazines = {3, 0, 1, 0};
        s.loadout[size_t(k)].items = {1, -1};
    }
    if (m::msnLoad(kFuzzMission)) play();
    m::resetMission();
    m::setRosterLookup({});
    m::setSimHooks({});
    m::setTimeCompressionHooks({});
    m::messages() = {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> in(data, size);
    const auto mci = takeFile(in);
    const auto mtm = takeFile(in);
    run(mci, mtm, in);
    return 0;
}
