// --bench-view: frame times of a mission's world over one full turn of the
// camera, without the frame limit.
#include <algorithm>
#include <cstdio>

#include "platform/base/devtools.h"
#include "platform/base/settings.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/hires_layer.h"
#include "platform/system.h"
#include "platform/ticker.h"
#include "render/frame.h"
#include "render/r3dmath.h"
#include "render/sky.h"
#include "render/veg.h"
#include "render/viewer.h"
#include "render/world.h"
#include "render/world_file.h"

namespace mt::render {

namespace {

// Running total and maximum of one measure in seconds; `max` starts at 0, which holds because a
// measured duration is never negative.
struct Sum {
    double total = 0, max = 0;
    void add(double v) {
        total += v;
        max = std::max(max, v);
    }
};

// Draws one frame into the draw page. It clears to colour 0 and clips to the camera's view
// rectangle, then updates the vegetation, draws sky and ground only when `opts.sky` is set, and
// renders the view. No post-draw hook is set here, so no impact effects are drawn.
void drawFrame(const game::Camera& camera, const viewer::ViewOpts& opts) {
    Gfx& g = gfx();
    g.clear(0);
    g.setClip(camera.viewX, camera.viewY, camera.viewW, camera.viewH);
    vegUpdate(camera, false);
    if (opts.sky) todDrawSkyGround(camera, renderContext().detail, engine::ticker().now, renderContext().hour);
    renderView(camera, false);
}

// Every average divides by `n`, so `n` must be at least 1; `readOptions` turns a `frames` value of
// 0 or below into 1.
void report(int mission, int world, int n, const Sum& render, const Sum& present, int64_t drawnTotal, int drawnMax) {
    const Settings& s = settings();
    const bool enhanced = s.preset == Preset::Enhanced;
    // The size printed is that of the draw page's high-resolution layer when there is one, else
    // the fixed page size.
    const HiResLayer* layer = sys().video.hiResLayer(gfx().drawPage);
    // In the original preset the distance is printed as 100 whatever the setting holds.
    std::printf("bench-view: mission %d (%s), %s %s, distance %s, %dx%d, %d frames\n", mission,
                worldName(world).c_str(), enhanced ? "Enhanced" : "Original",
                enhanced ? renderScaleName(s.render_scale) : "", drawDistanceName(enhanced ? s.draw_distance : 100),
                layer ? layer->width : Gfx::kPageW, layer ? layer->height : Gfx::kPageH, n);
    std::printf("  objects drawn: avg %d, max %d\n", int(drawnTotal / n), drawnMax);
    std::printf("  render:  avg %.2f ms, max %.2f ms\n", 1000 * render.total / n, 1000 * render.max);
    std::printf("  present: avg %.2f ms, max %.2f ms\n", 1000 * present.total / n, 1000 * present.max);
    const FrameStats& v = sys().video.stats;
    // The video stats were cleared after the warm-up frame, so they cover only the timed frames.
    // They are printed only when the video side counted any.
    if (v.frames > 0) {
        const double f = v.frames;
        std::printf(
            "    lock: avg %.2f ms, max %.2f ms; compose+convert: avg %.2f ms, max %.2f ms; upload+present: avg %.2f "
            "ms, max %.2f ms\n",
            1000 * v.lockTotal / f, 1000 * v.lockMax, 1000 * v.composeTotal / f, 1000 * v.composeMax,
            1000 * v.presentTotal / f, 1000 * v.presentMax);
    }
    // The fps is `n` over the summed seconds, 0 when nothing was measured. The max frame adds the
    // two maxima, which may come from different frames, so it bounds the worst frame from above.
    const double total = render.total + present.total;
    std::printf("  frame:   avg %.2f ms (%.1f fps), max %.2f ms\n", 1000 * total / n, total > 0 ? n / total : 0.0,
                1000 * (render.max + present.max));
    std::fflush(stdout);
}

constexpr const char* kBenchUsage =
    "usage: --bench-view <mission 1..80> [enhanced [native|N [dist%|max]]] [size WxH] [frames N]";

constexpr const char* kBenchName = "--bench-view";

// Returns an empty string when every word is taken.
std::string benchRefusal(const std::vector<std::string>& args) {
    return viewer::worldWordsRefusal(kBenchName, kBenchUsage, args);
}

int benchView(const std::vector<std::string>& args) {
    // An empty refusal means `missionWord` found a mission 1..80, so `*mission` below has a value.
    if (const std::string refused = benchRefusal(args); !refused.empty()) return game::refuseWords(refused, game::kUsageExit);
    const std::optional<int> mission = viewer::missionWord(args);
    viewer::ViewOpts opts;
    game::Camera camera;
    // `kWorldUsage` means the words were refused, which ends with the usage exit; any other
    // negative result is a failure, which ends with 1.
    const int world = viewer::setupWorldView(kBenchName, args, *mission, opts, camera);
    if (world == viewer::kWorldUsage) return game::kUsageExit;
    if (world < 0) return 1;

    Gfx& g = gfx();
    g.setDrawPage(1);
    g.setDisplayPage(0);
    engine::Ticker& clock = engine::ticker();
    clock.resetClock();
    const bool limit = clock.frameLimit;
    clock.frameLimit = false;  // the one command that runs unpaced
    renderContext().detail = opts.detail;

    // One warm-up frame is drawn and presented before timing, and the stats are then cleared, so
    // its costs stay out of the figures.
    drawFrame(camera, opts);
    g.flip(true, false);
    sys().video.stats = {};

    const int n = opts.frames;
    const int16_t startHeading = camera.heading;
    Sum render, present;
    int64_t drawnTotal = 0;
    int drawnMax = 0;
    for (int i = 0; i < n; ++i) {
        clock.updateGameTime();
        // Frame i faces i/n of a turn past the start, with the product taken in 64 bits. For
        // example, with n = 360 and a turn of 2880, each frame turns 8 units, which is one degree.
        camera.heading = int16_t(angleWrap(startHeading + viewer::sat32(int64_t(i) * kAngleTurn / n)));
        const double t0 = sys().timer.seconds();
        drawFrame(camera, opts);
        const double t1 = sys().timer.seconds();
        g.flip(true, false);
        const double t2 = sys().timer.seconds();
        render.add(t1 - t0);
        present.add(t2 - t1);
        // This reads the stats of the frame just rendered; `flip` comes between but does not
        // render.
        drawnTotal += renderStats().drawn;
        drawnMax = std::max(drawnMax, int(renderStats().drawn));
    }
    // The saved frame limit is restored before reporting and freeing.
    clock.frameLimit = limit;
    report(*mission, world, n, render, present, drawnTotal, drawnMax);
    wldFree();
    worldFree();
    viewer::dropLayers();
    return 0;
}

}  // namespace

// This help text also lists `fill|4:3`, which the usage line leaves out; `readOptions` takes both.
const game::DevCommand kBenchView(
    kBenchName,
    "frame times of a mission's world: <1..80> [enhanced [native|N [dist%|max]]] [fill|4:3] [size WxH] [frames N]",
    benchView, viewer::dashOptionWords(), benchRefusal, game::kUsageExit);

}  // namespace mt::render
