// The simulation's view mode and the insertion prologue.
#include "mission/behaviour/services.h"
#include "mission/world/entity.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"

namespace mt::game::mission {

namespace {

constexpr int kSimViewInsertion = 7;
constexpr uint16_t kSimInsertionText = 560;  // shown while the craft brings the squad in
constexpr int kSimInsertionTextTicks = 2048;
constexpr int kSimPrologueTicks = 2560;
constexpr int16_t kSimInsertionExertion = 4;  // the point man starts a little spent

}  // namespace

// Only the mode is stored so far: the hooks that tell the mission loop and
// the vegetation come with the simulation's hook store.
void simSetViewMode(int mode) { ms()->viewMode = uint8_t(mode); }

void misStartInsertion() {
    simSetViewMode(kSimViewInsertion);
    msgQueueClear();
    msgShowDs(kSimInsertionText, kSimInsertionTextTicks);
    MissionState& s = *ms();
    s.prologueEnd = s.clock + kSimPrologueTicks;
    if (Unit* me = player(); me && me->mover) me->mover->exertion = kSimInsertionExertion;
}

}  // namespace mt::game::mission
