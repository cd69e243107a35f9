// The camp scenes around a mission on the virtual clock: how long they last
// with and without their music, the clock they show, the music they choose,
// their keys and the caption. The rig builds no camp world (no renderer
// data), so the view stays black and the scene runs on its texts and music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound.h"
#include "campaign/common/common.h"
#include "campaign/mission_data.h"
#include "campaign/tables.h"
#include "fixtures/button_tables.h"
#include "fixtures/camp_scenes.h"
#include "fixtures/campaign_tables.h"
#include "fixtures/ds_texts.h"
#include "fixtures/rng_draws.h"
#include "front/cutscene_state.h"
#include "front/hooks.h"
#include "narrated_rig.h"
#include "platform/base/error.h"

namespace narratedtest {
namespace {

constexpr int kSceneMission = 3;  // campaign 0, mission 4: the fixture's default start 06:30

class CampScene : public NarratedTest {
   protected:
    void SetUp() override {
        NarratedTest::SetUp();
        fx::putSceneTables(exe_);
        installExe();
        withInsertionMusic(true);
        f::sceneReset();
        mt::game::front::hooks::resetForTests();
        sceneAt(kSceneMission);
    }
    void TearDown() override {
        f::sceneReset();
        NarratedTest::TearDown();
    }

    void withInsertionMusic(bool on) {
        extraFiles = [on](fx::KrlibWriter& lib) {
            if (on) fx::addSceneFiles(lib);
        };
        reinstallArchive();
    }

    static void sceneAt(int mission) {
        g::g().mode = g::GameMode::ContinueCampaign;
        g::g().missionIndex = uint32_t(mission);
        g::CampaignHeader& h = g::campaign::header();
        h.campaign = uint8_t(mission / 20);
        h.mission = uint8_t(mission % 20);
        g::campaign::missionLoad();
        g::campaign::result() = g::campaign::MissionResult{};
        g::campaign::stats() = g::campaign::MissionStats{};
    }

