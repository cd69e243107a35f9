/*
 * Drives XmiSequencer through the Player helper. Player parses an XMIDI file built by the fixture
 * writer, registers it and starts it, then calls service() once per tick while a RecordingSink
 * stamps each MIDI message with the number of the service that sent it. Tests compare the recorded
 * (tick, status, data) lists and read the slot's status, relative tempo and volume, saved
 * controllers, and beat and measure counters. Each test makes its own Player, whose constructor
 * runs init() and clears the sink, so expectations start at tick 0 with no setup messages.
 */
#include "audio/xmi_sequencer.h"

#include <gtest/gtest.h>

#include "xmi_test_player.h"

namespace {

using mt::audio::XmiSequencer;
using xmitest::Msg;
using xmitest::Player;

// Uses a bare sink instead of Player, so the messages init() sends stay recorded.
TEST(XmiSequencer, InitSendsTheDefaultControllersBendsAndPrograms) {
    xmitest::RecordingSink sink;
    XmiSequencer seq(sink);
    seq.init();
    // The expected total is 9 × 9 controller messages, 9 pitch bends and 8 program changes, 98 in
    // all; the lines below check one channel of each kind.
    EXPECT_EQ(sink.msgs.size(), 9u * 9u + 9u + 8u);
    EXPECT_EQ(sink.msgs.front(), (Msg{0, 0xB1, 7, 127}));
    EXPECT_EQ(sink.with(0xB9).size(), 9u);
    // A pitch bend of 0 and 64 is the centre of the 14-bit bend range.
    EXPECT_EQ(sink.with(0xE5).front(), (Msg{0, 0xE5, 0, 64}));
    EXPECT_EQ(sink.with(0xC2).front(), (Msg{0, 0xC2, 48, 0}));
    EXPECT_TRUE(sink.with(0xC9).empty());  // percussion has no program
}

// registerSequence answers -1 for a null file, for a sequence index outside the file and for a
// sequence without events. This file has one sequence, so both 1 and -1 fail. Otherwise it hands
// out the lowest free of eight slots, and a released idle slot is the next one given.
TEST(XmiSequencer, RegistrationRefusesWhatCannotPlay) {
    Player p;
    fx::XmiEvents ev;
    ev.wait(1).end();
    auto file = Player::file(ev);
    EXPECT_EQ(p.seq.registerSequence(nullptr, 0), -1);
    EXPECT_EQ(p.seq.registerSequence(file, 1), -1);
    EXPECT_EQ(p.seq.registerSequence(file, -1), -1);
    fx::XmiSequence noEvents{{}, {}, {}, false};
    auto empty = std::make_shared<mt::audio::XmiFile>();
    empty->parse(fx::xmiFile({noEvents}));
    EXPECT_EQ(p.seq.registerSequence(empty, 0), -1);
    // Slots 0 to 7 fill in order, so the ninth registration finds none free.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(p.seq.registerSequence(file, 0), i);
    EXPECT_EQ(p.seq.registerSequence(file, 0), -1);
    // Slot 3 was never started, so releasing it frees it at once, unlike a playing slot (see
    // ReleaseWhilePlayingWaitsForTheEnd).
    p.seq.releaseSequence(3);
    EXPECT_EQ(p.seq.registerSequence(file, 0), 3);
}

TEST(XmiSequencer, EventsHappenOnTheirTick) {
    Player p;
    fx::XmiEvents ev;
    ev.note(1, 60, 100, 1)
        .raw({0x7F, 0x7F, 0x02})  // consecutive intervals add up: 256 ticks
        .note(1, 62, 90, 10)
        .raw({0})  // an interval of 0 waits one tick like 1
        .controller(1, 10, 30)
        .note(2, 64, 80, 0)  // duration 0 ends at the next tick too
        .wait(20)
        .end();
    const int slot = p.play(ev);
    // 300 services cover the 256 + 1 + 20 ticks of the sequence, so it reaches its end.
    p.run(300);
    // Note 60 starts at 0 and ends at 1. The intervals then wait 256 ticks, so note 62 starts at
    // 256 and ends 10 later at 266. The zero interval moves on to 257, where the controller and
    // note 64 follow in file order. The zero-length note 64 ends at 258.
    const std::vector<Msg> expected{
        {0, 0x91, 60, 100},  {1, 0x81, 60, 0},   {256, 0x91, 62, 90}, {257, 0xB1, 10, 30},
        {257, 0x92, 64, 80}, {258, 0x82, 64, 0}, {266, 0x81, 62, 0},
    };
    EXPECT_EQ(p.sink.msgs, expected);
    EXPECT_EQ(p.seq.status(slot), mt::audio::SeqStatus::Finished);
}

// The 500-tick note outlives the sequence, which ends at tick 4; the note-off (0x83, velocity 0)
// is sent in that same service.
TEST(XmiSequencer, NotesStillPendingAtTheEndAreReleased) {
    Player p;
    fx::XmiEvents ev;
    ev.note(3, 50, 100, 500).wait(4).end();
    const int slot = p.play(ev);
    p.run(10);
    EXPECT_EQ(p.seq.status(slot), mt::audio::SeqStatus::Finished);
    EXPECT_EQ(p.sink.with(0x83), (std::vector<Msg>{{4, 0x83, 50, 0}}));
}

// Collects the ticks of every note-on on any channel, found by a high status nibble of 0x9.
std::vector<int> noteTicks(const Player& p) {
    std::vector<int> ticks;
    for (const auto& m : p.sink.msgs)
        if ((m.status & 0xF0) == 0x90) ticks.push_back(m.tick);
    return ticks;
}

// Plays eight notes two sequence ticks apart, with the tempo set at once (ramp 0) to 100, 50 and
// 200 percent. At 100 a note falls on every second service. At 50 each two-tick gap takes four
// services and the first note comes one service late, at 1. At 200 two sequence ticks pass per
// service, so the notes come on consecutive services.
TEST(XmiSequencer, RelativeTempoScalesTheTickRate) {
    fx::XmiEvents ev;
    for (int i = 0; i < 8; ++i) ev.note(1, 60, 100, 1).wait(2);
    ev.end();
    struct Case {
        int tempo;
        std::vector<int> ticks;
    };
    for (const Case& c : {Case{100, {0, 2, 4, 6, 8, 10, 12, 14}}, Case{50, {1, 5, 9, 13, 17, 21, 25, 29}},
                          Case{200, {0, 1, 2, 3, 4, 5, 6, 7}}}) {
        Player p;
        const int slot = p.play(ev);
        p.seq.setRelativeTempo(slot, c.tempo, 0);
        p.run(40);
        EXPECT_EQ(noteTicks(p), c.ticks) << c.tempo;
        EXPECT_EQ(p.seq.relativeTempo(slot), c.tempo);
    }
}

TEST(XmiSequencer, VolumeRampStepsTowardsItsTargetAndScalesVolume) {
    Player p;
    fx::XmiEvents ev;
    ev.controller(1, 7, 100).wait(400).end();
    const int slot = p.play(ev);
    p.run(1);
    // The ramp from 100 down to 50 moves one percent at a time. After 120 more services it stands
    // at 51, the 121st service reaches 50, and it holds there.
    p.seq.setRelativeVolume(slot, 50, 1000);  // one percent every 200 tenths of a ms
    p.run(120);
    EXPECT_EQ(p.seq.relativeVolume(slot), 51);
    p.run(1);
    EXPECT_EQ(p.seq.relativeVolume(slot), 50);
    p.run(10);
    EXPECT_EQ(p.seq.relativeVolume(slot), 50);
    auto sent = p.sink.with(0xB1);
    ASSERT_FALSE(sent.empty());
    // Controller 7 is resent with each step, scaled: 100 × 50 % = 50 at tick 121.
    EXPECT_EQ(sent.back(), (Msg{121, 0xB1, 7, 50}));
    EXPECT_EQ(p.seq.controllerValue(slot, 1, 7), 100);  // the saved value stays unscaled

    p.seq.setRelativeVolume(slot, 200, 0);  // at once, capped at 127
    // The change is sent inside setRelativeVolume, between services, so it carries the last
    // service's stamp, p.tick - 1; 100 × 200 % = 200 is cut to 127.
    EXPECT_EQ(p.sink.msgs.back(), (Msg{p.tick - 1, 0xB1, 7, 127}));
}

TEST(XmiSequencer, ControllerSevenIsScaledByTheRelativeVolume) {
    // The controller event comes at tick 1, after the percent is set, so it is sent already
    // scaled: 50 % gives 50, 200 % gives 200 capped to 127, and 100 % leaves 100.
    for (auto [percent, sent] : {std::pair{50, 50}, {200, 127}, {100, 100}}) {
        Player p;
        fx::XmiEvents ev;
        ev.wait(1).controller(4, 7, 100).wait(1).end();
        const int slot = p.play(ev);
        p.seq.setRelativeVolume(slot, percent, 0);
        p.run(3);
        EXPECT_EQ(p.sink.with(0xB4), (std::vector<Msg>{{1, 0xB4, 7, uint8_t(sent)}})) << percent;
    }
}

// After 30 services the ramp from 100 to 150 is strictly between the two. By 70 it has reached 150
// and stops there.
TEST(XmiSequencer, TempoRampReachesItsTarget) {
    Player p;
    fx::XmiEvents ev;
    ev.wait(1000).end();
    const int slot = p.play(ev);
    p.seq.setRelativeTempo(slot, 150, 500);  // 5000 / 50 = 100 tenths of a ms a step
    p.run(30);
    EXPECT_GT(p.seq.relativeTempo(slot), 100);
    EXPECT_LT(p.seq.relativeTempo(slot), 150);
    p.run(40);
    EXPECT_EQ(p.seq.relativeTempo(slot), 150);
}

// Controller 116 opens a loop with its value as the count and 117 closes it; neither reaches the
// sink. With count 3 the body's note plays at 0, 2 and 4, then note 70 plays after the loop at 6,
// and its note-off is the last message.
TEST(XmiSequencer, LoopsPlayTheirBodyCountTimesAndNest) {
    fx::XmiEvents counted;
    counted.controller(1, 116, 3).note(1, 60, 100, 1).wait(2).controller(1, 117, 127).note(1, 70, 100, 1).wait(1).end();
    Player p;
    const int slot = p.play(counted);
    p.run(20);
    EXPECT_EQ(noteTicks(p), (std::vector<int>{0, 2, 4, 6}));
    EXPECT_EQ(p.sink.msgs.back().d1, 70);
    EXPECT_EQ(p.seq.status(slot), mt::audio::SeqStatus::Finished);
    EXPECT_TRUE(p.sink.with(0xB1).empty());  // loop controllers are not sent

    // Nested loops multiply: an outer count of 2 times an inner count of 3 gives six notes.
    fx::XmiEvents nested;
    nested.controller(1, 116, 2)
        .controller(1, 116, 3)
        .note(1, 60, 100, 1)
        .wait(1)
        .controller(1, 117, 127)
        .controller(1, 117, 127)
        .wait(1)
        .end();
    Player q;
    q.play(nested);
    q.run(20);
    EXPECT_EQ(noteTicks(q).size(), 6u);
}

// Count 0 never ends the loop: with a two-tick body, 2000 services play 1000 notes and the slot is
// still Playing.
TEST(XmiSequencer, LoopCountZeroLoopsForEver) {
    Player p;
    fx::XmiEvents ev;
    ev.controller(1, 116, 0).note(1, 60, 100, 1).wait(2).controller(1, 117, 127).end();
    const int slot = p.play(ev);
    p.run(2000);
    EXPECT_EQ(p.seq.status(slot), mt::audio::SeqStatus::Playing);
    EXPECT_EQ(noteTicks(p).size(), 1000u);
}

// The loop body holds no wait, so every pass costs zero ticks. The sequencer logs the slot once on
// stderr and stops the sequence as Finished. It releases each note it started, and its messages
// stay within twice kMaxEventsPerTick. Restarting the slot runs into the same cap but logs nothing
// more.
TEST(XmiSequencer, ZeroTimeLoopEndsInSilenceInsteadOfHanging) {
    Player p;
    fx::XmiEvents ev;
    ev.controller(1, 116, 0).note(1, 60, 100, 5).controller(1, 117, 127).end();
    const int slot = p.play(ev);
    testing::internal::CaptureStderr();
    p.run(3);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("audio: XMIDI sequence in slot 0 advances no time"), std::string::npos) << log;
    EXPECT_EQ(p.seq.status(slot), mt::audio::SeqStatus::Finished);
    EXPECT_EQ(p.sink.with(0x91).size(), p.sink.with(0x81).size());  // every note released
    EXPECT_LE(p.sink.msgs.size(), size_t(2 * XmiSequencer::kMaxEventsPerTick));

