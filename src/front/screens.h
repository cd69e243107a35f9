#pragma once
// Every screen of the front end the game flow and the developer commands
// open. Screens answer 0 to quit the program, 1 to go back and any other
// value to go on (the title and the main menu: 0 quit, nonzero go on).
#include <cstdint>

namespace mt::game {

// Alt-D (the 3D detail level), Alt-M (music) and Alt-S (sound effects),
// which every front-end screen offers a key first; true when it took the key.
bool inputToggleKeys(int key);

// The logo, five seconds whatever the player presses.
void titleShowLogo();
// The logo, then the title with its scrolling text; false when the player
// quit with Alt-X.
bool titleScreen();
// The main menu: sets the game mode of the entry chosen and answers 1, or
// answers 0 when the player quit.
int menuRun();

}  // namespace mt::game

namespace mt::game::front {

// The eight difficulty values; 1 back to the menu, 0 quit.
int difficultyScreen();

int recruitScreen();
int campaignScreen();
int intelScreen();
int briefingScreen();
int bullScreen();
// The camp scenes before and after the mission answer only 0 or 2.
int insertionScreen();
int extractionScreen();
// The flag says whether the mission's world is to be built for the map;
// every caller passes true.
int debriefScreen(bool fromMission);
// Speech kinds 0..5.
int speechScreen(int kind);

// Campaign x 4 + the recruit choice 0..3: the leader candidate shown, and
// the panels' portrait index.
uint32_t& recruitSlot();
// A soldier's portrait index for the panels.
int portraitSlotOf(int id);

}  // namespace mt::game::front
