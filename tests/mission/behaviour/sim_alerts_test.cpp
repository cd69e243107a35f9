// The enemy-sighted alert with its hand signal, the radio coming back, and
// the music mood.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "fixtures/ds_texts.h"
#include "fixtures/silent_sound.h"
#include "fixtures/sky_files.h"
#include "fixtures/sound_fixtures.h"
#include "platform/files/krlib.h"
#include "platform/gfx/palette_fade.h"
#include "sim_rig.h"

namespace {

using simtest::SimRig;
using mt::game::TeamType;
namespace m = mt::game::mission;

// The point man has a VC soldier as his target: the squad has seen the enemy.
void sightEnemy(SimRig& rig) {
    mt::game::Team* vc = rig.addTeam(1, TeamType::VC, 1);
    rig.s().target.kind = 0;
    rig.s().target.target = vc->members[0];
}

TEST(SimAlerts, AnEnemySightedOutsideCombatAlertsAndAfterAQuietSpellSignals) {
    SimRig rig;
    rig.addTeam(0, TeamType::Squad, 2);
    sightEnemy(rig);
    const std::string sighted = fx::dsTextOf(fx::kSimEnemySightedText);

    m::simFrameClock(20000);
    m::misCheckAlerts();
    EXPECT_EQ(rig.s().alertUntil, 25120);
    // The text, then the point man's hand signal 2: his name and the signal.
    EXPECT_EQ(rig.shown, (std::vector<std::string>{sighted, fx::kMsgPlayerName,
                                                   fx::dsTextOf(fx::kHandSignalTable + 2 * 2)}));

    rig.shown.clear();
    m::simFrameClock(25119);
    m::misCheckAlerts();  // still alerted
    EXPECT_TRUE(rig.shown.empty());
    m::simFrameClock(25120);
    m::misCheckAlerts();  // alerted again, but not 10240 past the old alert
    EXPECT_EQ(rig.shown, std::vector<std::string>{sighted});
    EXPECT_EQ(rig.s().alertUntil, 30240);

    rig.shown.clear();
    rig.s().combatUntil = 40000;
    m::simFrameClock(30240);
    m::misCheckAlerts();  // in combat: no text, the alert still extends
    EXPECT_TRUE(rig.shown.empty());
    EXPECT_EQ(rig.s().alertUntil, 35360);
}

TEST(SimAlerts, NoEnemyNoAlertAndTheRadioComesBackOnce) {
    SimRig rig;
    rig.addTeam(0, TeamType::Squad, 1);
    rig.s().radioOut = 1;
    rig.s().radioBackTime = 600;
    m::simFrameClock(600);
    m::misCheckAlerts();
    EXPECT_TRUE(rig.shown.empty());
    EXPECT_EQ(rig.s().alertUntil, 0);
    m::simFrameClock(601);
    m::misCheckAlerts();
    m::misCheckAlerts();
    EXPECT_EQ(rig.shown, std::vector<std::string>{fx::dsTextOf(fx::kSimRadioBackText)});
    EXPECT_EQ(rig.s().radioOut, 0);
}

TEST(SimMood, CombatOverAlertOverCalm) {
    SimRig rig;
    m::simFrameClock(1000);
    EXPECT_EQ(m::musGetMood(), 0);
    rig.s().alertUntil = 1001;
    EXPECT_EQ(m::musGetMood(), 1);
    rig.s().combatUntil = 1001;
    EXPECT_EQ(m::musGetMood(), 2);
    rig.s().alertUntil = 0;
    EXPECT_EQ(m::musGetMood(), 2);
    m::simFrameClock(1001);
    EXPECT_EQ(m::musGetMood(), 0);
}

// The sound service with the mission music loaded and no output.
using MoodMusic = fx::SilentSound;

TEST(SimMood, TheMusicFollowsTheMoodButNeverCutsAThemeOrAFade) {
    SimRig rig;
    MoodMusic music;
    auto& snd = mt::engine::sound();
    ASSERT_TRUE(snd.musicAvailable);
    m::simFrameClock(1000);
    snd.play(0);
    rig.s().combatUntil = 2000;
    m::musUpdateMood();
    EXPECT_EQ(snd.sequence, 2);

    mt::engine::paletteFade().level = 3;  // a tint is showing
    rig.s().combatUntil = 0;
    m::musUpdateMood();
    EXPECT_EQ(snd.sequence, 2);
    mt::engine::paletteFade().level = 0;
    m::musUpdateMood();
    EXPECT_EQ(snd.sequence, 0);

    snd.play(7);  // a closing theme stays
    m::musUpdateMood();
    EXPECT_EQ(snd.sequence, 7);

    snd.play(3);  // a death theme switches once it has finished (at once without output)
    m::musUpdateMood();
    EXPECT_EQ(snd.sequence, 0);
}

}  // namespace
