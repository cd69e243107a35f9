#include "mission/world/state.h"

#include <memory>

#include "mission/behaviour/services.h"
#include "mission/world/movement.h"
#include "mission/world/world.h"

namespace mt::game::mission {

namespace {

std::unique_ptr<MissionState>& holder() {
    static std::unique_ptr<MissionState> state;
    return state;
}

}  // namespace

namespace state_detail {

MissionState* g_installed = nullptr;

MissionState* install() {
    auto& state = holder();
    if (!state) state = std::make_unique<MissionState>();
    g_installed = state.get();
    return g_installed;
}

}  // namespace state_detail

void resetMission() {
    worldFree();
    // Switched only once the new state is whole: a failed construction
    // leaves the old one in place.
    auto fresh = std::make_unique<MissionState>();
    holder().swap(fresh);
    state_detail::g_installed = holder().get();
    fresh.reset();  // every team, unit and record of the old mission at once
    peopleReset();
    combatReset();
    aiReset();
    teamsReset();
    craftReset();
}

}  // namespace mt::game::mission
