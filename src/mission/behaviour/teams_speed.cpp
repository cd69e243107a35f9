// The player's speed keys: one step up or down through backwards, stop,
// walk and run, with the move mode's name shown.
#include "mission/behaviour/teams.h"
#include "mission/world/anim.h"
#include "mission/world/entity.h"
#include "mission/world/exedata.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"

namespace mt::game::mission {

namespace {

// Each entry is a two-byte text pointer, so the name of mode m sits 2*m bytes past the table's
// start.
constexpr uint16_t kMoveModeNames = 7580;     // a text pointer per move mode
constexpr uint16_t kSearchBrokenOffText = 3021;
constexpr int kMoveModeTextTicks = 128;
// These team order words match the search file's searching (4) and moving (-1) states, so a speed
// key can see a running search and break it off.
constexpr int16_t kTeamSearching = 4;
constexpr int16_t kTeamMoving = -1;
constexpr int16_t kTeamHalted = 0;
// The standing animations by the animation record's posture.
constexpr int kStandStill = 11;
constexpr int kCrouchStill = 14;
constexpr int kProneStill = 18;

// Steps along backwards, stop, walk, run. Up gives walk from stop and run from walk or run (run is
// the top); any other mode, such as backwards, goes up to stop. Down gives walk from run and stop
// from walk; anything else goes to backwards. Direction 0 always gives stop.
int speedStep(int mode, int direction) {
    if (direction > 0) {
        switch (mode) {
            case kMoveStop: return kMoveWalk;
            case kMoveWalk:
            case kMoveRun: return kMoveRun;
            default: return kMoveStop;  // backwards
        }
    }
    if (direction < 0) {
        switch (mode) {
            case kMoveRun: return kMoveWalk;
            case kMoveWalk: return kMoveStop;
            default: return kMoveBack;
        }
    }
    return kMoveStop;
}

// Posture 0 gives the standing still animation, 1 crouching, and any higher value prone. A unit
// without an animation record counts as standing.
int stillAnimation(const Unit& u) {
    if (!u.anim) return kStandStill;
    switch (u.anim->posture) {
        case 0: return kStandStill;
        case 1: return kCrouchStill;
        default: return kProneStill;
    }
}

}  // namespace

// Any result other than stop sets the team's order to moving, even when the mode did not change.
// Stopping only redraws the player in its still animation, and only when the order is halted.
void evtPlayerSpeedStep(int direction) {
    Unit* p = player();
    if (!p || !p->mover || isDead(*p)) return;
    const int mode = p->mover->moveMode;
    const int next = speedStep(mode, direction);
    if (next != mode) {
        evtSetMoveMode(p, next);
        msgShow(dsTextPtr(uint16_t(kMoveModeNames + 2 * next)), kMoveModeTextTicks);
    }
    Team* team = p->team;
    if (!team) return;
    if (next != kMoveStop) {
        if (team->order == kTeamSearching) {
            msgShowDs(kSearchBrokenOffText, 256);
            // The report clears the search's team, so the searchers' formation steps stop acting
            // on the search.
            evtSearchEndReport();
        }
        team->order = kTeamMoving;
    } else if (team->order == kTeamHalted) {
        sprSetAnim(p, stillAnimation(*p));
    }
}

}  // namespace mt::game::mission
