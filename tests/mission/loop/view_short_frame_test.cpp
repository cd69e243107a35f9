// A frame with more objects in view than the original's view list holds:
// the original stops the program; the port draws what it gathered and warns
// once a mission.
#include <gtest/gtest.h>

#include "fixtures/loop_screen.h"
#include "fixtures/render_scene.h"
#include "mission/loop/map.h"
#include "mission/loop/view.h"
#include "mission/world/exedata.h"
#include "mission/world/state.h"
#include "render/frame.h"

namespace viewtest {

namespace {

namespace lp = mt::game::mission::loop;
namespace mm = mt::game::mission;

int countLines(const std::string& text, const std::string& line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

TEST(ViewShortFrame, DrawnAndWarnedOncePerMission) {
    mm::resetMission();
    fx::RenderScene scene;
    fx::putLoopScreenTexts(scene.exe);
    const int cube = scene.addCube({.size = 2, .colour = 5});
    ASSERT_TRUE(scene.load());
    scene.begin();
    for (int i = 0; i < 230; ++i) scene.place(cube, (i % 23) * 30 - 330, 1000 + (i / 23) * 40);
    scene.end();
    lp::ls() = {};
    lp::viewInitCameras();
    mm::ms()->viewMode = 2;
    lp::ls().current = &lp::ls().outsideCamera;
    lp::ls().outsideCamera = fx::RenderScene::camera();

    const std::string warning = "view: " + mm::dsText(1619);
    testing::internal::CaptureStderr();
    lp::viewRenderFrame();
    lp::viewRenderFrame();
    const std::string first = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lp::ls().lastRenderResult, mt::render::kRenderViewListFull);
    EXPECT_EQ(countLines(first, warning), 1) << first;
    EXPECT_GT(mt::render::renderStats().drawn, 0);  // the gathered objects are drawn

    testing::internal::CaptureStderr();
    lp::hudResetMission();  // a new mission warns again
    lp::viewRenderFrame();
    EXPECT_EQ(countLines(testing::internal::GetCapturedStderr(), warning), 1);
    lp::ls() = {};
    lp::mapReset();
    mm::resetMission();
}

}  // namespace

}  // namespace viewtest
