// The viewer loop: keys, held-key flight, vegetation, sky, the frame with
// the impact effects, the status lines, presentation.
#include <algorithm>
#include <cstdio>

#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gfx.h"
#include "platform/system.h"
#include "platform/ticker.h"
#include "render/fixed16.h"
#include "render/frame.h"
#include "render/impactfx.h"
#include "render/r3dmath.h"
#include "render/sky.h"
#include "render/veg.h"
#include "render/viewer.h"

namespace mt::render::viewer {

namespace {

// DOS scan codes of the held keys.
constexpr int kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanLeft = 0x4B, kScanRight = 0x4D;
// Held keys go by scan code through `keyHeld` in `fly`; Enter and Escape are compared with the low
// byte of `viewerKey` codes.
constexpr int kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51;
constexpr int kEnter = 0x0D, kEscape = 0x1B;
// Each press doubles or halves the speed, clamped to 4..16384, from a start of 64.
constexpr int kMinSpeed = 4, kMaxSpeed = 16384, kStartSpeed = 64;
// At 8 renderer units a degree.
constexpr int kObjectTurn = 120;  // 15 degrees a press of "r"
constexpr uint8_t kStatusColour = 15;
// Ticks between auto-fire shots.
constexpr int kShotInterval = 128;

// The viewer's state across the frames of one `runView`.
struct Loop {
    int speed = kStartSpeed;
    int detail = 5;
    bool hud = true;
    bool autoFire = false;
    int32_t nextFire = 0;
    bool done = false;
    unsigned toldStatus = 0;  // bit s: renderView's status s has been told
};

// A crowded view comes back short every frame while it lasts: each kind of
// short frame is told once a run, with what it costs the picture.
void reportShortFrame(Loop& l, int status) {
    // Only statuses above `kRenderOk` up to `kRenderViewListFull` are reported, each at most once
    // a run, so the shift stays within the mask's bits.
    if (status <= kRenderOk || status > kRenderViewListFull || (l.toldStatus & (1u << status))) return;
    l.toldStatus |= 1u << status;
    logWarn("viewer: renderView status %d: %s (told once)", status,
            status == kRenderWorkAreaFull
                ? "the work area filled before every object in view was tested; those left were not drawn"
                : "more objects were in view than the view list holds; those past it were drawn, and are tested "
                  "afresh in later frames");
}

// Adds in 64 bits and reduces modulo a turn; `angleWrap` then folds a negative remainder. For
// example, 2870 + 120 = 2990, which becomes 110.
int16_t turned(int angle, int64_t by) { return int16_t(angleWrap(int((int64_t(angle) + by) % kAngleTurn))); }

void handleKey(Loop& l, int code, game::Camera& camera, game::Obj3D* object) {
    const int c = code & 0xFF;
    if (c == kEnter || c == kEscape || c == 'q') {
        l.done = true;
    } else if (c == '+' || c == '=') {
        l.speed = std::min(l.speed * 2, kMaxSpeed);
    } else if (c == '-') {
        l.speed = std::max(l.speed / 2, kMinSpeed);
    } else if (c >= '1' && c <= '6') {
        // Keys 1 to 6 give detail 0 to 5.
        l.detail = c - '1';
    } else if (c == 'b') {
        l.autoFire = !l.autoFire;
        // Turning auto-fire on fires at once and schedules the next shot.
        if (l.autoFire) l.nextFire = fakeImpactFire(camera, engine::ticker().now);
    } else if (c == 'e') {
        settings().preset = enhancedPreset() ? Preset::Original : Preset::Enhanced;
    } else if (c == 'h') {
        l.hud = !l.hud;
    } else if (c == 'r' && object) {
        object->heading = turned(object->heading, kObjectTurn);
    }
}

// Flight by the held keys; after a stalled clock the ticks may be many, so
// the step is taken in 64 bits and held inside 32.
void fly(const Loop& l, game::Camera& camera, int32_t ticks) {
    const Input& in = sys().input;
    // Four units, half a degree, a tick.
    if (in.keyHeld(kScanLeft)) camera.heading = turned(camera.heading, 4 * int64_t(ticks));
    if (in.keyHeld(kScanRight)) camera.heading = turned(camera.heading, -4 * int64_t(ticks));
    // The step is speed × ticks / 4 + 1, so it is never 0. For example, speed 64 over 2 ticks
    // gives 33.
    const int64_t m = sat32(int64_t(l.speed) * ticks / 4 + 1);
    // Forward subtracts `dx` and adds `dz`, so at heading 0 the camera moves along +z.
    const int64_t dx = (m * mathSin(camera.heading)) >> 6, dz = (m * mathCos(camera.heading)) >> 6;
    if (in.keyHeld(kScanUp)) {
        camera.x = sat32(int64_t(camera.x) - dx);
        camera.z = sat32(int64_t(camera.z) + dz);
    }
    if (in.keyHeld(kScanDown)) {
        camera.x = sat32(int64_t(camera.x) + dx);
        camera.z = sat32(int64_t(camera.z) - dz);
    }
    if (in.keyHeld(kScanPgUp)) camera.y = sat32(int64_t(camera.y) + 16 * m);
    // Descent stops at height 0.
    if (in.keyHeld(kScanPgDn)) camera.y = std::max<int32_t>(sat32(int64_t(camera.y) - 16 * m), 0);
    // Two units a tick.
    if (in.keyHeld(kScanHome)) camera.pitch = turned(camera.pitch, 2 * int64_t(ticks));
    if (in.keyHeld(kScanEnd)) camera.pitch = turned(camera.pitch, -2 * int64_t(ticks));
}

// The clip is reset to the full page because the frame left it at the view rectangle. Positions
// are shown as `>> 8` distance units and angles as `>> 3` degrees.
void statusLines(const Font& font, const game::Camera& camera, const std::string& title, int detail) {
    const Settings& s = settings();
    const bool enhanced = s.preset == Preset::Enhanced;
    Gfx& g = gfx();
    g.setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
    g.textColor = kStatusColour;
    g.textBg = false;
    char line[256];
    std::snprintf(line, sizeof line, "%s  %s %s %s", title.c_str(), enhanced ? "ENHANCED" : "ORIGINAL",
                  enhanced ? renderScaleName(s.render_scale) : "", enhanced ? drawDistanceName(s.draw_distance) : "");
    g.draw4x6String(font, line, 2, 1);
    const RenderStats& st = renderStats();
    std::snprintf(line, sizeof line, "X %d Y %d Z %d H %d P %d  OBJ %d/%d  DET %d", camera.x >> 8, camera.y >> 8,
                  camera.z >> 8, camera.heading >> 3, camera.pitch >> 3, st.drawn, st.tested, detail);
    g.draw4x6String(font, line, 2, 181);
}

}  // namespace

void runView(game::Camera& camera, const ViewOpts& opts, const std::string& title, game::Obj3D* object) {
    Font font;
    const bool haveFont = font.load("4x6.fnt");
    Gfx& g = gfx();
    g.setDrawPage(1);
    g.setDisplayPage(0);
    engine::Ticker& clock = engine::ticker();
    clock.resetClock();
    sys().input.clearKeys();
    impactFxReset();
    Loop l;
    l.detail = opts.detail;
    l.hud = opts.hud;

    RenderContext& rc = renderContext();
    for (;;) {
        // The ticks since the last update drive the render context, the impact effects and the
        // flight alike.
        const int32_t ticks = clock.updateGameTime();
        rc.elapsedTicks = ticks;
        rc.clock = clock.now;
        rc.detail = l.detail;
        while (const int key = viewerKey()) handleKey(l, key, camera, object);
        if (l.done) break;
        if (l.autoFire && clock.now >= l.nextFire) l.nextFire = fakeImpactFire(camera, clock.now);
        impactFxUpdate(ticks, clock.now);
        fly(l, camera, ticks);
        rc.detail = l.detail;

        g.clear(0);
        g.setClip(camera.viewX, camera.viewY, camera.viewW, camera.viewH);
        vegUpdate(camera, false);
        if (opts.sky) todDrawSkyGround(camera, l.detail, clock.now, rc.hour);
        // The hook is set only around `renderView`, so the impact effects are drawn inside the 3D
        // frame and nowhere else.
        setPostDrawHook(&impactFxDraw);
        const int status = renderView(camera, true);
        setPostDrawHook(nullptr);
        reportShortFrame(l, status);
        if (l.hud && haveFont) statusLines(font, camera, title, l.detail);

        g.flip(true, false);
        clock.frameTicks = 0;
        sys().pump();
    }
}

// The static counter cycles 1..7 across calls and across runs. The point is 5/8 of the unit
// direction ahead and 1536 below the camera, never below 0. The return value is the time of the
// next shot.
int32_t fakeImpactFire(const game::Camera& camera, int32_t clock) {
    static int shot = 0;
    // For example, shot 7 becomes 7 % 7 + 1 = 1.
    shot = shot % 7 + 1;
    const game::Vec3 point{sub32(camera.x, (mathSin(camera.heading) * 5) >> 3),
                           sat32(std::max<int64_t>(int64_t(camera.y) - 1536, 0)),
                           add32(camera.z, (mathCos(camera.heading) * 5) >> 3)};
    // The puff's rotation runs 0, 0, 2, 2, 2, 4, 1 with the shots; the
    // surface is the shot's number, so seven shots show every surface.
    const int rotation = shot <= 2 ? 0 : shot <= 5 ? 2 : shot == 6 ? 4 : 1;
    const auto surface = game::ImpactSurface(shot);
    impactPuffAdd(point, rotation, surface, clock);
    impactParticlesSpawn(point, surface, clock);
    return clock + kShotInterval;
}

}  // namespace mt::render::viewer
