// The three switches every front-end screen offers first.
#include <gtest/gtest.h>

#include "audio/sound.h"
#include "campaign/game_state.h"
#include "front/screens.h"
#include "platform/ticker.h"

namespace {

namespace g = mt::game;

TEST(InputToggleKeys, DetailMusicAndEffects) {
    const g::GameState savedState = g::g();
    mt::engine::Sound& sound = mt::engine::sound();
    const bool savedMusic = sound.musicEnabled, savedEffects = sound.effectsEnabled;
    const int32_t savedNow = mt::engine::ticker().now;
    mt::engine::ticker().now = 1000;

    struct Case {
        int key;
        bool taken;
        int32_t detailBefore, detailAfter;
        int32_t shownUntil;  // -1: unchanged
        bool musicAfter;
        uint8_t sfxAfter;
    } cases[] = {
        {0x2000, true, 5, 0, 1256, true, 1},  // Alt-D wraps 5 to 0 and shows it for 256 ticks
        {0x2000, true, 0, 1, 1256, true, 1},  // 0 to 1
        {0x3200, true, 3, 3, -1, false, 1},   // Alt-M: music off
        {0x3200, true, 3, 3, -1, true, 1},    // and on again
        {0x1F00, true, 3, 3, -1, true, 0},    // Alt-S: effects off
        {0x1F00, true, 3, 3, -1, true, 1},    // and on again
        {'d', false, 3, 3, -1, true, 1},      // the plain letters are not the switches
        {0x2D00, false, 3, 3, -1, true, 1},   // nor is Alt-X
        {0, false, 3, 3, -1, true, 1},
    };
    sound.musicEnabled = true;
    g::g().sfxOn = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        g::g().detail = c.detailBefore;
        g::g().detailShownUntil = -1;
        EXPECT_EQ(g::inputToggleKeys(c.key), c.taken);
        EXPECT_EQ(g::g().detail, c.detailAfter);
        EXPECT_EQ(g::g().detailShownUntil, c.shownUntil);
        EXPECT_EQ(sound.musicEnabled, c.musicAfter);
        EXPECT_EQ(g::g().sfxOn, c.sfxAfter);
        // The sound service's effects switch follows the game's.
        EXPECT_EQ(sound.effectsEnabled, c.sfxAfter != 0);
    }
    g::g() = savedState;
    sound.musicEnabled = savedMusic;
    sound.effectsEnabled = savedEffects;
    mt::engine::ticker().now = savedNow;
}

}  // namespace
