// --view-world: fly through a mission's world.
#include "platform/base/devtools.h"
#include "render/viewer.h"
#include "render/world.h"
#include "render/world_file.h"

namespace mt::render {

namespace {

constexpr const char* kViewWorldUsage =
    "usage: --view-world <mission 1..80> [x y z heading pitch] [enhanced [native|N [dist%|max]]]";

constexpr const char* kViewWorldName = "--view-world";

// An empty string means the words are accepted.
std::string viewWorldRefusal(const std::vector<std::string>& args) {
    return viewer::worldWordsRefusal(kViewWorldName, kViewWorldUsage, args);
}

int viewWorld(const std::vector<std::string>& args) {
    if (const std::string refused = viewWorldRefusal(args); !refused.empty()) return game::refuseWords(refused, game::kUsageExit);
    viewer::ViewOpts opts;
    game::Camera camera;
    const int world = viewer::setupWorldView(kViewWorldName, args, *viewer::missionWord(args), opts, camera);
    // A usage failure exits with the usage code; any other negative result exits with 1.
    if (world == viewer::kWorldUsage) return game::kUsageExit;
    if (world < 0) return 1;
    viewer::runView(camera, opts, worldName(world), nullptr);
    // After the view ends, the world file's data, the render world and then the hi-res layers are
    // released.
    wldFree();
    worldFree();
    viewer::dropLayers();
    return 0;
}

}  // namespace

// Registers the command with its help text, runner, dash options, refusal check and usage exit
// code.
const game::DevCommand kViewWorld(
    kViewWorldName,
    "render a mission's world: <1..80> [x y z heading pitch] [enhanced [native|N [dist%|max]]] [fill|4:3] "
    "[size WxH] [detail D] [hour H]",
    viewWorld, viewer::dashOptionWords(), viewWorldRefusal, game::kUsageExit);

}  // namespace mt::render
