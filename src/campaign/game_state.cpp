/*
 * g() returns one function-local GameState, built on its first call.
 */
#include "campaign/game_state.h"

namespace mt::game {

GameState& g() {
    static GameState state;
    return state;
}

}  // namespace mt::game
