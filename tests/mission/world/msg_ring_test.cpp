// The message ring: adding, leaving, skipping, clearing, and time
// compression's turns with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/ds_texts.h"
#include "mission_rig.h"

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;
using test::MissionRig;

namespace {

// The queued texts from the head on.
std::vector<std::string> queued() {
    const m::MessageRing& r = m::messages();
    std::vector<std::string> texts;
    // Reads count slots starting at head and wraps modulo the eight slots, so head 6 with count 3
    // gives slots 6, 7 and 0 in queue order.
    for (int k = 0; k < r.count; ++k) texts.push_back(r.slots[size_t((r.head + k) % 8)].text);
    return texts;
}

using Texts = std::vector<std::string>;

// Returns the slot at the ring's head index even when count is 0, so callers read a stale or
// default slot on an empty ring.
const m::Message& head() { return m::messages().slots[size_t(m::messages().head)]; }

// Sets the mission clock first because the queue tick compares expiries against that clock.
void tickAt(int32_t clock) {
    m::ms()->clock = clock;
    m::msgQueueTick();
}

TEST(MessageRing, NothingIsAddedBeforeTheFirstReset) {
    MissionRig rig;
    // Zeroing the ring returns it to its state before any reset: adds and shows are then refused,
    // the observer stays silent and every slot stays default.
    m::messages() = {};
    int seen = 0;
    m::setMessageObserver([&](const m::Message&) { ++seen; });
    EXPECT_FALSE(m::msgQueueAdd("early", 3, 100, 2, 0));
    EXPECT_FALSE(m::msgShow("early", 100));
    EXPECT_EQ(seen, 0);
    for (const m::Message& s : m::messages().slots) EXPECT_EQ(s, m::Message{});
}

TEST(MessageRing, EightSlotsAndTheNinthRefusedUnobserved) {
    MissionRig rig;
    std::vector<m::Message> seen;
    m::setMessageObserver([&](const m::Message& msg) { seen.push_back(msg); });
    // Fills all eight slots. The last call's duration is 100 + 7 = 107, and a message that no tick
    // has started yet has expiry -1.
    for (int k = 0; k < 8; ++k) EXPECT_TRUE(m::msgQueueAdd("line " + std::to_string(k), 3, 100 + k, 2, 0)) << k;
    // A full ring refuses plain adds and msgShowDs alike, and the observer is not called for
    // either, so seen stays at 8.
    EXPECT_FALSE(m::msgQueueAdd("ninth", 3, 100, 2, 0));
    EXPECT_FALSE(m::msgShowDs(fx::kMsgRadioOut, 100));
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(m::msgQueueCount(), 8);
    const m::Message& last = seen.back();
    EXPECT_EQ(last.text, "line 7");
    EXPECT_EQ(last.kind, 2);
    EXPECT_EQ(last.duration, 107);
    EXPECT_EQ(last.channel, 3);
    EXPECT_EQ(last.expiry, -1);
}

TEST(MessageRing, LinesAbove62CharactersAreReplaced) {
    MissionRig rig;
    // Exactly 62 characters are kept as they are; 63 is the first length that is replaced by the
    // too-long notice.
    EXPECT_TRUE(m::msgShow(std::string(62, 'a'), 100));
    EXPECT_TRUE(m::msgShow(std::string(63, 'a'), 100));
    EXPECT_EQ(queued(), (Texts{std::string(62, 'a'), fx::dsTextOf(fx::kMsgTooLong)}));
}

TEST(MessageRing, HeadsStartLeaveAndTakeTheirFollowers) {
    MissionRig rig;
    // Duration 0 marks a follower that belongs to the head before it; "first" and "second" are
    // heads.
    m::msgQueueAdd("first", 3, 100, 2, 0);
    m::msgQueueAdd("follows first", 3, 0, 2, 0);
    m::msgQueueAdd("second", 3, 50, 2, 0);
    m::msgQueueAdd("follows second", 3, 0, 2, 0);
    m::msgQueueAdd("follows too", 3, 0, 2, 0);

    // The first tick starts the head: expiry = clock 1000 + duration 100 = 1100.
    tickAt(1000);
    EXPECT_EQ(head().expiry, 1100);
    tickAt(1100);  // not yet below the clock
    EXPECT_EQ(m::msgQueueCount(), 5);
    // A head leaves only once its expiry is below the clock, and it takes its duration-0 follower
    // with it. "second" is not started on this same tick.
    tickAt(1101);
    EXPECT_EQ(queued(), (Texts{"second", "follows second", "follows too"}));
    // "second" starts here, with expiry 1102 + 50 = 1152, so it leaves at 1153.
    tickAt(1102);
    tickAt(1153);  // one follower leaves with its head, the next stays
    EXPECT_EQ(queued(), (Texts{"follows too"}));
    tickAt(1154);  // and then starts as a head of duration 0
    EXPECT_EQ(head().expiry, 1154);
    tickAt(1155);
    EXPECT_EQ(m::msgQueueCount(), 0);
    EXPECT_EQ(m::messages().head, 0) << "an emptied ring starts over at slot 0";
    tickAt(2000);  // nothing to do on an empty head
    EXPECT_EQ(m::msgQueueCount(), 0);
}

TEST(MessageRing, SkipNeedsASecondMessageAndAStartedHead) {
    MissionRig rig;
    // With only one message, skip does nothing even though the head has started.
    m::msgQueueAdd("only", 3, 100, 2, 0);
    tickAt(10);
    m::msgQueueSkip();
    EXPECT_EQ(queued(), (Texts{"only"}));

    m::msgQueueClear();
    m::msgQueueAdd("head", 3, 100, 2, 0);
    m::msgQueueAdd("its follower", 3, 0, 2, 0);
    m::msgQueueAdd("next", 3, 100, 2, 0);
    m::msgQueueSkip();  // not started yet
    EXPECT_EQ(m::msgQueueCount(), 3);
    tickAt(20);
    // Once the head has started and a second message exists, skip drops the head together with its
    // follower, leaving "next".
    m::msgQueueSkip();
    EXPECT_EQ(queued(), (Texts{"next"}));
}

TEST(MessageRing, RemovingAndClearing) {
    MissionRig rig;
    // Indices outside the eight slots 0..7 are refused.
    EXPECT_FALSE(m::msgQueueRemove(-1));
    EXPECT_FALSE(m::msgQueueRemove(8));

    // A fifth argument of 1 makes the message held: a clear keeps it when it is alone, remove
    // refuses it, and it never expires.
    m::msgQueueAdd("held", 3, 100, 2, 1);
    m::msgQueueClear();
    EXPECT_EQ(queued(), (Texts{"held"})) << "a lone held message stays";
    EXPECT_FALSE(m::msgQueueRemove(m::messages().head));
    tickAt(10);
    tickAt(200);
    EXPECT_EQ(queued(), (Texts{"held"})) << "even once it has expired";

    m::msgQueueAdd("after", 3, 100, 2, 1);
    m::msgQueueClear();  // with company a held head leaves; the last one stays
    EXPECT_EQ(queued(), (Texts{"after"}));

    // "held" sat in slot 0 and "after" in slot 1; reset leaves the text there.
    m::msgQueueReset();  // head and count 0, the slots untouched
    EXPECT_EQ(m::msgQueueCount(), 0);
    EXPECT_EQ(m::messages().slots[1].text, "after");
}

TEST(MessageRing, CompressionOnShowsItsNoticeOnce) {
    MissionRig rig;
    int hooked = 0;
    m::setTimeCompressionHooks([&] { ++hooked; });
    m::msgShow("before", 100);
    // Compression on sets mode 3 and empties the queue down to its notice, which lasts 30720. A
    // second call adds nothing, and the hook does not run.
    m::tcOn();
    EXPECT_EQ(rig.s().timeCompression, 3);
    EXPECT_EQ(queued(), (Texts{fx::dsTextOf(fx::kMsgCompressionOn)}));
    EXPECT_EQ(head().duration, 30720);
    m::tcOn();
    EXPECT_EQ(m::msgQueueCount(), 1);
    EXPECT_EQ(hooked, 0);

    rig.s().timeCompression = 1;  // running
    m::msgQueueAdd("queued meanwhile", 3, 100, 2, 0);
    // While compression is running (1), a shown message calls the hook once, turns compression off
    // and leaves only itself in the queue, dropping "queued meanwhile".
    EXPECT_TRUE(m::msgShow("wake up", 300));
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(rig.s().timeCompression, 0);
    EXPECT_EQ(queued(), (Texts{"wake up"}));

    // With compression already at 0, tcOff neither calls the hook nor touches the queue.
    m::tcOff();  // already off
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(m::msgQueueCount(), 1);
}

TEST(MessageRing, ObserversAndHooksAreReplacedWhole) {
    MissionRig rig;
    int first = 0, second = 0;
    m::setMessageObserver([&](const m::Message&) { ++first; });
    m::msgShow("one", 10);
    // Setting an observer replaces the one before it. This one clears itself from inside its own
    // call, so "three" reaches neither observer.
    m::setMessageObserver([&](const m::Message& msg) {
        ++second;
        m::setMessageObserver({});  // an observer may drop itself
        EXPECT_EQ(msg.text, "two");
    });
    m::msgShow("two", 10);
    m::msgShow("three", 10);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(MessageRing, TextsAreNeverFormats) {
    MissionRig rig;
    std::string seen;
    m::setMessageObserver([&](const m::Message& msg) { seen = msg.text; });
    // The text goes to the observer verbatim; percent sequences are not expanded.
    m::msgShow("%s%n%d", 10);
    EXPECT_EQ(seen, "%s%n%d");
}

}  // namespace