    // A looping restart runs into the same wall without another log line.
    testing::internal::CaptureStderr();
    p.seq.start(slot);
    p.run(1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// With no tempo or time-signature event, 241 services pass tick 240: four 60-tick beats, one whole
// measure, and beat count 0. Sixty more services bring beat 1.
TEST(XmiSequencer, BeatsAndMeasuresFollowTheTimeSignature) {
    Player p;
    fx::XmiEvents ev;
    ev.wait(1000).end();
    const int slot = p.play(ev);
    p.run(241);  // a 4/4 beat at 120 per minute is 60 ticks
    EXPECT_EQ(p.seq.measureCount(slot), 1);
    EXPECT_EQ(p.seq.beatCount(slot), 0);
    p.run(60);
    EXPECT_EQ(p.seq.beatCount(slot), 1);
}

// Meta 0x58 sets beatsPerMeasure from its first byte, or 0 when there is none. It sets tickLength
// from the second byte: 33333 for 0 or a missing byte, 66666 for 1, 266666 for 3. For 17 and 40
// the expected values are 133333 shifted left by 15 and by 16, kept to 32 bits.
TEST(XmiSequencer, TimeSignatureSetsBeatsAndTickLength) {
    struct Case {
        std::vector<uint8_t> data;
        int beats;
        uint32_t tickLength;
    };
    const Case cases[] = {
        {{6, 3, 24, 8}, 6, 266666},
        {{3, 1}, 3, 66666},
        {{2, 0}, 2, 33333},
        {{5}, 5, 33333},  // no denominator
        {{}, 0, 33333},
        {{4, 17}, 4, uint32_t(uint64_t(133333) << 15)},  // wraps in 32 bits
        {{4, 40}, 4, uint32_t(uint64_t(133333) << 16)},
    };
    for (const auto& c : cases) {
        Player p;
        fx::XmiEvents ev;
        ev.meta(0x58, c.data).wait(10).end();
        const int slot = p.play(ev);
        p.run(1);
        EXPECT_EQ(p.seq.seq(slot)->beatsPerMeasure, c.beats);
        EXPECT_EQ(p.seq.seq(slot)->tickLength, c.tickLength);
        p.run(20);  // counting beats with such lengths must stay well-defined
    }
}

// Tempo 250000 gives a beatLength of 4000000 and a beat every 30 ticks, so after 61 services the
// beats at 30 and 60 make 2. Controller 118 at tick 65 then zeroes both the beat and measure
// counts.
TEST(XmiSequencer, TempoMetaSetsTheBeatLengthAndController118ClearsCounts) {
    Player p;
    fx::XmiEvents ev;
    ev.tempo(250000).wait(65).controller(0, 118, 0).wait(100).end();  // a beat every 30 ticks
    const int slot = p.play(ev);
    p.run(61);
    EXPECT_EQ(p.seq.seq(slot)->beatLength, 4000000u);
    EXPECT_EQ(p.seq.beatCount(slot), 2);
    p.run(5);
    EXPECT_EQ(p.seq.beatCount(slot), 0);
    EXPECT_EQ(p.seq.measureCount(slot), 0);
}

// Releasing a playing slot only marks it. It stays Playing and counted until its five ticks end;
// then the slot is emptied and seq() returns null.
TEST(XmiSequencer, ReleaseWhilePlayingWaitsForTheEnd) {
    Player p;
    fx::XmiEvents ev;
    ev.wait(5).end();
    const int slot = p.play(ev);
    p.seq.releaseSequence(slot);
    EXPECT_EQ(p.seq.status(slot), mt::audio::SeqStatus::Playing);
    EXPECT_EQ(p.seq.registeredCount(), 1);
    p.run(10);
    EXPECT_EQ(p.seq.registeredCount(), 0);
    EXPECT_EQ(p.seq.seq(slot), nullptr);
}

}  // namespace
