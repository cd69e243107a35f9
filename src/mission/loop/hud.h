#pragma once
// The HUD over the mission view: compass, waypoint marker, timed text lines,
// target marker, the clock box under time compression and the message
// ring's current message with its hand-signal animation.
#include <string>

namespace mt::game::mission::loop {

void hudDrawTextLines();
void hudDrawCompass();
void hudDrawObjectiveMarker();
void hudDrawTargetInfo();
void hudDrawClockBox();
void msgDrawQueue();
void msgDraw();

// |v| in decimal, a minus sign in front when negative, then `fill` in front
// up to `width` characters.
std::string itoaPad(int v, int width, char fill);
// HUD texts: the 4x6 font at (column rounded down to 4, row), and the
// current proportional font at (x, y); both with a backing over the scene.
void text(int row, int column, const std::string& s);
void textProp(int x, int y, const std::string& s);

}  // namespace mt::game::mission::loop
