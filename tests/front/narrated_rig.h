#pragma once
// The intelligence, bulletin and speech screens in process: the front rig's
// executable and archive with the screens' tables, texts, sprite sets and
// music, every mission's control and team files (worlds 3 and 9 for
// missions 0 and 25), the soldiers' files, and the sound service without an
// output device. The game clock moves 16 ticks an idle step, so a frame
// takes 16 ticks. Each presented frame runs the test's `onFrame`, which may
// look at the shown page and type a key for the frame's key read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../campaign/front_rig.h"
#include "audio/sound.h"
#include "campaign/campaign.h"
#include "campaign/common/msg_queue.h"
#include "campaign/roster.h"
#include "fixtures/mission_files.h"
#include "fixtures/narrated_screens.h"
#include "fixtures/soldier_files.h"
#include "fixtures/sound_fixtures.h"
#include "fixtures/text_files.h"
#include "front/narrated_screens.h"
#include "front/screens.h"
#include "platform/gfx/video_memory.h"

namespace narratedtest {

namespace g = mt::game;
namespace f = mt::game::front;

// Mission m's world: 3 (region 2) for mission 0, 9 (region 3) for 25, else 1 + m % 20.
inline int worldOf(int m) { return m == 0 ? 3 : m == 25 ? 9 : 1 + m % 20; }
inline int objectiveKindOf(int m) { return 1 + m % 7; }

class NarratedTest : public fronttest::FrontTest {
   protected:
    static constexpr int kMaxFrames = 8000;

    void SetUp() override {
        FrontTest::SetUp();
        fx::putMissionNames(exe_);
        fx::putSoldierNames(exe_);
        fx::putNarratedScreenTables(exe_);
        installExe();
        installArchive([this](fx::KrlibWriter& lib) { addNarratedFiles(lib); });
        const char* old = std::getenv("SDL_AUDIODRIVER");
        hadDriver_ = old != nullptr;
        if (old) oldDriver_ = old;
        setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
        // A screen of another rig may have left its music started.
        clearSound();
        mt::engine::sound().init();
        f::intelReset();
        f::bullReset();
        f::speechReset();
        mt::engine::tickerHooks().idle = [] {
            for (int i = 0; i < 16; ++i) mt::engine::ticker().onTick();
        };
        savedPresent_ = mt::videoMemory().presentHook;
        mt::videoMemory().presentHook = [this](bool) { frame(); };
    }

    void TearDown() override {
        mt::videoMemory().presentHook = savedPresent_;
        mt::engine::sound().shutdown();
        clearSound();
        if (hadDriver_)
            setenv("SDL_AUDIODRIVER", oldDriver_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        f::intelReset();
        f::bullReset();
        f::speechReset();
        FrontTest::TearDown();
    }

    static void clearSound() {
        auto& snd = mt::engine::sound();
        snd.musicEnabled = true;
        snd.startedOnce = false;
        snd.musicFileNumber = -1;
        snd.sequence = 0;
        snd.musicRequested = false;
        snd.musicAvailable = false;
    }

    // What the archive holds beyond the front rig's; tests may add to it
    // and call installArchive again.
    std::function<void(fx::KrlibWriter&)> extraFiles;
    void addNarratedFiles(fx::KrlibWriter& lib) {
        if (extraFiles) extraFiles(lib);
        fx::addNarratedScreenFiles(lib);
        lib.add("SAMPLE.AD", fx::soundTimbreLibrary());
        for (int m = 0; m < 80; ++m) fx::addNarratedMission(lib, m, worldOf(m), objectiveKindOf(m));
        for (int id = 0; id < 48; ++id) lib.add(fx::soldierFileName(id), fx::seFile(fx::seRecord(id)));
    }
    void reinstallArchive() {
        installArchive([this](fx::KrlibWriter& lib) { addNarratedFiles(lib); });
    }

    // A campaign at `campaign`, `mission` led by soldier `leader` (with
    // `missions` flown, the last one won or not), and the loadout's
    // members 2 and 3 (-1 none) in the roster.
    void campaignAt(int campaign, int mission, int leader, int missions, bool lastWon, int member2 = -1,
                    int member3 = -1) {
        g::CampaignHeader& h = g::campaign::header();
        h.campaign = uint8_t(campaign);
        h.mission = uint8_t(mission);
        h.leaderId = int16_t(leader);
        for (int id : {leader, member2, member3})
            if (id >= 0 && !g::campaign::rosterFind(id)) g::campaign::rosterAdd(id);
        if (g::RosterEntry* e = g::campaign::rosterFind(leader)) e->missions = uint8_t(missions);
        h.missionLog[size_t(std::max(missions - 1, 0))].won = lastWon ? 1 : 0;
        g::campaign::loadout().members[0].soldierId = int8_t(leader);
        g::campaign::loadout().members[2].soldierId = int8_t(member2);
        g::campaign::loadout().members[3].soldierId = int8_t(member3);
    }

    // Types `key` (a key-script name) for the coming key read.
    static void type(const std::string& key) { f::setKeyScript(key + "@0"); }

    // Every message the screen queued, in order: the newest message each
    // frame (not a continuation), recorded when it changes.
    std::vector<std::string> spoken;
    int frames = 0;
    std::function<void()> onFrame;

    // The page the frame was drawn on.
    static int shownPage() { return mt::gfx().displayPage; }
    static uint8_t shown(int x, int y) { return screentest::pixelAt(x, y, shownPage()); }

    // A new run: no recorded message, no frame, no typed key.
    void restartRecording() {
        spoken.clear();
        frames = 0;
        lastSlot_ = -1;
        lastText_.clear();
        f::setKeyScript("");
    }

    // Whether a recorded message holds the text.
    bool saidAt(size_t i, const std::string& text) const {
        return i < spoken.size() && spoken[i].find(text) != std::string::npos;
    }

   private:
    void frame() {
        ++frames;
        if (frames > kMaxFrames) throw std::runtime_error("the screen never ended");
        const auto& q = f::msg::state();
        std::string newest;
        int slot = -1;
        for (int i = q.count - 1; i >= 0; --i) {
            const int at = (q.head + i) % f::msg::kEntries;
            if (q.q[size_t(at)].duration != 0) {
                newest = q.q[size_t(at)].text;
                slot = at;
                break;
            }
        }
        if (slot >= 0 && (slot != lastSlot_ || newest != lastText_)) spoken.push_back(newest);
        lastSlot_ = slot;
        lastText_ = newest;
        if (onFrame) onFrame();
    }

    std::function<void(bool)> savedPresent_;
    bool hadDriver_ = false;
    std::string oldDriver_;
    int lastSlot_ = -1;
    std::string lastText_;
};

}  // namespace narratedtest
