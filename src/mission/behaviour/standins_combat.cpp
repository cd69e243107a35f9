// Stands in until shots and their resolution exist: nobody fires, so there
// is nothing to resolve and nothing hit; the observer is only kept. The file
// goes whole when the real bodies come.
#include <utility>

#include "mission/behaviour/combat.h"
#include "mission/world/state.h"

namespace mt::game::mission {

namespace {
ShotHitObserver& standinShotHitObserver() {
    static ShotHitObserver observer;
    return observer;
}
}  // namespace

void setShotHitObserver(ShotHitObserver observer) { standinShotHitObserver() = std::move(observer); }
void shotUpdateAll(int) {}
void tgtClear() {
    TargetRec& t = ms()->target;
    t.target = nullptr;
    t.kind = -1;
}
void wpnSelectNextWeapon(Unit*) {}

}  // namespace mt::game::mission