    // Runs a scene, noting each frame's game time, the caption first queued
    // and the frame at which the music was first asked for.
    struct Run {
        int result = -1;
        std::vector<int> times;
        int32_t start = -1;      // the end test's reference at the first frame of the loop
        int musicFrame = -1;     // index into times
        std::string caption;
    };
    Run run(bool extraction, const std::function<void(Run&)>& perFrame = {}) {
        restartRecording();
        Run r;
        onFrame = [&] {
            r.times.push_back(f::now());
            if (r.start < 0 && f::msg::count() > 0) {
                r.start = f::sceneState().start;
                r.caption = f::msg::state().q[size_t(f::msg::state().head)].text;
            }
            if (r.musicFrame < 0 && mt::engine::sound().musicRequested) r.musicFrame = int(r.times.size()) - 1;
            if (perFrame) perFrame(r);
        };
        r.result = extraction ? f::extractionScreen() : f::insertionScreen();
        onFrame = nullptr;
        return r;
    }
    // The game time of the frame at which the scene decided to end (the
    // one before the leaving frame).
    static int endTime(const Run& r) { return r.times.at(r.times.size() - 2); }
};

struct LengthCase {
    const char* name;
    bool extraction, musicFile, musicOn;
    int ticks;  // from the start; -1: 512 ticks after the music was asked for, -2: at that frame
};

TEST_F(CampScene, EndsByTimeOrAfterItsMusic) {
    const std::vector<LengthCase> cases = {
        {"insertion without its music file", false, false, true, 7680},
        {"insertion with music off", false, true, false, 7680},
        {"extraction with music off", true, true, false, 5120},
        {"insertion after its music", false, true, true, -1},
        {"extraction after its music", true, true, true, -2},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        withInsertionMusic(c.musicFile);
        mt::engine::sound().musicEnabled = c.musicOn;
        // Music that makes no sound ends as soon as it starts.
        mt::engine::sound().suppressed = true;
        const Run r = run(c.extraction);
        mt::engine::sound().suppressed = false;
        EXPECT_EQ(r.result, 2);
        ASSERT_GE(r.start, 0);
        // Frames are 16 ticks apart; the end test passes on the first frame beyond the length.
        if (c.ticks > 0) {
            EXPECT_EQ(r.musicFrame, -1);
            EXPECT_GE(endTime(r) - r.start, c.ticks);
            EXPECT_LT(endTime(r) - r.start, c.ticks + 16);
        } else {
            ASSERT_GE(r.musicFrame, 0);
            const int heard = r.times[size_t(r.musicFrame)];
            EXPECT_LT(heard - r.start, 1024);
            if (c.ticks == -1) {
                EXPECT_GE(endTime(r) - heard, 512);
                EXPECT_LT(endTime(r) - heard, 512 + 16);
            } else {
                EXPECT_EQ(endTime(r), heard);
            }
        }
        mt::engine::sound().musicEnabled = true;
    }
}

TEST_F(CampScene, ClockBeforeInsertionAndAfterExtraction) {
    // Draw 47: 1:47 before the start of 06:30 for the insertion; 47 % 30 + 30
    // minutes after the end (06:30 + 1:37) for the extraction.
    const auto hhmm = [](int h, int m) { return f::padNumber(h, 2) + f::padNumber(m, 2); };
    fx::seedDraws({47});
    auto before = mt::engine::rng();
    Run r = run(false);
    EXPECT_EQ(fx::drawsSince(before), 1);
    EXPECT_EQ(r.caption.substr(0, 4), hhmm(4, 43));

    g::campaign::result().missionMinutes = 97;  // 1:37
    fx::seedDraws({47});
    before = mt::engine::rng();
    r = run(true);
    EXPECT_EQ(fx::drawsSince(before), 1);
    EXPECT_EQ(r.caption.substr(0, 4), hhmm(8, 54));

    // Across midnight both ways.
    g::campaign::result().missionMinutes = 23 * 60;
    fx::seedDraws({29});
    r = run(true);
    EXPECT_EQ(r.caption.substr(0, 4), hhmm(6, 29));
}

TEST_F(CampScene, ExtractionMusicFollowsTheOutcome) {
    struct Case {
        const char* name;
        int killed, won, points, sequence;
    };
    const std::vector<Case> cases = {
        {"losses, even when won", 1, 1, 100, 2},
        {"won without losses", 0, 1, 100, 0},
        {"won with points 0", 0, 1, 0, 1},
        {"failed", 0, 0, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g::campaign::result().squadKilled = int16_t(c.killed);
        g::campaign::result().objective1Done = uint8_t(c.won);
        g::campaign::stats().points = int16_t(c.points);
        run(true);
        EXPECT_EQ(f::sceneState().sequence, c.sequence);
        EXPECT_EQ(mt::engine::sound().sequence, c.sequence);
    }
    run(false);
    EXPECT_EQ(f::sceneState().sequence, 0);
}

TEST_F(CampScene, KeysTurnZoomAndEnd) {
    run(false);  // the buttons are loaded, the camera set up
    f::SceneState& s = f::sceneState();
    struct Case {
        const char* name;
        int32_t angle, zoom;
        int key, dx, dy;
        int result;
        bool done;
        int32_t angleAfter, zoomAfter;
    };
    const std::vector<Case> cases = {
        {"Left turns on", 1680, 384, 0x4B00, 0, 0, 2, false, 1760, 384},
        {"Right past north wraps", 40, 384, 0x4D00, 0, 0, 2, false, 2840, 384},
        {"Left past a turn wraps", 2840, 384, 0x4B00, 0, 0, 2, false, 40, 384},
        {"pointer right, out", 1680, 384, 0, 5, 3, 2, false, 1600, 390},
        {"pointer left, in at the limit", 1680, 98, 0, -5, -3, 2, false, 1760, 96},
        {"out at the limit", 0, 898, 0, 0, 1, 2, false, 0, 900},
        {"motion swallows Esc", 1680, 384, 27, 4, 0, 2, false, 1600, 384},
        {"Esc", 1680, 384, 27, 0, 0, 2, true, 1680, 384},
        {"n", 1680, 384, 'n', 0, 0, 2, true, 1680, 384},
        {"Enter", 1680, 384, 13, 0, 0, 2, true, 1680, 384},
        {"Alt+X", 1680, 384, 0x2D00, 0, 0, 0, true, 1680, 384},
        {"another key", 1680, 384, 'q', 0, 0, 2, false, 1680, 384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.angle = c.angle;
        s.zoom = c.zoom;
        s.done = false;
        g::ui().pressCountdown = 0;
        EXPECT_EQ(f::sceneHandleInput(c.key, c.dx, c.dy), c.result);
        EXPECT_EQ(s.done, c.done);
        EXPECT_EQ(s.angle, c.angleAfter);
        EXPECT_EQ(s.zoom, c.zoomAfter);
    }
}

TEST_F(CampScene, QuitButtonQuits) {
    // Enter on the quit button presses it; when its countdown runs out the
    // scene answers what its key answers: quit.
    bool pressed = false;
    const Run r = run(false, [&](Run& run) {
        if (run.start >= 0 && !pressed) {
            pressed = true;
            g::ui().focus = 1;
            g::ui().pressCountdown = 1;
        }
    });
    EXPECT_EQ(r.result, 0);
    EXPECT_LT(endTime(r) - r.start, 512);
}

TEST_F(CampScene, CaptionOfCampaignTwoMissionFive) {
    sceneAt(2 * 20 + 4);
    // The mission's flow word 1 names month 5 (the month table has 13 words).
    exe_.put16(fx::kFlowSegment - 0x1000 + 0x1000, uint16_t(280 * 2 + 14 * 4 + 2), 5);
    installExe();
    g::campaign::tablesReset();
    f::tod::set(6, 5);
    const std::string date = f::sceneDateLine();
    const std::string month = fx::dsTextOf(uint16_t(7056 + 2 * 5));
    ASSERT_GT(month.size(), 3u);
    EXPECT_EQ(date, "0605" + fx::sceneText(17792) + "5" + fx::sceneText(17806) + month.substr(0, 3) +
                        fx::sceneText(17808) + "1968");
    EXPECT_EQ(fx::sceneText(17806).size(), 1u);

    // The place: camp frames 0..6 name words 28..34 of the place table.
    const int area = g::campaign::mci().area;
    for (int frame : {0, 6}) {
        exe_.dg16(uint16_t(12664 + 2 * area), uint16_t(frame));
        installExe();
        EXPECT_EQ(f::scenePlaceLine(), fx::sceneText(17810) + fx::dsTextOf(uint16_t(9574 + 2 * (frame + 28))));
    }
}

TEST_F(CampScene, ShortButtonTableIsFatal) {
    fx::putButtonTable(exe_, fx::kSceneButtonSegment, 0, {}, {});
    installExe();
    f::sceneReset();
    try {
        f::insertionScreen();
        FAIL() << "no error";
    } catch (const mt::FatalError& e) {
        EXPECT_STREQ(e.what(), "button table 5207 missing from mt.exe");
    }
}

}  // namespace
}  // namespace narratedtest
