#pragma once
// The scene camera queue: up to eight waypoints, each a target point and a
// height, that glide a front-end view over the mission's map one after the
// other, each held for its time once it has become current. The briefing
// and the debrief drive their map views with it.
//
// Waypoint i of the queue lies in slot (head + i) mod 8.
#include <array>
#include <cstdint>

#include "front/hooks.h"
#include "mission/world/records.h"

namespace mt::game::front::brfcam {

struct Waypoint {
    int16_t id = -1;     // -1: the slot is free
    int16_t keep = 0;    // the only waypoint left is never dropped (the camera stays on it)
    int16_t hold = 0;    // ticks it lasts once current
    int32_t expiry = -1; // game time it ends; -1 until first ticked
    int16_t height = 0;  // world units
    const Vec3* target = nullptr;  // x and z used; must outlive the waypoint
};

constexpr int kSlots = 8;

struct QueueState {
    std::array<Waypoint, kSlots> ring;  // every slot free at start
    int count = 0;
    int head = 0;
};

// The process's queue (tests look inside and replace it wholesale).
QueueState& state();

// The queue drives that view; null attaches a view nobody draws.
void attach(hooks::View* view);
// Appends a waypoint; false when eight are queued. The first onto an empty
// queue puts the view at its height at once.
bool push(const Vec3* target, int height, int hold, int id, int keep);
// Frees slot 0..7 (false for any other, and for a kept only waypoint).
bool remove(int index);
// Everything but a kept last waypoint, which becomes the only one.
void clear();
// With two or more queued and the current one started: drops it.
void skip();
// Once a frame after the game time advanced: starts or ends the current hold.
void tick();
// Count and head 0, the view at the height; the slots keep their marks.
void reset(int height);
// Once a frame: glides the view toward the current waypoint.
void update();
int count();

}  // namespace mt::game::front::brfcam
