#pragma once
// The game-flow state: which road the game is on, the current mission and
// the switches the player can flip from the keyboard or the command line.
#include <cstdint>

namespace mt::game {

// The road the game is on; the numbers are the original's.
enum class GameMode : int16_t {
    ContinueCampaign = 1,    // a saved campaign goes on
    NewCampaign = 2,         // the main menu, then a new campaign
    Practice = 3,            // one mission chosen for practice
    CommandLineMission = 6,  // the mission number given on the command line
};

struct GameState {
    GameMode mode = GameMode::NewCampaign;
    uint8_t titlePending = 1;
    uint8_t digitalSound = 1;  // cleared by the original switch "d"
    uint32_t missionIndex = 0;  // campaign * 20 + mission, 0..79
    uint8_t sfxOn = 1;
    int32_t detail = 5;  // 3D detail level 0..5
    int32_t detailShownUntil = 0;
};

GameState& g();

// The three proportional fonts of the front end, in loading order.
enum class FontId : uint8_t {
    Memo = 0,
    PropBold = 1,
    Prop = 2,
};

}  // namespace mt::game
