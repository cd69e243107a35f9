// The simulation's hooks into its host, view-mode changes and the insertion
// prologue with its end.
#include <utility>

#include "mission/behaviour/sim.h"
#include "mission/behaviour/sim_internal.h"
#include "mission/world/entity.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"
#include "mission/world/world.h"

namespace mt::game::mission {

namespace {

constexpr uint16_t kSimInsertionText = 560;
constexpr uint16_t kSimInsertionOverText = 571;
constexpr int kSimInsertionTextTicks = 2048;
// The insertion prologue runs this many ticks (10 s at 256 ticks a second); simStartInsertion sets
// prologueEnd this far past the current clock.
constexpr int kSimPrologueTicks = 2560;
constexpr int kSimInsertionExertion = 4;
constexpr int kSimHudLineTicks = 512;

// The host's hooks and the two vegetation hooks share one function-local static, so the store
// exists on first use whatever the order of static initialisation.
struct SimHookStore {
    SimHooks hooks;
    std::function<void(bool)> vegetation;
    std::function<void()> vegetationReset;
};

SimHookStore& simHookStore() {
    static SimHookStore store;
    return store;
}

// Lights the weapon, grenade and tool lines of the HUD for 512 ticks (2 s) from the current clock.
void showActionLines() {
    MissionState& s = *ms();
    s.hud.weaponLineUntil = s.clock + kSimHudLineTicks;
    s.hud.grenadeLineUntil = s.clock + kSimHudLineTicks;
    s.hud.toolLineUntil = s.clock + kSimHudLineTicks;
}

}  // namespace

SimHooks& simHooks() { return simHookStore().hooks; }

// An empty hook is skipped, so a host that installs none still runs.
void simVegetation(bool forced) {
    if (simHookStore().vegetation) simHookStore().vegetation(forced);
}

void simVegetationReset() {
    if (simHookStore().vegetationReset) simHookStore().vegetationReset();
}

// Replaces every hook at once. The time-compression callback copies A and B as they are now and
// calls A, then B; a later edit to simHooks() leaves that callback unchanged until setSimHooks
// runs again.
void setSimHooks(const SimHooks& hooks) {
    simHookStore().hooks = hooks;
    setTimeCompressionHooks([a = hooks.onTimeCompressionOffA, b = hooks.onTimeCompressionOffB] {
        if (a) a();
        if (b) b();
    });
}

void setVegetationHook(std::function<void(bool)> hook) { simHookStore().vegetation = std::move(hook); }
void setVegetationResetHook(std::function<void()> hook) { simHookStore().vegetationReset = std::move(hook); }

// Order: the change hook sees the new mode before it is stored, vegetation is forced for every
// mode but placement, the mode is stored, then the stored hook runs.
void simChangeViewMode(int mode) {
    // A copy: a hook may install new hooks.
    const SimHooks hooks = simHooks();
    if (hooks.onViewModeChange) hooks.onViewModeChange(mode);
    if (mode != kViewPlacement) simVegetation(true);
    ms()->viewMode = uint8_t(mode);
    if (hooks.onViewModeStored) hooks.onViewModeStored(mode);
}

void simStartInsertion() {
    simChangeViewMode(kViewInsertion);
    msgQueueClear();
    msgShowDs(kSimInsertionText, kSimInsertionTextTicks);
    MissionState& s = *ms();
    s.prologueEnd = s.clock + kSimPrologueTicks;
    if (Unit* p = player(); p && p->mover) p->mover->exertion = kSimInsertionExertion;
}

// Passes through first person into chase, lighting the action lines after each switch, then runs
// vegetation unforced after the two forced runs.
void misInsertionClear() {
    simChangeViewMode(kViewFirstPerson);
    showActionLines();
    simChangeViewMode(kViewChase);
    showActionLines();
    simVegetation(false);
    msgQueueClear();
    msgShowDs(kSimInsertionOverText, kSimHudLineTicks);
}

Unit* unitFromBody(const Obj3D* body) { return unitOfBody(body); }

}  // namespace mt::game::mission
