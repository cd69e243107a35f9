#pragma once
// The software pointer: three shapes (arrow, wait, sight) drawn on the draw
// page with what they cover saved, one save area per page, so that the next
// frame on that page can put the background back.
namespace mt::game {

// "cursor", "wait" and "sight" pictures with their masks; stops the program
// when a picture is missing (a missing mask draws the shape opaque).
void cursorLoadAll();
// Shapes off, both saved areas forgotten; screens call it when they end.
void cursorReset();
void cursorSetWait(bool on);
void cursorSetSight(bool on);
void cursorDraw();
void cursorErase();
void cursorEraseBoth();

}  // namespace mt::game
