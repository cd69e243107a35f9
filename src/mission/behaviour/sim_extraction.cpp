// The start of the extraction: the closing view, the tally, the results
// published, the closing music and the lock on the player's actions.
#include "audio/sound.h"
#include "mission/behaviour/sim.h"
#include "mission/behaviour/sim_internal.h"
#include "mission/world/build.h"
#include "mission/world/entity.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"
#include "mission/world/wquery.h"

namespace mt::game::mission {

namespace {

constexpr uint16_t kExtractionText = 594;

}  // namespace

int simClosingTrack() {
    const MissionState& s = *ms();
    const Unit* p = player();
    if (p && isDead(*p)) return kTrackPointManDead;
    if (simHooks().isMissionWon && simHooks().isMissionWon(s.score)) return kTrackWon;
    if (s.clock < s.combatUntil) return kTrackUnderFire;
    if (statCountDead(TeamType::Squad) <= 1) return kTrackFewLost;
    return kTrackHeavyLosses;
}

void misStartExtraction() {
    MissionState& s = *ms();
    if (s.endTime != 0 || wldIsCamp()) return;
    simChangeViewMode(kViewExtraction);
    msgQueueClear();
    msgShowDs(kExtractionText, kExtractionTicks);
    s.endTime = s.clock + kExtractionTicks;
    msnTallyCasualties();
    if (simHooks().publishResults) simHooks().publishResults();
    engine::Sound& snd = engine::sound();
    snd.stop();
    snd.play(simClosingTrack());
    s.actionsLocked = 1;
}

}  // namespace mt::game::mission
