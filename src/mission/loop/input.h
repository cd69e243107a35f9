#pragma once
// The mission's key handlers: the keys of every view, the field views' keys
// and pointer motion, the wheel zoom of the outside cameras, and the keys,
// motion and wheel of the map views (the map, the fly-in and the choice of a
// reinsertion point). The run loop calls them once a frame with the frame's
// key (0 when none, or when the every-view keys consumed it) and motion.
namespace mt::game::mission::loop {

// Alt+D, Alt+M, Alt+S: detail, music and sound-effect toggles of the
// mission (with their messages); true for these three keys.
bool inputToggleKeys(int key);
// The keys of every view; true when the key was consumed.
bool cmdOrderKeys(int key);
// After a view key: pointer shapes off; once the view has left a frozen map,
// the clock saved on entering it is put back.
void uiResumeAfterOverlay();
// Field views (every view but 1, 7 and 12) while time compression is off.
void fieldViewKeys(int key, int dx, int dy);
// Wheel steps, positive away from the user, zoom the outside cameras.
void fieldViewWheelZoom(int wheel);

// Map screen (view 1).
void mapScreenKeys(int key, int dx, int dy);
// Fly-in (view 7) and the reinsertion point (view 12).
void insertKeys(int key, int dx, int dy);
// Wheel steps in the map view, positive for the wheel turned up.
void mapWheelZoom(int steps);
bool mapZoomKeys(int key);
// The resulting focus or hit.
int mapMovePointer(int dx, int dy);
void mapStepFocus(int dir);  // +1 forward, -1 backward
// The button under the pointer, 0 for the map area, -1 none.
int mapHitTest();
void pressButton(int k);
// Focuses button k (button 0 outside 0..40): the pointer on its centre, focus mode.
void mapFocusButton(int k);

}  // namespace mt::game::mission::loop
