#pragma once
// The first three steps every screen's key handler takes with the frame's
// key and pointer motion: the pointer moved (refocusing), the press released,
// and the release countdown stepped. When the countdown runs out on a
// focused button, the screen's own handler runs with that button's key, so
// the button acts exactly like its key -- including its answer: a button
// whose key leaves the screen makes the screen answer what that key answers.
// (The original dropped the nested answer; a button sending Alt-X then left
// the menu as if an entry had been chosen.)
//
//   int myHandler(int key, int dx, int dy) {
//       const PressSteps p = uiPressSteps(g_buttons, key, dx, dy, g_done,
//                                         [](int k) { return myHandler(k, 0, 0); });
//       if (p.ended) return p.answer;
//       ... the screen's own keys ...
//   }
#include <functional>
#include <vector>

#include "campaign/ui/buttons.h"

namespace mt::game {

struct PressSteps {
    bool slid = false;   // a held press slid off its button (screens may repaint)
    bool fired = false;  // the countdown ran out and the focused button's key was handled
    bool ended = false;  // that key left the screen: answer with `answer`
    int answer = 0;      // what the handler answered for the button's key
};

// `done` is the screen's leave flag, read after the button's key was handled.
PressSteps uiPressSteps(const std::vector<Button>& list, int key, int dx, int dy, const bool& done,
                        const std::function<int(int key)>& handle);

}  // namespace mt::game
