#pragma once
// The view state of the frame renderer, kept between frames: the camera of
// the running frame, its cached matrices, normals, corner rays and world
// bounds (each rebuilt only when its key changes), the record pool, the
// batch, the draw list and the persistent view list. Internal to the
// renderer's source files and their tests.
#include <array>
#include <cstdint>
#include <vector>

#include "render/frame.h"
#include "render/r3dmath.h"

namespace mt::render {

// Work area and view list of the original, and what the enhanced preset allows.
constexpr int kWorkAreaOriginal = 5000;
constexpr int kWorkAreaEnhanced = 320000;
constexpr int kViewListOriginal = 200;
constexpr int kViewListEnhanced = 12800;
constexpr int kRecordBytes = 22;  // a committed object's record in the work area
constexpr int kListBytes = 2;     // ... and its list entry
constexpr int kBoundBands = 10;
constexpr int kBoundsMaxAge = 19;
constexpr int kBoundsTurn = 119;         // camera turn (angle units) that forces a rebuild
constexpr int kBoundsMove = 26111;       // camera move (world units) that shifts the bounds
constexpr int32_t kQ16Aspect = 56987;    // 0.8696: vertical aspect of the 320x200 page
constexpr int32_t kQ16Unaspect = 75366;  // 1.15 undoes it
constexpr int32_t kQ15Aspect = 28493;    // 0.8696 applied to halved Q14 entries
constexpr int kNoKeyValue = -0x10000;    // matches no key

struct ViewEntry {
    game::Obj3D* obj = nullptr;
    ProjCache* cache = nullptr;
};

// One band of the world-bounds cache: the x/z rectangle that holds the camera
// and the view's corner rays out to 2^k * 1024 distance units.
struct BoundBand {
    int32_t x0 = 0, x1 = 0, z0 = 0, z1 = 0;
};

struct ViewState {
    bool initialised = false;
    // The running frame's camera.
    int32_t camX = 0, camY = 0, camZ = 0;
    int16_t heading = 0, pitch = 0, roll = 0;
    int viewX = 0, viewY = 0, viewW = 320, viewH = 200;
    int viewY1 = 199;       // bottom row
    int cx = 159, cy = 99;  // centre
    int zoom = 8;
    bool wait = false;
    bool layer = false;  // drawn on the high-resolution layer

    uint8_t status = kRenderOk;
    uint32_t frame = 0;
    int stride = 2;
    int viewListLimit = kViewListOriginal;
    int workArea = kWorkAreaOriginal;
    int listOffset = 0, recOffset = 0;  // emulated work area: list from the bottom, records from the top

    std::vector<RenderRec> pool;  // grows, never shrinks: pointers are only held within a frame
    int used = 0;
    std::vector<RenderRec*> batch;
    RenderRec* drawList = nullptr;
    std::vector<ViewEntry> viewList;
    bool retesting = false;
    bool skyOnly = false;

    // Camera matrices (world to camera with the aspect, its unscaled inverse, pitch-roll).
    Mat3 camera, inverse, pitchRoll;
    std::array<int32_t, 3> matKey{kNoKeyValue, kNoKeyValue, kNoKeyValue};
    // Corner rays at depth 1024 in camera space and in world directions (16.16).
    int32_t corners[4][3] = {};
    int32_t cornerWorld[4][3] = {};
    std::array<int, 3> cornerKey{-1, -1, -1};  // width, height, zoom
    // Side-plane normals, Q14: (A, B) left-right, (G, H) top-bottom.
    int32_t normA = 0, normB = 0, normG = 0, normH = 0;
    std::array<int, 3> normKey{-1, -1, -1};
    // World-bounds cache.
    BoundBand bands[kBoundBands];
    int boundsAge = 20;
    std::array<int, 3> boundsKey{-1, -1, -1};  // width, height, zoom
    int16_t boundsHeading = 0, boundsPitch = 0, boundsRoll = 0;
    int32_t boundsCamX = 0, boundsCamZ = 0;
    // Horizon keys and values.
    int horizonZoom = kNoKeyValue, horizonHeight = kNoKeyValue;
    int32_t horizonH = 0;
    int halfW = -1, halfH = -1;
    int32_t halfLength = 0;
    std::array<int16_t, 200> splits{};
};

ViewState& viewState();

// Frees the view list and the projection caches and resets every key.
void viewInit();
// Takes every object out of the view list and frees every projection cache.
void viewFree();

// Steps 2 to 8 of a frame: stores the camera and view, sets the transform's
// camera key, the projection view and the 2D clip, and brings the normals,
// matrices, corner rays, world bounds and frustum factors up to date.
void viewSetUp(int32_t x, int32_t y, int32_t z, int heading, int pitch, int roll, int viewX, int viewY, int viewW,
               int viewH, int zoom);

// Step 9: empties the batch, the draw list and the work area and makes sure
// the record pool holds what the preset's limits allow.
void viewPreparePool();

// Cached parts of the set-up, each rebuilt only when its key changed.
void viewUpdateNormals();
void viewUpdateMatrices();
void viewUpdateCorners();
void viewUpdateBounds();

}  // namespace mt::render
