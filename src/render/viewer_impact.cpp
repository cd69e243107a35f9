// --impact-test: the impact puff through every surface remap, three times
// its size, on the high-resolution layer of the enhanced preset.
#include <cctype>
#include <cstdio>

#include "platform/base/devtools.h"
#include "platform/base/settings.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_prims.h"
#include "platform/gfx/hires_layer.h"
#include "platform/system.h"
#include "platform/ticker.h"
#include "render/impactfx.h"
#include "render/model.h"
#include "render/r3dhires.h"
#include "render/sky.h"
#include "render/sprites.h"
#include "render/viewer.h"

namespace mt::render {

namespace {

// The same value is set as the render scale, so the sheet's puffs match the layer's scale.
constexpr int kSheetScale = 3;
// "impc" has one frame; the sheet shows these of its rotations.
constexpr int kPuffRotations[] = {0, 1, 2, 4};
// In layer pixels, row i starts at 24 + 78 × (i − 1), and each puff is centred in a 72-pixel band.
// The label step of 26 is 78 divided by `kSheetScale`.
constexpr int kRowTop = 24, kRowStep = 78, kRowHeight = 72;
constexpr int kFirstColumn = 96, kColumnGap = 24;
constexpr int kLabelTop = 19, kLabelStep = 26;
constexpr int kEnter = 0x0D, kEscape = 0x1B;

// The fill covers the whole layer before any puff is drawn. Each of surfaces 1..7 gets a row with
// its own remap, cleared after the row so no later drawing is remapped.
void drawSheet(HiResLayer& layer) {
    Bitmap target;
    layerTargetBegin(layer, target);
    Gfx& g = gfx();
    g.fillRect(0, 0, layer.width, layer.height, 0xFF00);
    for (int i = 1; i <= 7; ++i) {
        const int y = kRowTop + kRowStep * (i - 1);
        g.remap = impactRemap(game::ImpactSurface(i));
        int x = kFirstColumn;
        for (int rotation : kPuffRotations) {
            const SpriteImage* image = spriteFrame("impc", 0, rotation);
            if (!image) continue;  // a missing image leaves no gap
            const int w = image->width() * kSheetScale, h = image->height() * kSheetScale;
            // The puff is centred vertically in its band; x then moves on by the scaled width plus
            // the gap.
            spriteScaled(g, x, y + (kRowHeight - h) / 2, w, h, image->frame());
            x += w + kColumnGap;
        }
        g.remap = nullptr;
    }
    layerTargetEnd();
    layerShowPage(layer);
}

// The labels go onto the page after the sheet has been shown. Surface names are upper-cased, and
// surface 1 is marked as the original.
void drawLabels(const Font& font, int hour) {
    Gfx& g = gfx();
    g.textColor = 15;
    g.textBg = false;
    char line[128];
    std::snprintf(line, sizeof line, "IMPC FRAMES 0 1 2 4 AT 3X, HOUR %d, PALETTE %s", hour,
                  todPaletteName(todPaletteIndex(hour, 0)).c_str());
    g.draw4x6String(font, line, 2, 2);
    for (int i = 1; i <= 7; ++i) {
        std::string name = impactSurfaceName(game::ImpactSurface(i));
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
        if (i == 1) name += " (ORIG)";
        g.draw4x6String(font, name, 2, kLabelTop + kLabelStep * (i - 1));
    }
}

constexpr const char* kImpactTestName = "--impact-test";

// The options, "hour" the one that matters, read from the first word.
viewer::ViewOpts impactWords(const std::vector<std::string>& args) {
    viewer::ViewOpts opts;
    opts.hour = 12;
    viewer::readOptions(kImpactTestName, args, 0, opts);
    return opts;
}

int impactTest(const std::vector<std::string>& args) {
    const viewer::ViewOpts opts = impactWords(args);
    if (viewer::reportMissing(opts)) return game::kUsageExit;
    viewer::applyOptions(opts);
    Settings& s = settings();
    // These are set after `applyOptions`, so they override whatever preset, scale or view the
    // words asked for.
    s.preset = Preset::Enhanced;
    s.render_scale = kSheetScale;
    s.wide_view = false;
    if (!modelsLoad() || !skyLoad()) return 1;
    spritesLoad();
    viewer::setPalette(opts.hour, 0);
    Font font;
    const bool haveFont = font.load("4x6.fnt");

    Gfx& g = gfx();
    g.setDrawPage(0);
    g.setDisplayPage(0);
    g.clear(0);
    // Without a layer for the draw page the sheet has nowhere to go, and the command fails with 1.
    HiResLayer* layer = hiResLayerForDrawPage();
    if (!layer) return 1;
    drawSheet(*layer);
    if (haveFont) drawLabels(font, opts.hour);

    sys().input.clearKeys();
    // The picture is static: each pass only marks the video dirty, pumps and paces until Escape,
    // Enter or q.
    for (;;) {
        const int key = viewer::viewerKey() & 0xFF;
        if (key == kEscape || key == kEnter || key == 'q') break;
        sys().video.markDirty();
        sys().pump();
        engine::ticker().frameTicks = 0;  // presented: the next frame waits its own ticks
        engine::ticker().frameLimitWait();
    }
    viewer::dropLayers();
    return 0;
}

}  // namespace

// The refusal lambda reads the words only for their `missing` text.
const game::DevCommand kImpactTest(kImpactTestName, "the impact puff frames through every surface remap: [hour H]",
                                   impactTest, viewer::dashOptionWords(),
                                   [](const std::vector<std::string>& args) { return impactWords(args).missing; },
                                   game::kUsageExit);

}  // namespace mt::render
