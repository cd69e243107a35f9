// Turning a unit's body, which the player's keys and the headless scripts
// steer the point man with; the view turns along through its hook.
#include "mission/behaviour/sim.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"

namespace mt::game::mission {

namespace {

ViewHeadingTurnHook& viewHeadingTurnHook() {
    static ViewHeadingTurnHook hook = nullptr;
    return hook;
}

}  // namespace

void setViewHeadingTurnHook(ViewHeadingTurnHook hook) { viewHeadingTurnHook() = hook; }

void unitTurn(Unit* unit, int degrees) {
    if (!unit || !unit->body || isDead(*unit)) return;
    unit->body->heading = int16_t(angleWrap(unit->body->heading + degrees * 8));
    if (unit->mover) unit->mover->heading = int16_t(unit->body->heading / 8);
    if (viewHeadingTurnHook()) viewHeadingTurnHook()(degrees * 8);
}

void playerTurn(int degrees) { unitTurn(player(), degrees); }

}  // namespace mt::game::mission
