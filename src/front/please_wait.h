#pragma once
// The panel shown while a mission loads, after the screen has faded out.
namespace mt::game::front {

void showPleaseWait();

}  // namespace mt::game::front
