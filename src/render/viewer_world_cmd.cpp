// --view-world: fly through a mission's world.
#include <cstdio>

#include "platform/base/devtools.h"
#include "render/viewer.h"
#include "render/world.h"
#include "render/world_file.h"

namespace mt::render {

namespace {

constexpr const char* kViewWorldUsage =
    "usage: --view-world <mission 1..80> [x y z heading pitch] [enhanced [native|N [dist%|max]]]";

int viewWorld(const std::vector<std::string>& args) {
    const std::optional<int> mission = viewer::missionWord(args);
    if (!mission) {
        std::fprintf(stderr, "%s\n", kViewWorldUsage);
        std::fflush(stderr);
        return 2;
    }
    viewer::ViewOpts opts;
    game::Camera camera;
    const int world = viewer::setupWorldView("--view-world", args, *mission, opts, camera);
    if (world == viewer::kWorldUsage) return 2;
    if (world < 0) return 1;
    viewer::runView(camera, opts, worldName(world), nullptr);
    wldFree();
    worldFree();
    viewer::dropLayers();
    return 0;
}

}  // namespace

const game::DevCommand kViewWorld(
    "--view-world",
    "render a mission's world: <1..80> [x y z heading pitch] [enhanced [native|N [dist%|max]]] [fill|4:3] "
    "[size WxH] [detail D] [hour H]",
    viewWorld, viewer::dashOptionWords(),
    // Reading the options sets the view up: a hint's line is read as far as the mission.
    [](const std::vector<std::string>& args) { return viewer::missionWord(args) ? std::string() : kViewWorldUsage; });

}  // namespace mt::render
