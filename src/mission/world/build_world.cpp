// Populating a loaded world: the squad, its craft in, out and in support,
// the emergency helicopters, the teams of the mission file and the hidden
// grenadier, in the order that fixes every team's slot.
#include <algorithm>
#include <tuple>

#include "mission/behaviour/services.h"
#include "mission/world/build.h"
#include "mission/world/build_internal.h"
#include "mission/world/entity.h"
#include "mission/world/world.h"

namespace mt::game::mission {

namespace {

constexpr int kSecondSupportOffset = 1200;  // distance units from the insertion point, on both axes
constexpr int kEmergencyCraftType = 8;

// The slot of a team just spawned, kNoTeam when nothing was.
int32_t slotOf(const Team* team) { return team ? grpIndex(team) : kNoTeam; }

// Support craft and its slot, snapped into formation.
int32_t spawnSupport(int type, int x, int z) {
    const int32_t slot = slotOf(entSpawnSupportCraft(type, x, z));
    if (slot != kNoTeam) evtTeamSnapFormation(slot);
    return slot;
}

}  // namespace

int msnBuildWorld() {
    MissionState* s = ms();
    s->teamCount = 0;
    s->selectedTeam = 0;
    s->firstMtmTeam = kNoTeam;
    s->mainSquadTeam = 0;

    entSpawnZuveRide();
    evtTeamSnapFormation(0);

    s->calledCraftTeam = kNoTeam;
    s->splitCount = 0;
    s->fireSupportTeam = s->secondSupportTeam = s->pickupTeam = s->emergencyTeam = kNoTeam;
    s->supportBoatTeam = s->helicopterTeam = s->aircraftTeam = s->insertionTeam = kNoTeam;

    const int a = s->insertionPoint.x >> 8, b = s->insertionPoint.z >> 8;
    const int ex = s->extractionPoint.x >> 8, ez = s->extractionPoint.z >> 8;
    // An unknown method spawns nothing and leaves the insertion team unnamed
    // (the last slot would be the squad's).
    s->insertionTeam = slotOf(entSpawnInsertionCraft(s->insertionMethod, a, b));
    if (s->insertionTeam != kNoTeam) evtTeamSnapFormation(s->insertionTeam);

    int support1 = s->supportCraft1;
    if (s->extractionMethod == s->insertionMethod) {
        // One craft does both: a boat waits at the extraction point.
        Team* pickup = build::teamAt(s->pickupTeam);
        if (pickup && pickup->kind == TeamType::Boat && pickup->members[0] && pickup->members[0]->mover)
            pickup->members[0]->mover->dest = s->extractionPoint;
        evtTeamSnapFormation(s->pickupTeam);
        if (support1 != 0) s->fireSupportTeam = spawnSupport(support1, a, b);
        support1 = 0;
    } else {
        entSpawnInsertionCraft(s->extractionMethod, ex, ez);
        evtTeamSnapFormation(s->pickupTeam);
    }
    if (support1 != 0)
        s->fireSupportTeam = spawnSupport(support1, a, b);
    else if (s->supportCraft2 != 0)
        s->secondSupportTeam = spawnSupport(s->supportCraft2, a + kSecondSupportOffset, b + kSecondSupportOffset);

    if (s->emergencyTeam == kNoTeam) entSpawnSupportCraft(kEmergencyCraftType, ex, ez);
    if (s->fireSupportTeam == kNoTeam) s->fireSupportTeam = s->emergencyTeam;

    modernSpawnPhantomFlight(a, b);

    npcSeCacheClear();
    s->firstMtmTeam = s->teamCount;
    for (int i = 0; i < s->mtmTeamCount && size_t(i) < s->mtmTeams.size(); ++i) {
        entSpawnMtmTeam(s->mtmTeams[size_t(i)]);
        evtTeamSnapFormation(s->firstMtmTeam + i);
    }
    entSpawnHiddenGrenadier();

    const Team* pickup = build::teamAt(s->pickupTeam);
    s->extractionKind = pickup ? int(pickup->kind) : kNoPickupCraft;
    s->search.team = nullptr;
    return s->extractionKind;
}

render::BlockUse msnObjectUse(const MciFile& mci, std::span<const MtmTeam> teams,
                              const std::array<int16_t, 8>& difficulty) {
    // Step by step as msnBuildWorld: one craft both ways takes support
    // craft 1 early, and the emergency pair comes when no helicopter does.
    int units = int(std::tuple_size_v<SquadLoadout>);
    bool emergency = false;
    const auto add = [&](build::CraftUnits craft) {
        units += craft.units;
        emergency = emergency || craft.emergency;
    };
    add(build::insertionCraftUnits(mci.insertionMethod));
    int support1 = mci.supportCraft1;
    if (mci.extractionMethod == mci.insertionMethod) {
        if (support1 != 0) add(build::supportCraftUnits(support1));
        support1 = 0;
    } else {
        add(build::insertionCraftUnits(mci.extractionMethod));
    }
    if (support1 != 0)
        add(build::supportCraftUnits(support1));
    else if (mci.supportCraft2 != 0)
        add(build::supportCraftUnits(mci.supportCraft2));
    if (!emergency) add(build::supportCraftUnits(kEmergencyCraftType));
    units += modernPhantomFlightUnits();
    for (int i = 0; i < mci.teamCount && size_t(i) < teams.size(); ++i)
        units += std::min(build::playedMembers(teams[size_t(i)].memberCount, difficulty), kTeamMembers);
    units += 1;  // the hidden grenadier

    render::BlockUse use = fxPoolBlockUse();
    use.add(kUnitBodyFlags, units);
    return use;
}

}  // namespace mt::game::mission
