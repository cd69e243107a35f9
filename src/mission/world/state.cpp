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

MissionState* ms() {
    auto& state = holder();
    if (!state) state = std::make_unique<MissionState>();
    return state.get();
}

void resetMission() {
    worldFree();
    // Switched only once the new state is whole: a failed construction
    // leaves the old one in place.
    auto fresh = std::make_unique<MissionState>();
    holder().swap(fresh);
    fresh.reset();  // every team, unit and record of the old mission at once
    peopleReset();
    combatReset();
    aiReset();
    teamsReset();
    craftReset();
}

}  // namespace mt::game::mission
