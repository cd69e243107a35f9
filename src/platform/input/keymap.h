#pragma once
// Keyboard tables of a US PC keyboard: the PC/XT (set 1) scan code of the key
// at each physical position, and the symbols that Shift gives on the digit
// and punctuation keys.
#include <cstdint>

namespace mt {

// The set-1 scan code for an SDL scancode, 0 for keys the PC keyboard had no
// code for (non-US hash, Print Screen, Pause, keypad /, system keys, ...).
int dosScanCode(int sdlScancode);
// The shifted symbol for one of the 21 unshifted digit and punctuation
// characters; other characters come back unchanged.
uint8_t shiftedSymbol(uint8_t c);

}  // namespace mt
