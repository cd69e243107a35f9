// The narration queue: adding, ticking, skipping and clearing, `say`, and
// where each placement and style draws.
#include "campaign/common/msg_queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../front_rig.h"
#include "campaign/common/sprite_set.h"
#include "campaign/ui/buttons.h"
#include "platform/ticker.h"

namespace fronttest {
namespace {

namespace msg = mt::game::front::msg;

// Sets the ticker's now, against which tick starts entries and compares their expiries.
void at(int ticks) { mt::engine::ticker().now = ticks; }

// The queue is a ring: count entries starting at head, with indices wrapping at kEntries.
std::vector<std::string> queuedTexts() {
    const msg::QueueState& s = msg::state();
    std::vector<std::string> out;
    for (int i = 0; i < s.count; ++i) out.push_back(s.q[size_t((s.head + i) % msg::kEntries)].text);
    return out;
}

// Walks the ring the same way, collecting durations instead of texts.
std::vector<int> queuedDurations() {
    const msg::QueueState& s = msg::state();
    std::vector<int> out;
    for (int i = 0; i < s.count; ++i) out.push_back(s.q[size_t((s.head + i) % msg::kEntries)].duration);
    return out;
}

using MsgQueue = FrontTest;

// Each case runs from a zeroed QueueState at time 0, then compares the queued texts from head and,
// when given, their durations.
TEST_F(MsgQueue, Cases) {
    // "Sgt: " plus a49 is 54 characters and is queued as one line with the one-line end, plus a
    // follow-up line. With a50 (3 + 15 + 1 + 31 = 50) the text is 55 characters and splits at
    // index 23, the space closest to the middle. At 160 characters, or with empty text, say queues
    // nothing. With no speaker, 56 unbroken characters, or 54 and a trailing space, keep the text
    // whole and put the continuation end alone on the second line. The first line lasts 1792, the
    // second 0.
    const std::string a49(49, 'a'), a50 = "aa " + std::string(15, 'a') + " " + std::string(31, 'b');
    struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> texts;
        std::vector<int> durations;  // empty: not checked
    } cases[] = {
        {"add before the first reset", [] { EXPECT_FALSE(msg::add("x", 1, 10, 0, 0)); }, {}, {}},
        {"ninth add",
         [] {
             msg::reset();
             // Eight adds fit; the ninth is refused and the eight queued entries stay.
             for (int i = 0; i < 8; ++i) EXPECT_TRUE(msg::add('m' + std::to_string(i), 1, 10, 0, 0));
             EXPECT_FALSE(msg::add("m8", 1, 10, 0, 0));
         },
         {"m0", "m1", "m2", "m3", "m4", "m5", "m6", "m7"},
         {}},
        {"62 and 63 characters",
         [] {
             msg::reset();
             // A 62-character text is queued as given; a 63-character one is replaced by the
             // data's too-long message.
             msg::add(std::string(62, 'x'), 1, 10, 0, 0);
             msg::add(std::string(63, 'y'), 1, 10, 0, 0);
         },
         {std::string(62, 'x'), fx::dsTextOf(fx::kMsgTooLong)},
         {}},
        {"a held last message",
         [] {
             msg::reset();
             msg::add("A", 1, 10, 0, 0);
             // The last argument 1 holds B. Once B is the only message left, skip, remove of the
             // head and clear all leave it in place.
             msg::add("B", 1, 10, 0, 1);
             at(0), msg::tick();
             at(11), msg::tick();  // A ends
             msg::tick();          // B starts
             at(1000), msg::tick();
             msg::skip();
             EXPECT_FALSE(msg::remove(msg::state().head));
             msg::clear();
         },
         {"B"},
         {}},
        {"clear keeps a held last message",
         [] {
             msg::reset();
             msg::add("A", 1, 10, 0, 1);
             msg::add("B", 1, 10, 0, 0);
             // clear keeps C, the held last entry, and moves head to its index 2. A's hold counts
             // for nothing because A is not last.
             msg::add("C", 1, 10, 0, 1);
             msg::clear();
             EXPECT_EQ(msg::state().head, 2);
         },
         {"C"},
         {}},
        {"clear without one",
         [] {
             msg::reset();
             msg::add("A", 1, 10, 0, 1);
             msg::add("B", 1, 10, 0, 0);
             // With B last and not held, clear empties the queue and head goes back to 0.
             msg::clear();
             EXPECT_EQ(msg::state().head, 0);
         },
         {},
         {}},
        {"remove",
         [] {
             msg::reset();
             msg::add("A", 1, 10, 0, 0);
             msg::add("B", 1, 10, 0, 0);
             // remove refuses -1 and 8; removing index 0 leaves only B.
             EXPECT_FALSE(msg::remove(-1));
             EXPECT_FALSE(msg::remove(8));
             EXPECT_TRUE(msg::remove(0));
         },
         {"B"},
         {}},
        {"say at 54 characters",
         [&] { msg::reset(), msg::say("Sgt", a49); },
         {"Sgt: " + a49 + fx::kMsgOneLineEnd, fx::dsTextOf(fx::kMsgAfterOneLine)},
         {1792, 0}},
        {"say at 55 characters splits from the middle",
         [&] { msg::reset(), msg::say("Sgt", a50); },
         {"Sgt: aa " + std::string(15, 'a'), std::string(31, 'b') + fx::kMsgContinuedEnd},
         {1792, 0}},
        {"say at 160 characters", [] { msg::reset(), msg::say("Sgt", std::string(155, 'c')); }, {}, {}},
        {"say nothing", [] { msg::reset(), msg::say("Sgt", ""); }, {}, {}},
        {"say without a speaker or a space",
         [] { msg::reset(), msg::say("", std::string(56, 'x')); },
         {std::string(fx::kMsgNoSpeaker).append(56, 'x'), fx::kMsgContinuedEnd},
         {1792, 0}},
        {"say with the space last",
         [] { msg::reset(), msg::say("", std::string(54, 'x') + " "); },
         {std::string(fx::kMsgNoSpeaker).append(54, 'x'), fx::kMsgContinuedEnd},
         {1792, 0}},
        {"skip before the first tick",
         [] {
             msg::reset();
             msg::add("A", 1, 10, 0, 0);
             msg::add("A+", 1, 0, 0, 0);
             msg::add("C", 1, 10, 0, 0);
             // Before the first tick nothing is showing, so skip removes nothing.
             msg::skip();
             EXPECT_EQ(msg::count(), 3);
             at(0), msg::tick();
             // After the tick, skip drops A together with its zero-duration continuation A+,
             // leaving C.
             msg::skip();
         },
         {"C"},
         {10}},
        {"skip keeps a held last continuation",
         [] {
             msg::reset();
             msg::add("A", 1, 10, 0, 0);
             msg::add("A+", 1, 0, 0, 1);
             at(0), msg::tick();
             // A+ is held and last, so skip drops only A.
             msg::skip();
         },
         {"A+"},
         {0}},
        {"one continuation a tick",
         [] {
             msg::reset();
             msg::add("A", 1, 10, 0, 0);
             msg::add("A+", 1, 0, 0, 0);
             msg::add("A++", 1, 0, 0, 0);
             at(0), msg::tick();
             // The ticks at 0 and 11 leave only A++, still with duration 0.
             at(11), msg::tick();
         },
         {"A++"},
         {0}},
        {"a continuation as head",
         [] {
             msg::reset();
             msg::add("C", 1, 0, 0, 0);
             at(5), msg::tick();
             // A zero-duration head gets its start time, 5, as its expiry. A tick at that same
             // time keeps it; one at 6 removes it.
             EXPECT_EQ(msg::state().q[0].expiry, 5);
             msg::tick();
             EXPECT_EQ(msg::count(), 1);
             at(6), msg::tick();
         },
         {},
         {}},
        {"the left column's times",
         [] {
             msg::reset();
             // L, style 3 in the left column (kind 3), gets 768 instead of its 5. M's -1 becomes
             // 0. N (style 4) and O (kind 2) keep 5.
             msg::add("L", 3, 5, 3, 0);
             msg::add("M", 1, -1, 3, 0);
             msg::add("N", 4, 5, 3, 0);
             msg::add("O", 1, 5, 2, 0);
         },
         {"L", "M", "N", "O"},
         {768, 0, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A zeroed state means reset() has not run, which the first case relies on.
        msg::state() = msg::QueueState{};
        at(0);
        c.run();
        EXPECT_EQ(queuedTexts(), c.texts);
        if (!c.durations.empty()) {
            EXPECT_EQ(queuedDurations(), c.durations);
        }
    }
}

// ---- drawing ----

struct Line {
    std::string text;
    int style, kind;
};

struct TextRun {
    int x, y, w, h;
};

class MsgDraw : public FrontTest {
   protected:
    // Queues the lines, each lasting 100 and unheld, starts the head with a tick at 0, then clears
    // the screen for drawing.
    void queue(const std::vector<Line>& lines) {
        msg::state() = msg::QueueState{};
        msg::reset();
        for (const Line& l : lines) msg::add(l.text, l.style, 100, l.kind, 0);
        at(0);
        msg::tick();
        mt::gfx().clear(0);
    }
    // Exactly these runs of colour 15, nothing else in it.
    static void expectRuns(const std::vector<TextRun>& runs) {
        // Each run's top and bottom rows must be exactly w pixels of colour 15. The screen's total
        // count of colour 15 must then equal the runs' summed area, so nothing else was drawn.
        int area = 0;
        for (const TextRun& r : runs) {
            SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
            EXPECT_EQ(runAt(r.x, r.y, 15), r.w);
            EXPECT_EQ(runAt(r.x, r.y + r.h - 1, 15), r.w);
            area += r.w * r.h;
        }
        int count = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) count += screentest::pixelAt(x, y) == 15;
        EXPECT_EQ(count, area);
    }
};

// Style 1 uses the bold font, 2 memo, and 0 or any other style prop. Kinds 0 and 5 centre on x 159
// at y 196 minus twice the height; kind 6 sits at (220, 17). A small style-3 head in kind 3 goes
// to y 90 with x rounded down to a multiple of 4, so twenty glyphs at 34 - 40 start at -8. A
// second entry previews one line lower in the head's font. A small entry previews only under a
// left-column small head, at y 133, or centred at 157.
TEST_F(MsgDraw, PlacementsByKindAndStyle) {
    const std::string t = "Charlie";
    const int memo = fx::kBlockFontHeights[0], bold = fx::kBlockFontHeights[1], prop = fx::kBlockFontHeights[2];
    auto centred = [&](int k, const std::string& s, int y, int h) {
        // For example, a text 40 pixels wide starts at 159 - 20 = 139.
        return TextRun{159 - width(k, s) / 2, y, width(k, s), h};
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        std::vector<TextRun> runs;
    } cases[] = {
        {"bold, centred above the bottom", {{t, 1, 0}}, {centred(1, t, 196 - 2 * bold, bold)}},
        {"memo", {{t, 2, 0}}, {centred(0, t, 196 - 2 * memo, memo)}},
        {"prop", {{t, 0, 0}}, {centred(2, t, 196 - 2 * prop, prop)}},
        {"any other style is prop", {{t, 9, 5}}, {centred(2, t, 196 - 2 * prop, prop)}},
        {"top right", {{t, 1, 6}}, {{220, 17, width(1, t), bold}}},
        {"small, left column", {{"Left", 3, 3}}, {{24, 90, 16, 6}}},  // (34 - 8) & ~3
        // (34 - 40) rounds down to -8: the first two glyphs are off the page.
        {"small, left column, long", {{std::string(20, 'L'), 3, 3}}, {{0, 90, 72, 6}}},
        {"small, centred", {{"Mid", 3, 0}}, {{152, 150, 12, 6}}},  // (159 - 6 + 1) & ~3
        {"preview in the head's font",
         {{t, 1, 0}, {"Next", 0, 0}},
         {centred(1, t, 196 - 2 * bold, bold), centred(1, "Next", 196 - bold + 1, bold)}},
        {"preview top right",
         {{t, 2, 0}, {"Next", 0, 6}},
         {centred(0, t, 196 - 2 * memo, memo), {220, 196 - memo + 1, width(0, "Next"), memo}}},
        {"small previews under a left-column head",
         {{"Left", 3, 3}, {"Also", 3, 3}},
         {{24, 90, 16, 6}, {24, 133, 16, 6}}},
        {"small centred preview", {{"Left", 3, 3}, {"Mid", 3, 0}}, {{24, 90, 16, 6}, {152, 157, 12, 6}}},
        {"no small preview under other heads", {{"Mid", 3, 0}, {"Left", 3, 3}}, {{152, 150, 12, 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        queue(c.lines);
        msg::draw();
        expectRuns(c.runs);
    }
}

// Behind a non-small head, the left-column line first shows as a bold preview. The first drawQueue
// also sets its expiry to 768. The next call adds the line itself at (24, 90). At 100 the head has
// expired and only the line remains; at 768 that is gone too.
TEST_F(MsgDraw, TheQueueShowsTheFirstLeftColumnLineBehindTheHead) {
    const int bold = fx::kBlockFontHeights[1];
    queue({{"Head", 1, 0}, {"Left", 3, 3}});
    const TextRun head{159 - width(1, "Head") / 2, 196 - 2 * bold, width(1, "Head"), bold};
    const TextRun preview{159 - width(1, "Left") / 2, 196 - bold + 1, width(1, "Left"), bold};
    msg::drawQueue();  // the line behind starts its time
    expectRuns({head, preview});
    EXPECT_EQ(msg::state().q[1].expiry, 768);
    mt::gfx().clear(0);
    msg::drawQueue();
    expectRuns({head, preview, {24, 90, 16, 6}});
    // The head has ended, the line behind has not: only the line.
    at(100);
    mt::gfx().clear(0);
    msg::drawQueue();
    expectRuns({{24, 90, 16, 6}});
    at(768);
    mt::gfx().clear(0);
    msg::drawQueue();
    expectRuns({});
}

// Style 4 draws a medal. With no sprite set, draw leaves redrawFrames alone. Once a set is given,
// the medal frame is centred on (160, 116) inside a panel, and redrawFrames goes to 2 so that
// renderBegin repaints the background for two frames.
TEST_F(MsgDraw, AMedalPictureOnAPanelRepaintsTheBackgroundAfter) {
    f::SpriteSet medals;
    medals.setName(std::string(fx::kMedalSet));
    queue({{"", 4, 10}});  // medal 10: frame (1, 2)
    msg::draw();
    EXPECT_EQ(g::ui().redrawFrames, 0);  // no medal set: nothing
    msg::setMedalSprites(&medals);
    msg::draw();
    EXPECT_EQ(g::ui().redrawFrames, 2);
    const int w = fx::medalWidth(2), h = fx::medalHeight(2);
    const int x = 160 - w / 2, y = 116 - h / 2;
    for (int row = y; row < y + h; ++row) EXPECT_EQ(runAt(x, row, fx::medalColour(2)), w) << row;
    EXPECT_EQ(screentest::pixelAt(x - 4, y), 0x18);  // the panel's outer frame
}

}  // namespace
}  // namespace fronttest
