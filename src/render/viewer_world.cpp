// A mission's world for the viewers: options, models, sky and sprites, the
// ".mci" file, the world with its vegetation, the palette and the camera.
#include <cstdio>

#include "platform/base/log.h"
#include "platform/files/krlib.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/palette.h"
#include "platform/gfx/palette_fade.h"
#include "platform/input/key_script.h"
#include "platform/system.h"
#include "render/frame.h"
#include "render/model.h"
#include "render/sky.h"
#include "render/sprites.h"
#include "render/veg.h"
#include "render/viewer.h"
#include "render/world.h"
#include "render/world_file.h"

namespace mt::render::viewer {

// Loads the palette picked for this hour and minute; when it fails to load, the current palette
// and fade level are left unchanged.
void setPalette(int hour, int minute) {
    Palette pal{};
    if (!loadPalette(todPaletteName(todPaletteIndex(hour, minute)), pal)) return;
    engine::paletteFade().setPalette(pal, 256);
    engine::paletteFade().setLevel(0);
}

// Returns kWorldUsage when options are missing, -1 when loading fails, or else the mission's world
// number. When camera words are given, option parsing starts after the mission and those five
// camera words; otherwise it starts after the mission alone.
int setupWorldView(std::string_view command, const std::vector<std::string>& args, int mission, ViewOpts& opts,
                   game::Camera& camera) {
    const std::optional<CameraWords> words = cameraWords(args);
    parseOptions(command, args, words ? 6 : 1, opts);
    if (reportMissing(opts)) return kWorldUsage;
    if (!modelsLoad() || !skyLoad()) return -1;
    spritesLoad();

    const std::string name = mciName(mission);
    std::vector<uint8_t> file;
    // A failed read and a file that will not parse both end here, with the same message.
    const std::optional<MciView> mci = resources().read(name, file) ? readMciView(file) : std::nullopt;
    if (!mci) {
        std::fprintf(stderr, "cannot read %s\n", name.c_str());
        std::fflush(stderr);
        return -1;
    }
    int hour = opts.hour, minute = opts.minute;
    // An hour of -1 means none was given, so the file's hour and minute are used and the option's
    // minute is ignored.
    if (opts.hour == -1) {
        hour = mci->hour;
        minute = mci->minute;
    }
    renderContext().hour = hour;

    worldBegin();
    // A failed load frees both the world file's data and the partly built world before returning.
    if (!wldLoad(mci->world)) {
        wldFree();
        worldFree();
        return -1;
    }
    // The vegetation pools are made before worldEnd, so they are part of the world it finishes.
    vegCreatePools();
    worldEnd();
    logInfo("view-world: mission %d %s, world %d %s (%s), %d objects", mission, name.c_str(), int(mci->world),
            worldName(mci->world).c_str(), worldDesc() + 1, objCount());

    setPalette(hour, minute);
    modelsSetTimeOfDay(hour);
    camera = worldCamera(*mci, opts, words);
    RenderContext& rc = renderContext();
    // The aim starts at the mission's start position, at height 0.
    rc.aimX = mci->startX;
    rc.aimY = 0;
    rc.aimZ = mci->startZ;
    vegReset();
    return mci->world;
}

int viewerKey() {
    // A live key wins; the scripted key is read only when readKey gives 0.
    if (const uint16_t k = sys().input.readKey()) return k;
    return game::front::scriptedBiosKey();
}

void dropLayers() {
    sys().video.dropHiResLayers();
    gfx().refreshCoverage();
}

}  // namespace mt::render::viewer
