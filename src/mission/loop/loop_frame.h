#pragma once
// The pieces of the mission frame the run loop is made of, apart so the
// keys and the map can stop the clock and tests can drive one piece at a
// time: the mission clock kept against the Ticker's tick count, the page
// handling and the key read.
namespace mt::game::mission::loop {

// The mission clock: tick count - clockBase while time runs normally.
void clkSave();
void clkRestore();
void clkResyncRaw();
void clkReset();
int clkRawTicks();

// Presents the drawn page.
void presentFrame();
// Copies the displayed page into the draw page.
void pageCopyFull();
// One key of the frame: a due scripted key first, else the player's.
int loopGetKey();

}  // namespace mt::game::mission::loop
