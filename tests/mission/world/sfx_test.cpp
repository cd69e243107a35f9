// The mission's sound calls over the sound service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "mission_rig.h"
#include "platform/base/settings.h"
#include "platform/files/krlib.h"

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;
using test::MissionRig;

namespace {

// Unlike the radio test's record, this one also keeps what the play call returned.
struct SfxHeard {
    int effect, ticks;
    bool positioned;
    Vec3 at;
    int result;
};
std::vector<SfxHeard> g_sfxHeard;
// Copies the position when one is given and records a zero vector otherwise.
void sfxHear(int effect, int ticks, const Vec3* position, int result) {
    g_sfxHeard.push_back({effect, ticks, position != nullptr, position ? *position : Vec3{}, result});
}

// The sound service started on the rig's effect table without an output
// device or sound files: effect 1 is digital and takes a channel; the
// others (FM, with no music file) play nowhere. Shut down again afterwards.
class ScopedSoundService {
   public:
    // Saves the settings and the SDL driver variable, then names a driver that does not exist so
    // that no output device opens. It turns digital effects on and drops loaded resources before
    // the service starts.
    ScopedSoundService() : settings_(mt::settings()) {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        if (driver) driver_ = driver;
        setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
        mt::settings().digital_sfx = true;
        mt::resources().clear();
        testing::internal::CaptureStderr();  // no device, no timbres, no music: warnings only
        mt::engine::sound().init();
        mt::engine::sound().loadSfxBank();
        testing::internal::GetCapturedStderr();
    }
    // Shuts the service down and resets its global fields so later tests start clean. The driver
    // variable is unset again when it had been unset or empty.
    ~ScopedSoundService() {
        auto& snd = mt::engine::sound();
        snd.shutdown();
        snd.timeCompression = false;
        snd.clock = 0;
        snd.musicEnabled = true;
        snd.musicFileNumber = -1;
        mt::settings() = settings_;
        if (driver_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", driver_.c_str(), 1);
    }
    // Not copyable, so the restore in the destructor runs once.
    ScopedSoundService(const ScopedSoundService&) = delete;
    ScopedSoundService& operator=(const ScopedSoundService&) = delete;

   private:
    mt::Settings settings_;
    std::string driver_;
};

// Per the class comment, effect 1 is the digital effect that takes a channel.
constexpr int kDigital = 1;

TEST(MissionSfx, TheClockAndCompressionGoFirstAndTheObserverHearsEveryRequest) {
    MissionRig rig;
    g_sfxHeard.clear();
    m::setSfxObserver(sfxHear);
    rig.s().clock = 777;
    rig.s().timeCompression = 2;
    const Vec3 at{1, 2, 3};
    // With no service running, play returns -1, yet the mission clock and the compression flag
    // have already been copied into the sound state.
    EXPECT_EQ(m::sfxPlay(5, 256, &at, 1, nullptr), -1);  // no service at all
    EXPECT_EQ(mt::engine::sound().clock, 777);
    EXPECT_TRUE(mt::engine::sound().timeCompression);
    rig.s().timeCompression = 0;
    m::sfxPlay(6, 300, nullptr, 1, nullptr);
    EXPECT_FALSE(mt::engine::sound().timeCompression);
    ASSERT_EQ(g_sfxHeard.size(), 2u);
    EXPECT_EQ(g_sfxHeard[0].effect, 5);
    EXPECT_EQ(g_sfxHeard[0].ticks, 256);
    EXPECT_EQ(g_sfxHeard[0].at, at);
    EXPECT_EQ(g_sfxHeard[0].result, -1);
    EXPECT_FALSE(g_sfxHeard[1].positioned);
    // The sound state is global, so the copied clock is reset to 0 for later tests.
    mt::engine::sound().clock = 0;
}

TEST(MissionSfx, DuringCompressionNothingPlaysAndTheObserverStillHears) {
    MissionRig rig;
    ScopedSoundService service;
    g_sfxHeard.clear();
    m::setSfxObserver(sfxHear);
    const Vec3 at{100, 0, 100};
    rig.s().timeCompression = 1;
    // While compression is on, play returns -1 and plays nothing, yet the observer still hears the
    // request.
    EXPECT_EQ(m::sfxPlay(kDigital, 512, &at, 1, nullptr), -1);
    ASSERT_EQ(g_sfxHeard.size(), 1u);
    EXPECT_EQ(g_sfxHeard[0].result, -1);
    rig.s().timeCompression = 0;
    EXPECT_EQ(m::sfxPlay(kDigital, 512, &at, 1, nullptr), 0);
    EXPECT_EQ(g_sfxHeard.back().result, 0);
}

TEST(MissionSfx, AnEffectFollowsItsEmittersBodyOnly) {
    MissionRig rig;
    ScopedSoundService service;
    Team* t = rig.addTeam(0, TeamType::Squad, 2, {5000, 0, 6000});
    Unit* walker = t->members[0];
    Unit* bodiless = t->members[1];
    bodiless->body = nullptr;
    const Vec3 at{100, 0, 200};
    auto& snd = mt::engine::sound();

    // A bodiless emitter keeps the position it was given, even through updateSfx.
    ASSERT_EQ(m::sfxPlay(kDigital, 5000, &at, 1, bodiless), 0);
    EXPECT_EQ(snd.channel(0).x, 100);
    EXPECT_EQ(snd.channel(0).z, 200);
    snd.updateSfx();
    EXPECT_EQ(snd.channel(0).x, 100);
    m::sfxStopChannel(0);
    EXPECT_EQ(snd.channel(0).flags, 0);

    // With a walker as the emitter, the channel takes the walker's body position (x 5000, not the
    // given 100) and follows the body on each update.
    ASSERT_EQ(m::sfxPlay(kDigital, 5000, &at, 1, walker), 0);
    EXPECT_EQ(snd.channel(0).x, 5000);
    walker->body->x = 9000;
    walker->body->z = 9500;
    snd.updateSfx();
    EXPECT_EQ(snd.channel(0).x, 9000);
    EXPECT_EQ(snd.channel(0).z, 9500);
    m::sfxStopAll();
    EXPECT_EQ(snd.channel(0).flags, 0);
}

TEST(MissionSfx, TheRadioAcknowledgementPlaysAtThePlayer) {
    MissionRig rig;
    ScopedSoundService service;
    g_sfxHeard.clear();
    m::setSfxObserver(sfxHear);
    // With no player, the acknowledgement is unpositioned and still plays for 512 ticks on channel
    // 0.
    m::sfxRadioAck(kDigital);  // no player: nowhere in particular
    ASSERT_EQ(g_sfxHeard.size(), 1u);
    EXPECT_FALSE(g_sfxHeard[0].positioned);
    EXPECT_EQ(g_sfxHeard[0].ticks, 512);
    EXPECT_EQ(g_sfxHeard[0].result, 0);
    m::sfxStopAll();

    rig.addTeam(0, TeamType::Squad, 1, {300, 40, 500});
    m::sfxRadioAck(kDigital);
    ASSERT_EQ(g_sfxHeard.size(), 2u);
    EXPECT_TRUE(g_sfxHeard[1].positioned);
    EXPECT_EQ(g_sfxHeard[1].at, (Vec3{300, 40, 500}));
    EXPECT_EQ(mt::engine::sound().channel(0).duration, 512);
    // Once the observer is cleared, plays are no longer reported, so the count stays at 2.
    m::setSfxObserver(nullptr);
    m::sfxRadioAck(kDigital);
    EXPECT_EQ(g_sfxHeard.size(), 2u);
}

}  // namespace
