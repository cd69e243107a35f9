// The scene camera queue. A waypoint's hold starts at the tick after it has
// become current; the last one, when kept, stays current until another is
// pushed behind it, so the camera rests on it.
#include "front/brfcam.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "campaign/common/common.h"
#include "platform/ticker.h"

namespace mt::game::front::brfcam {
namespace {

// Within this distance (just under 60 world units) the view snaps onto its target.
constexpr int32_t kBrfcamSnap = 15359;
constexpr int32_t kBrfcamClimbPerTick = 600;  // 600 world units a second

hooks::View g_dummy;
hooks::View* g_view = &g_dummy;
QueueState g_queue;

void brfcamFree(Waypoint& w) {
    w.id = -1;
    w.expiry = -1;
}

int brfcamNext(int slot) { return (slot + 1) % kSlots; }

// The waypoint in the head slot ends (by expiry or remove).
void brfcamDropHead() {
    QueueState& q = g_queue;
    Waypoint& w = q.ring[size_t(q.head)];
    if (q.count == 0) {
        brfcamFree(w);
        q.head = 0;
    } else if (q.count == 1) {
        if (w.keep != 0) return;
        q.count = 0;
        brfcamFree(w);
        q.head = 0;
    } else {
        --q.count;
        brfcamFree(w);
        q.head = brfcamNext(q.head);
    }
}

// One axis of the glide: half the remaining distance times dt/256. The
// original multiplied in 32 bits and could step past the target in a long
// frame; here the step is taken in 64 bits and lands on the target instead.
int32_t brfcamGlide(int32_t at, int32_t target, int32_t dt) {
    const int64_t d = int64_t(target) - at;
    if (std::llabs(d) <= kBrfcamSnap) return target;
    const int64_t step = ((d >> 1) * dt) >> 8;
    if (std::llabs(step) >= std::llabs(d)) return target;
    return int32_t(at + step);
}

// The height climbs or sinks 600 world units a second. The original
// overshot when a frame lasted longer than about 1/5 second and then bounced
// round the height for ever; a step that would pass it lands on it.
int32_t brfcamClimb(int32_t at, int32_t height, int32_t dt) {
    const int64_t d = int64_t(height) - at;
    if (std::llabs(d) <= kBrfcamSnap) return height;
    const int64_t step = int64_t(kBrfcamClimbPerTick) * dt;
    if (step >= std::llabs(d)) return height;
    return int32_t(d > 0 ? at + step : at - step);
}

}  // namespace

QueueState& state() { return g_queue; }

void attach(hooks::View* view) { g_view = view ? view : &g_dummy; }

bool push(const Vec3* target, int height, int hold, int id, int keep) {
    QueueState& q = g_queue;
    if (q.count >= kSlots) return false;
    Waypoint& w = q.ring[size_t((q.head + q.count) % kSlots)];
    w.id = int16_t(id);
    w.keep = int16_t(keep);
    w.hold = int16_t(hold);
    w.expiry = -1;
    w.height = int16_t(height);
    w.target = target;
    if (q.count == 0) g_view->y = int32_t(height) * 256;
    ++q.count;
    return true;
}

bool remove(int index) {
    // The original refused only slots above 7; a negative one is refused too.
    if (index < 0 || index >= kSlots) return false;
    QueueState& q = g_queue;
    Waypoint& w = q.ring[size_t(index)];
    if (q.count == 0) {
        brfcamFree(w);
        if (q.head == index) q.head = 0;
    } else if (q.count == 1) {
        if (w.keep != 0) return false;
        q.count = 0;
        brfcamFree(w);
        if (q.head == index) q.head = 0;
    } else {
        --q.count;
        brfcamFree(w);
        if (q.head == index) q.head = brfcamNext(q.head);
    }
    return true;
}

void clear() {
    QueueState& q = g_queue;
    if (q.count == 0) return;
    while (q.count > 1) {
        brfcamFree(q.ring[size_t(q.head)]);
        q.head = brfcamNext(q.head);
        --q.count;
    }
    Waypoint& last = q.ring[size_t(q.head)];
    if (last.keep != 0) return;
    brfcamFree(last);
    q.count = 0;
    q.head = 0;
}

void skip() {
    QueueState& q = g_queue;
    if (q.count < 2) return;
    Waypoint& w = q.ring[size_t(q.head)];
    if (w.expiry == -1) return;
    brfcamFree(w);
    --q.count;
    q.head = brfcamNext(q.head);
}

void tick() {
    QueueState& q = g_queue;
    Waypoint& w = q.ring[size_t(q.head)];
    if (w.id == -1) return;
    if (w.expiry == -1) {
        w.expiry = now() + w.hold;
        return;
    }
    if (w.expiry >= now()) return;
    brfcamDropHead();
}

void reset(int height) {
    g_queue.count = 0;
    g_queue.head = 0;
    g_view->y = int32_t(height) * 256;
}

void update() {
    const Waypoint& w = g_queue.ring[size_t(g_queue.head)];
    if (w.id == -1 || !w.target) return;
    const int32_t dt = std::max<int32_t>(engine::ticker().elapsed, 1);
    hooks::View& v = *g_view;
    v.x = brfcamGlide(v.x, w.target->x, dt);
    v.z = brfcamGlide(v.z, w.target->z, dt);
    v.y = brfcamClimb(v.y, int32_t(w.height) * 256, dt);
}

int count() { return g_queue.count; }

}  // namespace mt::game::front::brfcam
