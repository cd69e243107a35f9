#pragma once
// The key handlers the run loop hands each frame's key to.
namespace mt::game::mission::loop {

bool cmdOrderKeys(int key);  // true: the key was consumed
void fieldViewKeys(int key, int dx, int dy);
void fieldViewWheelZoom(int steps);
void mapScreenKeys(int key, int dx, int dy);
void insertKeys(int key, int dx, int dy);
void mapWheelZoom(int steps);

}  // namespace mt::game::mission::loop
