// The map screen's button table, its initialisation at mission start and
// the transforms between the page and the world.
#include <algorithm>
#include <climits>

#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "campaign/common/common.h"
#include "mission/loop/map_state.h"
#include "mission/loop/view.h"
#include "mission/world/state.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/gfx.h"
#include "platform/system.h"
#include "render/project.h"

namespace mt::game::mission::loop {

namespace {

// Each record holds five little-endian words at offsets 0..8 (x, y, w, h, key) and the hot key
// byte at offset 10.
constexpr int kMapButtonBytes = 16;

// Low byte first, and the int16_t cast keeps negative words negative.
int16_t wordAt(std::span<const uint8_t> b, size_t o) { return int16_t(b[o] | (b[o + 1] << 8)); }

}  // namespace

void loadButtons() {
    MapState& s = mapState();
    // Read whole and checked: a cut table is a missing one.
    const auto table = mt::exe().dgTable(kMapButtonTable, size_t(kMapButtons) * kMapButtonBytes);
    if (table.empty()) mt::fatal("map: button table missing from mt.exe");
    for (int i = 0; i < kMapButtons; ++i) {
        const auto r = table.subspan(size_t(i) * kMapButtonBytes, kMapButtonBytes);
        s.buttons[size_t(i)] = {wordAt(r, 0), wordAt(r, 2), wordAt(r, 4), wordAt(r, 6), wordAt(r, 8), r[10]};
    }
    // The flag lets mapButtonRect load the table on first use.
    s.loaded = true;
}

const MapButton* mapButtonRect(int i) {
    MapState& s = mapState();
    if (!s.loaded) loadButtons();
    // The table is loaded lazily if mapInit has not run yet.
    return &s.buttons[i >= 0 && i < kMapButtons ? size_t(i) : 0];
}

MapState& mapState() {
    static MapState state;
    return state;
}

// Clearing loaded makes the next lookup read the table again.
void mapReset() { mapState() = {}; }

void mapText(int row, int column, const std::string& s) { front::text4x6(row, column, s, mapState().textColour); }

namespace {
// s = 16000 / (y >> 8), only for a positive divisor.
int mapSizeScale() {
    // For example, a camera y of 512000 gives k = 2000 and a scale of 8. A camera at or below
    // height 255 gives -1.
    const int32_t k = ls().mapCamera.y >> 8;
    return k > 0 ? 16000 / k : -1;
}
}  // namespace

int mapTriangleSize() {
    const int s = mapSizeScale();
    // A scale of 8 gives (8 >> 3) << 2 = 4, and a scale of 100 gives 48. The size is never below
    // 2.
    return s < 0 ? 2 : std::max(2, (s >> 3) << 2);
}

int mapDotRadius() {
    const int s = mapSizeScale();
    // A scale of 8 gives 2 × 0 = 0, so the radius becomes 1. A scale of 40 gives 4.
    const int w = s < 0 ? 0 : 2 * (s >> 4);
    return w <= 0 ? 1 : w;
}

void mapInit() {
    // The focus starts on button 2 with the pointer at (100, 100), pointer mode 0 and team names
    // off. The squad in slot 0 gets a camera height of 256000.
    loadButtons();
    picLoad(0);
    ls().mapPointerMode = 0;
    ui().focus = 2;
    if (Team* squad = viewTeamAt(0)) squad->cameraHeight = 256000;
    ui().x = 100;
    ui().y = 100;
    ls().teamNamesOn = false;
}

void mapSelectTeamHeight() {
    const Team* team = viewTeamAt(ms()->selectedTeam);
    // Moves the current camera to the stored height of the selected team, when both exist.
    if (team && ls().current) ls().current->y = team->cameraHeight;
}

// The map's page centre is (110, 87), and one pixel spans k = camera y >> 8 world units. For
// example, with k = 10 and sy = 77, the z offset is (100 >> 8) × 256 = 0.
void mapScreenToWorld(int sx, int sy, int32_t& x, int32_t& z) {
    const Camera& cam = ls().mapCamera;
    const int32_t k = cam.y >> 8;
    // KEPT: z loses its low 8 bits, x does not.
    x = int32_t(int64_t(sx - 110) * k + cam.x);
    z = int32_t(((int64_t(87 - sy) * k) >> 8) * 256 + cam.z);
}

bool mapWorldToScreen(const Vec3& p, int& sx, int& sy) {
    const Camera& cam = ls().mapCamera;
    const int64_t dx = int64_t(p.x) - cam.x, dz = int64_t(p.z) - cam.z;
    const int64_t px = dx * 256, pz = dz * 256, depth = int64_t(cam.y) * 256;
    // A difference that does not survive the shift in 32 bits lies far off the map.
    auto fits = [](int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; };
    if (!fits(px) || !fits(pz) || !fits(depth)) {
        sx = sy = mt::render::kProjSaturated;
        return false;
    }
    const int32_t q[3] = {int32_t(px), int32_t(pz), int32_t(depth)};
    int16_t x = 0, y = 0;
    mt::render::projectPage(q, x, y);
    sx = x;
    sy = y;
    // A point counts as visible only inside button 0's rectangle, the map area.
    const MapButton& b = *mapButtonRect(0);
    return sx >= b.x && sx < b.x + b.w && sy >= b.y && sy < b.y + b.h;
}

// Plus draws an upright cross and otherwise a diagonal one, with arms reaching 3 pixels each way
// from (x, y).
void drawCross(int x, int y, uint16_t colourWord, bool plus) {
    mt::Gfx& gx = mt::gfx();
    if (plus) {
        gx.line(x, y + 3, x, y - 3, colourWord);
        gx.line(x + 3, y, x - 3, y, colourWord);
    } else {
        gx.line(x + 3, y + 3, x - 3, y - 3, colourWord);
        gx.line(x + 3, y - 3, x - 3, y + 3, colourWord);
    }
}

}  // namespace mt::game::mission::loop
