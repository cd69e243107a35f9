// The intelligence screen on the virtual clock: the narration's order, rest
// and restart, the map's zoom and markers, the practice choosers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "campaign/mission_data.h"
#include "fixtures/screen_files.h"
#include "front/intel_state.h"
#include "narrated_rig.h"
#include "platform/ticker.h"

namespace narratedtest {
namespace {

class IntelScreen : public NarratedTest {};

TEST_F(IntelScreen, NarrationOrderRestAndRestart) {
    struct Case {
        const char* name;
        g::GameMode mode;
        int leader;  // -1: not in the roster
        bool lastWon;
        std::vector<std::string> lines;  // the narrative lines spoken in order, over two rounds
    } cases[] = {
        {"won: lines 5 and 6 (empty)", g::GameMode::ContinueCampaign, 12, true,
         {"n25-5", "n25-0", "n25-2", "n25-3", "n25-4", "n25-5", "n25-0"}},
        {"lost: lines 7 and 8", g::GameMode::ContinueCampaign, 12, false,
         {"n25-7", "n25-8", "n25-0", "n25-2", "n25-3", "n25-4", "n25-7"}},
        {"no leader: a mission not won", g::GameMode::ContinueCampaign, -1, true,
         {"n25-7", "n25-8", "n25-0", "n25-2", "n25-3", "n25-4", "n25-7"}},
        {"practice: the report only", g::GameMode::Practice, 12, true,
         {"[16159]", "n25-0", "n25-2", "n25-3", "n25-4", "n25-0", "n25-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g::campaign::campaignState() = g::campaign::CampaignState{};
        f::intelReset();
        g::g().mode = c.mode;
        campaignAt(1, 5, 12, 3, c.lastWon);
        if (c.leader < 0) g::campaign::header().leaderId = 40;
        restartRecording();
        std::vector<int> times;
        onFrame = [&] {
            if (times.size() < spoken.size()) times.push_back(mt::engine::ticker().now);
            if (spoken.size() >= c.lines.size()) type("n");
        };
        EXPECT_EQ(f::intelScreen(), 2);
        ASSERT_EQ(spoken.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_TRUE(saidAt(i, c.lines[i])) << i << ": " << spoken[i];
        // A line every 2048 ticks; an empty line costs nothing; after the
        // last report line the narration rests one step, then starts over.
        const size_t first = c.mode == g::GameMode::Practice ? 1 : 0;
        for (size_t i = first + 1; i < times.size(); ++i) {
            const bool restart = saidAt(i, c.lines[first]) || (first == 1 && saidAt(i, "n25-0"));
            const int gap = restart ? 2 * 2048 : 2048;
            EXPECT_NEAR(times[i] - times[i - 1], gap, 16) << i;
        }
        EXPECT_EQ(g::g().missionIndex, 25u);
    }
}

TEST_F(IntelScreen, CommandLineMissionPassesAtOnce) {
    g::g().mode = g::GameMode::CommandLineMission;
    campaignAt(1, 5, 12, 3, true);
    mt::engine::sound().musicFileNumber = 99;
    EXPECT_EQ(f::intelScreen(), 2);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(g::g().missionIndex, 25u);
    EXPECT_EQ(g::campaign::mci().area, worldOf(25));
    EXPECT_TRUE(g::campaign::mtm().empty());
    EXPECT_EQ(mt::engine::sound().musicFileNumber, -1);  // loaded and let go
}

TEST_F(IntelScreen, ZoomGrowsThenStandsOnBothPages) {
    g::g().mode = g::GameMode::ContinueCampaign;
    campaignAt(1, 5, 12, 3, true);
    const int w = fx::mapWidth(3);
    struct Seen {
        int zoom, hold, run, elapsed;
    };
    std::vector<Seen> seen;
    int sentinelFrames = 0;
    onFrame = [&] {
        const f::IntelState& s = f::intelState();
        if (s.zoom == 0 && s.zoomHold == 0) return;  // the screen transition's frames
        // The map's run on its middle row, from its left edge.
        int run = 0;
        const int x0 = 120 - w * s.zoom / 256 / 2;
        while (x0 + run < 320 && shown(x0 + run, 96) == fx::mapColour(3)) ++run;
        seen.push_back({s.zoom, s.zoomHold, run, mt::engine::ticker().elapsed});
        if (seen.size() == 20) {
            // Once the zoom is over nothing draws the map again: a pixel
            // put on both pages stays.
            screentest::pixelAt(100, 90, 0) = 0x7E;
            screentest::pixelAt(100, 90, 1) = 0x7E;
        }
        if (seen.size() > 20 && shown(100, 90) == 0x7E) ++sentinelFrames;
        if (seen.size() == 30) type("n");
    };
    EXPECT_EQ(f::intelScreen(), 2);
    ASSERT_GE(seen.size(), 30u);
    // Twice the ticks of the frame before (1 for the first, after the clock's reset).
    EXPECT_EQ(seen[0].zoom, 2);
    int full = -1;
    for (size_t i = 0; i < seen.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(seen[i].zoom, std::min(256, seen[i - 1].zoom + 2 * seen[i].elapsed)) << i;
        }
        if (seen[i].zoom < 256) {
            EXPECT_EQ(seen[i].run, w * seen[i].zoom / 256) << i;
        }
        if (full < 0 && seen[i].zoom == 256) full = int(i);
    }
    ASSERT_GT(full, 0);
    // The frame that reaches full size and two more draw the whole map.
    EXPECT_EQ(seen[size_t(full)].hold, 1);
    EXPECT_EQ(seen[size_t(full) + 1].hold, 0);
    EXPECT_EQ(seen[size_t(full)].run, w);
    EXPECT_EQ(seen[size_t(full) + 1].run, w);
    EXPECT_EQ(sentinelFrames, int(seen.size()) - 20);
}

TEST_F(IntelScreen, MarkersBlinkAndPracticeShowsTheYear) {
    g::g().mode = g::GameMode::Practice;
    campaignAt(1, 5, 12, 3, true);
    const int w = fx::mapWidth(3), h = fx::mapHeight(3);
    const int cx = 120 - w / 2, cy = 96 - h / 2;
    int lit = 0, dark = 0;
    onFrame = [&] {
        if (frames < 20) return;
        const int mx = cx + fx::intelMarkerX(25), my = cy + fx::intelMarkerY(25);
        EXPECT_EQ(shown(mx - 3, my - 2), 0x04);
        const bool on = (mt::engine::ticker().now & 64) != 0;
        EXPECT_EQ(shown(mx - 4, my + 0), on ? 0x0C : 0x0F);
        (on ? lit : dark)++;
        // Another mission of the year in practice.
        const int ox = cx + fx::intelMarkerX(30), oy = cy + fx::intelMarkerY(30);
        EXPECT_EQ(shown(ox - 2, oy + 1), 0x02);
        EXPECT_EQ(shown(ox - 3, oy - 2), 0x0A);
        if (frames == 40) type("n");
    };
    EXPECT_EQ(f::intelScreen(), 2);
    EXPECT_GT(lit, 3);
    EXPECT_GT(dark, 3);
}

TEST_F(IntelScreen, PracticeChoosersAndTheNextVisit) {
    g::g().mode = g::GameMode::Practice;
    campaignAt(1, 5, 12, 3, true);
    struct Step {
        const char* key;
        int campaign, mission;
    } steps[] = {
        {"1", 2, 0}, {"1", 3, 0}, {"1", 0, 0}, {"1", 1, 0},  // four times round
        {"2", 0, 0}, {"2", 3, 0},                             // 0 goes to 3
        {"d", 3, 1}, {"f", 3, 0}, {"f", 3, 19},              // 0 goes to 19
    };
    size_t next = 0;
    bool leaving = false;
    int restartZoom = -1;
    onFrame = [&] {
        if (frames % 10 == 1 && next > 0 && !leaving) {
            const g::CampaignHeader& hd = g::campaign::header();
            const Step& done = steps[next - 1];
            EXPECT_EQ(hd.campaign, done.campaign) << done.key << next;
            EXPECT_EQ(hd.mission, done.mission) << done.key << next;
            EXPECT_EQ(g::g().missionIndex, uint32_t(done.campaign * 20 + done.mission));
            EXPECT_EQ(g::campaign::mci().area, worldOf(done.campaign * 20 + done.mission));
            // The zoom starts again with the change.
            restartZoom = f::intelState().zoom;
            EXPECT_LE(restartZoom, 32);
        }
        if (frames % 10 == 0) {
            if (next < std::size(steps)) {
                type(steps[next++].key);
            } else {
                leaving = true;
                type("n");
            }
        }
    };
    EXPECT_EQ(f::intelScreen(), 2);
    EXPECT_EQ(next, std::size(steps));

    // The next visit opens on the choice.
    g::campaign::header().campaign = 0;
    g::campaign::header().mission = 2;
    onFrame = [&] { type("Esc"); };
    EXPECT_EQ(f::intelScreen(), 1);
    EXPECT_EQ(g::campaign::header().campaign, 3);
    EXPECT_EQ(g::campaign::header().mission, 19);
    EXPECT_EQ(g::g().missionIndex, 79u);
}

TEST_F(IntelScreen, PracticeChangeRestartsTheNarration) {
    g::g().mode = g::GameMode::Practice;
    campaignAt(0, 1, 12, 3, true);
    onFrame = [&] {
        if (frames == 5) type("2");  // year 3, mission 0: no narrative
        if (frames == 7) type("1");  // year 0, mission 0: its report follows at once
        if (frames == 12) type("n");
    };
    EXPECT_EQ(f::intelScreen(), 2);
    ASSERT_FALSE(spoken.empty());
    EXPECT_TRUE(saidAt(spoken.size() - 1, "n0-0")) << spoken.back();
}

// A mission whose files are missing or damaged: the screen still opens (in
// the game the flow tells the player on going on), its log names the file,
// the archive and what is wrong, once a load, and it shows no map, rather
// than the map of the mission loaded before, which the front end's copy
// still holds.
TEST_F(IntelScreen, AMissionWithoutItsFilesIsLoggedAndShowsNoMap) {
    struct Case {
        const char* name;
        g::GameMode mode;
        int broken;                        // the mission whose file is broken
        const char* extension;             // which of its files
        std::optional<size_t> size;        // the file's size; none: not in the archive
        const char* chooseKey;             // typed once the first map stands; null: none
        std::string warning;               // the log's line
    };
    const std::string lib = "FRONT.LIB";
    const Case cases[] = {
        {"campaign, an .MCI 100 bytes too long", g::GameMode::ContinueCampaign, 25, ".MCI", 474, nullptr,
         "[warn] intel: no map for mission 26: " + fx::missionStem(25) + ".MCI in " + lib +
             " is damaged: 474 bytes, not 374\n"},
        {"campaign, no .MTM", g::GameMode::ContinueCampaign, 25, ".MTM", std::nullopt, nullptr,
         "[warn] intel: no map for mission 26: " + fx::missionStem(25) + ".MTM missing\n"},
        {"practice, the next mission chosen has no .MCI", g::GameMode::Practice, 26, ".MCI", std::nullopt, "d",
         // The rig has no narrative for it either.
         "[warn] intel: no map for mission 27: " + fx::missionStem(26) + ".MCI missing\n[warn] text " +
             fx::missionStem(26) + ".T missing\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = fx::missionStem(c.broken) + c.extension;
        installArchive([&](fx::KrlibWriter& lib) {
            addNarratedFiles(lib);
            // The background covers the page, as the game's does: a map
            // drawn before is gone once the screen redraws it.
            fx::useFullScreenPictures(lib);
            lib.remove(file);
            if (c.size) lib.add(file, std::vector<uint8_t>(*c.size, 0));
        });
        g::campaign::campaignState() = g::campaign::CampaignState{};
        f::intelReset();
        g::g().mode = c.mode;
        // The last mission loaded before: mission 1, its area's map region 2.
        g::g().missionIndex = 0;
        ASSERT_TRUE(g::campaign::missionLoad());
        campaignAt(1, 5, 12, 3, true);
        restartRecording();
        const int good = 3;  // mission 26's map region, shown before a choice
        const int stale = 2;
        bool chose = c.chooseKey == nullptr;
        int framesAfter = 0;
        onFrame = [&] {
            const f::IntelState& s = f::intelState();
            const bool standing = s.zoom == 256 && s.zoomHold == 0;
            if (!chose && standing && frames > 5) {
                EXPECT_EQ(shown(120, 96), fx::mapColour(good)) << "the map of the mission chosen before";
                type(c.chooseKey);
                chose = true;
                return;
            }
            if (chose && ++framesAfter == 40) {
                EXPECT_FALSE(s.missionLoaded);
                for (int region : {good, stale}) EXPECT_NE(shown(120, 96), fx::mapColour(region)) << region;
                type("n");
            }
        };
        testing::internal::CaptureStderr();
        EXPECT_EQ(f::intelScreen(), 2);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
        EXPECT_GE(framesAfter, 40);
        // Nothing queued on the screen speaks of it: the flow tells it.
        for (const std::string& line : spoken) EXPECT_EQ(line.find(file), std::string::npos) << line;
    }
}

TEST_F(IntelScreen, KeysLeaveWithTheirAnswers) {
    struct Case {
        const char* key;
        int answer;
    } cases[] = {{"Esc", 1}, {"n", 2}, {"AltX", 0}};
    g::g().mode = g::GameMode::ContinueCampaign;
    campaignAt(1, 5, 12, 3, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        restartRecording();
        onFrame = [&] { type(c.key); };
        EXPECT_EQ(f::intelScreen(), c.answer);
        EXPECT_EQ(f::msg::count(), 0);
    }
}

}  // namespace
}  // namespace narratedtest
