#pragma once
// The page handling and the key read of the mission frame, apart so tests
// and the frame's pieces use the same ones. The mission clock is clock.h's.
namespace mt::game::mission::loop {

// Presents the drawn page.
void presentFrame();
// Copies the displayed page into the draw page.
void pageCopyFull();
// One key of the frame: a due scripted key first, else the player's.
int loopGetKey();

}  // namespace mt::game::mission::loop
