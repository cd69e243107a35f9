// The three switches every front-end screen offers: the 3D detail level,
// the music and the sound effects.
#include "audio/sound.h"
#include "campaign/common/common.h"
#include "campaign/game_state.h"
#include "front/key_codes.h"
#include "front/screens.h"

namespace mt::game {
namespace {

constexpr int kDetailLevels = 6;
constexpr int32_t kDetailShownTicks = 256;  // how long the screens show a changed level

}  // namespace

bool inputToggleKeys(int key) {
    GameState& s = g();
    engine::Sound& sound = engine::sound();
    switch (key) {
        case front::keys::kAltD:
            s.detailShownUntil = front::now() + kDetailShownTicks;
            s.detail = (s.detail + 1) % kDetailLevels;
            return true;
        case front::keys::kAltM:
            if (sound.musicEnabled) {
                sound.stop();
                sound.musicEnabled = false;
            } else {
                sound.musicEnabled = true;
                sound.play(0);
            }
            return true;
        case front::keys::kAltS:
            s.sfxOn = s.sfxOn ? 0 : 1;
            // The sound service starts no effect while the switch is off.
            sound.effectsEnabled = s.sfxOn != 0;
            return true;
        default: return false;
    }
}

}  // namespace mt::game
