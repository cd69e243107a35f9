#pragma once
// The key codes the front-end screens answer, as the input layer and the
// key script give them: the character for plain keys (letters lower case),
// the scan code shifted left by 8 for the others.
namespace mt::game::front::keys {

constexpr int kEnter = 13;
constexpr int kEsc = 27;
constexpr int kAltD = 0x2000;
constexpr int kAltM = 0x3200;
constexpr int kAltS = 0x1F00;
constexpr int kAltX = 0x2D00;
constexpr int kF10 = 0x4400;

}  // namespace mt::game::front::keys
