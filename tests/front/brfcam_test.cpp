// The scene camera queue on a hand-set clock: waypoints start, hold, end
// and stay; the view glides, snaps and climbs, and lands on its target in
// a long frame instead of overshooting.
#include <gtest/gtest.h>

#include <cstdint>

#include "front/brfcam.h"
#include "front/hooks.h"
#include "platform/ticker.h"

namespace {

namespace cam = mt::game::front::brfcam;
using mt::game::Vec3;
using mt::game::front::hooks::View;

class Brfcam : public ::testing::Test {
   protected:
    void SetUp() override {
        cam::state() = cam::QueueState{};
        cam::attach(&view);
        mt::engine::ticker().now = 1000;
        mt::engine::ticker().elapsed = 5;
    }
    void TearDown() override {
        cam::attach(nullptr);
        cam::state() = cam::QueueState{};
        mt::engine::ticker() = mt::engine::Ticker{};
    }
    static void at(int32_t t) { mt::engine::ticker().now = t; }

    View view;
    Vec3 a{25600, 0, 0}, b{0, 0, 51200}, c{-51200, 0, -51200};
};

TEST_F(Brfcam, GlideSnapAndClimbByFrameLength) {
    struct Case {
        const char* name;
        int32_t x, y;         // the view before
        int32_t tx;           // the target's x (z stays 0 = the view's)
        int height;           // world units
        int32_t dt;           // the frame's ticks
        int32_t wantX, wantY;
    } cases[] = {
        {"100 units off at dt 5 moves 250", 0, 0, 25600, 0, 5, 250, 0},
        {"left of the view moves left", 25600, 0, 0, 0, 5, 25350, 0},
        {"15359 off snaps", 0, 0, 15359, 0, 5, 15359, 0},
        {"15360 off still moves", 0, 0, 15360, 0, 5, 150, 0},
        {"dt 0 counts as 1", 0, 0, 25600, 0, 0, 50, 0},
        {"climbs 600 a tick", 0, 0, 0, 1000, 5, 0, 3000},
        {"sinks 600 a tick", 256000, 256000, 256000, 0, 5, 256000, 253000},
        {"height within 15359 snaps", 0, 240641, 0, 1000, 5, 0, 256000},
        // A long frame lands on the target: the original overshot.
        {"dt 2000 lands on the target", 0, 0, 1000000, 0, 2000, 1000000, 0},
        {"dt 2000 lands on the height", 0, 0, 0, 3000, 2000, 0, 3000 * 256},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cam::state() = cam::QueueState{};
        const Vec3 target{k.tx, 0, 0};
        view = View{};
        ASSERT_TRUE(cam::push(&target, k.height, 100, 0, 1));
        view.x = k.x;
        view.y = k.y;
        mt::engine::ticker().elapsed = k.dt;
        cam::update();
        EXPECT_EQ(view.x, k.wantX);
        EXPECT_EQ(view.y, k.wantY);
        EXPECT_EQ(view.z, 0);
    }
}

TEST_F(Brfcam, HeightSettlesAtFourFramesASecond) {
    // 64 ticks a frame climb 38400 at a time: the original stepped past the
    // height and back for ever.
    ASSERT_TRUE(cam::push(&a, 1000, 100, 0, 1));
    view.y = 0;
    mt::engine::ticker().elapsed = 64;
    for (int i = 0; i < 12; ++i) cam::update();
    EXPECT_EQ(view.y, 256000);
    EXPECT_EQ(view.x, a.x);
    cam::update();
    EXPECT_EQ(view.y, 256000);
}

TEST_F(Brfcam, FirstPushSetsTheHeightAtOnce) {
    EXPECT_TRUE(cam::push(&a, 6000, 1024, 0, 1));
    EXPECT_EQ(view.y, 6000 * 256);
    EXPECT_TRUE(cam::push(&b, 100, 1024, 0, 1));
    EXPECT_EQ(view.y, 6000 * 256);  // later ones glide when they become current
    EXPECT_EQ(cam::count(), 2);
}

TEST_F(Brfcam, HoldStartsAtTheFirstTickAndEndsPastExpiry) {
    cam::push(&a, 10, 100, 0, 0);
    cam::push(&b, 20, 50, 0, 1);
    cam::tick();
    EXPECT_EQ(cam::state().ring[0].expiry, 1100);
    at(1100);
    cam::tick();  // not yet below now
    EXPECT_EQ(cam::count(), 2);
    at(1101);
    cam::tick();
    EXPECT_EQ(cam::count(), 1);
    EXPECT_EQ(cam::state().head, 1);
    EXPECT_EQ(cam::state().ring[0].id, -1);
    cam::tick();  // the next waypoint starts its hold now
    EXPECT_EQ(cam::state().ring[1].expiry, 1151);
    at(5000);
    cam::tick();  // the kept last one stays
    EXPECT_EQ(cam::count(), 1);
    cam::clear();
    cam::skip();
    EXPECT_EQ(cam::count(), 1);
    EXPECT_EQ(cam::state().head, 1);
    EXPECT_FALSE(cam::remove(1));
    // An unkept last waypoint goes.
    cam::state().ring[1].keep = 0;
    cam::tick();
    EXPECT_EQ(cam::count(), 0);
    EXPECT_EQ(cam::state().head, 0);
}

TEST_F(Brfcam, SkipOnlyAStartedWaypointWithOneBehind) {
    cam::push(&a, 10, 100, 0, 1);
    cam::skip();  // one queued
    EXPECT_EQ(cam::count(), 1);
    cam::push(&b, 10, 100, 0, 1);
    cam::skip();  // not yet ticked
    EXPECT_EQ(cam::count(), 2);
    cam::tick();
    cam::skip();
    EXPECT_EQ(cam::count(), 1);
    EXPECT_EQ(cam::state().head, 1);
}

TEST_F(Brfcam, ClearKeepsOnlyAKeptLast) {
    cam::push(&a, 10, 100, 0, 0);
    cam::push(&b, 10, 100, 0, 0);
    cam::push(&c, 10, 100, 0, 1);
    cam::clear();
    EXPECT_EQ(cam::count(), 1);
    EXPECT_EQ(cam::state().head, 2);
    EXPECT_EQ(cam::state().ring[2].target, &c);
    cam::state().ring[2].keep = 0;
    cam::clear();
    EXPECT_EQ(cam::count(), 0);
    EXPECT_EQ(cam::state().head, 0);
    for (const cam::Waypoint& w : cam::state().ring) EXPECT_EQ(w.id, -1);
}

TEST_F(Brfcam, FullQueueAndRemove) {
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(cam::push(&a, 10, 100, 0, 0));
    EXPECT_FALSE(cam::push(&b, 99, 100, 0, 0));
    EXPECT_EQ(cam::state().ring[0].target, &a);
    EXPECT_FALSE(cam::remove(8));
    EXPECT_FALSE(cam::remove(-1));  // the original took a negative slot
    EXPECT_TRUE(cam::remove(0));    // the head: the next slot leads
    EXPECT_EQ(cam::count(), 7);
    EXPECT_EQ(cam::state().head, 1);
    EXPECT_TRUE(cam::remove(4));  // not the head: a hole, the head stays
    EXPECT_EQ(cam::count(), 6);
    EXPECT_EQ(cam::state().head, 1);
    EXPECT_EQ(cam::state().ring[4].id, -1);
}

TEST_F(Brfcam, ResetThenPushReusesSlotZero) {
    cam::push(&a, 10, 100, 0, 0);
    cam::push(&b, 10, 100, 0, 0);
    cam::tick();
    cam::reset(6000);
    EXPECT_EQ(view.y, 6000 * 256);
    EXPECT_EQ(cam::count(), 0);
    EXPECT_EQ(cam::state().ring[1].id, 0);  // old slots stay marked
    cam::push(&c, 7200, 1024, 0, 1);
    EXPECT_EQ(cam::count(), 1);
    EXPECT_EQ(cam::state().ring[0].target, &c);
    EXPECT_EQ(cam::state().ring[0].expiry, -1);
    EXPECT_EQ(view.y, 7200 * 256);
}

TEST_F(Brfcam, AnUnattachedQueueDrivesNoScreensView) {
    cam::attach(nullptr);
    view.y = 5;
    cam::push(&a, 6000, 100, 0, 1);
    cam::update();
    EXPECT_EQ(view.y, 5);
    EXPECT_EQ(view.x, 0);
}

}  // namespace
