#pragma once
// One mission played from the campaign's current state to its end, as the
// main loop and the play-mission command call it. After a normal end the
// mission stays loaded (the extraction scene and the debrief read what it
// published) until unload.
namespace mt::game::mission {

// Plays the mission. True when the player quit the program from it (the
// mission is then already shut down); false when it ended normally or its
// simulation did not start (ask lastRunStarted which).
bool run();
// Shuts a mission left by a normal end down; nothing when none is loaded.
void unload();
// Whether the simulation of the last run started: a run that answers
// false without having started played nothing, and its mission has no
// result to extract, debrief or record.
bool lastRunStarted();

}  // namespace mt::game::mission
