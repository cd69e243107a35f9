/*
 * Drives XmiSequencer through the test Player, which plays built event streams tick by tick and
 * records each MIDI message as {tick, status, data1, data2}. The tests cover sound effects locking
 * channels, and how locked channels are chosen, protected and restored. They also cover indirect
 * and callback controllers, stopping and resuming, the pending note table, branches and malformed
 * event data. trueSequenceChannel, lockChannel and releaseChannel count channels from 1, while the
 * event builders, lockFlags, channelNotes and the controller calls count from 0.
 */
#include <gtest/gtest.h>

#include "audio/xmi_sequencer.h"
#include "xmi_test_player.h"

namespace {

using mt::audio::XmiSequencer;
using xmitest::Msg;
using xmitest::Player;

// Music on MIDI channel 8: a short note every 10 ticks.
fx::XmiEvents musicOnChannel8() {
    fx::XmiEvents ev;
    ev.controller(8, 7, 100);
    for (int i = 0; i < 10; ++i) ev.note(8, 40 + i, 100, 2).wait(10);
    return ev.end();
}

TEST(XmiSequencerLocks, ALockSilencesOtherSequencesUntilReleased) {
    Player p;
    // The music starts first; channel 1 of the effect later locks a MIDI channel.
    const int music = p.play(musicOnChannel8());
    fx::XmiEvents sfx;
    // The effect waits 5 ticks, sets controller 110 to 127 on channel 1 and plays a note, then
    // sets 110 back to 0 at tick 25.
    sfx.wait(5).controller(1, 110, 127).note(1, 72, 110, 3).wait(20).controller(1, 110, 0).wait(50).end();
    const int effect = p.play(sfx);
    p.run(5);
    p.sink.msgs.clear();
    p.run(1);                                            // tick 5: the effect locks a channel
    EXPECT_EQ(p.seq.trueSequenceChannel(effect, 2), 9);  // its channel 1 now plays on MIDI channel 8 (1-based 9)
    // 0x80 in lockFlags is the bit that the later checks see cleared on release.
    EXPECT_EQ(p.seq.lockFlags(8) & 0x80, 0x80);
    EXPECT_EQ(p.sink.msgs.front(), (Msg{5, 0xB8, 64, 0}));  // sustain off on the locked channel
    // The effect's note comes out on the locked channel 8.
    EXPECT_EQ(p.sink.with(0x98), (std::vector<Msg>{{5, 0x98, 72, 110}}));
    p.run(19);  // ticks 6..24: the music's notes on channel 8 are not heard
    EXPECT_EQ(p.sink.with(0x98).size(), 1u);
    // The music holds no sounding notes on channel 8 while it is locked.
    EXPECT_EQ(p.seq.channelNotes(music, 8), 0);

    p.sink.msgs.clear();
    p.run(1);  // tick 25: the lock is released and channel 8's state restored
    EXPECT_EQ(p.seq.lockFlags(8) & 0x80, 0);
    // On release the channel's saved state is sent again in this order, all at tick 25, including
    // the music's volume of 100 from tick 0.
    const std::vector<Msg> restored{
        {25, 0xB8, 64, 0},   {25, 0xB8, 123, 0}, {25, 0xB8, 7, 100}, {25, 0xB8, 1, 0},   {25, 0xB8, 10, 64},
        {25, 0xB8, 11, 127}, {25, 0xB8, 64, 0},  {25, 0xB8, 114, 0}, {25, 0xB8, 110, 0}, {25, 0xB8, 111, 0},
        {25, 0xB8, 112, 0},  {25, 0xC8, 122, 0}, {25, 0xE8, 0, 64},
    };
    EXPECT_EQ(p.sink.msgs, restored);
    EXPECT_EQ(p.seq.trueSequenceChannel(effect, 2), 2);
    p.run(10);
    EXPECT_EQ(p.sink.with(0x98).size(), 1u);  // the music is heard again
}

TEST(XmiSequencerLocks, LockAvoidsProtectedAndBusyChannelsAndIsFreedAtTheEnd) {
    Player p;
    fx::XmiEvents music;
    // Controller 111 at 127 marks channel 8 protected, and a 100-tick note keeps channel 7 busy.
    music.controller(8, 111, 127).note(7, 60, 100, 100).wait(50).end();
    p.play(music);
    p.run(1);
    fx::XmiEvents sfx;
    sfx.controller(2, 110, 127).note(2, 72, 110, 3).wait(5).end();
    const int effect = p.play(sfx);
    p.run(1);
    // Channel 8 is protected and 7 has a sounding note: the lock goes to 6.
    EXPECT_EQ(p.seq.trueSequenceChannel(effect, 3), 7);
    EXPECT_EQ(p.seq.lockFlags(6) & 0x80, 0x80);
    p.run(10);  // the effect ends: its cleanup releases the lock
    EXPECT_EQ(p.seq.status(effect), mt::audio::SeqStatus::Finished);
    EXPECT_EQ(p.seq.lockFlags(6) & 0x80, 0);
    // After release the effect's channel 2 maps back to itself, 3 when counted from 1.
    EXPECT_EQ(p.seq.trueSequenceChannel(effect, 3), 3);
}

TEST(XmiSequencerLocks, LockChannelTakesProtectedChannelsLastAndGivesUp) {
    Player p;
    fx::XmiEvents ev;
    ev.wait(1).end();
    const int slot = p.play(ev);
    // Channels 1 to 8 counted from 0 are marked protected; lockChannel counts these as 2 to 9.
    for (int ch = 1; ch <= 8; ++ch) p.seq.setControllerValue(slot, ch, 111, 127);
    EXPECT_EQ(p.seq.lockChannel(), 9);  // all protected: the highest unlocked one
    // Seven more locks succeed, eight in all, and the ninth returns 0 because none is left.
    for (int i = 0; i < 7; ++i) EXPECT_GT(p.seq.lockChannel(), 0);
    EXPECT_EQ(p.seq.lockChannel(), 0);
    p.seq.releaseChannel(9);
    // Releasing clears the lock bit and leaves only 0x40 set.
    EXPECT_EQ(p.seq.lockFlags(8), 0x40);
}

TEST(XmiSequencerControllers, IndirectPrefixTakesTheValueFromTheTable) {
    // With a six-entry table, index 5 holds 77; with five entries, index 5 is past the end and
    // reads as 0.
    for (auto [tableSize, expected] : {std::pair{size_t(6), 77}, {size_t(5), 0}}) {
        Player p;
        fx::XmiEvents ev;
        // Controller 115 with value 5 makes only the next controller take its value from table
        // entry 5; the one after sends its own 90.
        ev.controller(3, 115, 5).controller(3, 7, 100).controller(3, 7, 90).wait(1).end();
        std::vector<uint8_t> table(tableSize, 1);
        if (tableSize > 5) table[5] = 77;
        const int slot = p.play(ev, table);
        p.run(1);
        EXPECT_EQ(p.sink.with(0xB3), (std::vector<Msg>{{0, 0xB3, 7, uint8_t(expected)}, {0, 0xB3, 7, 90}}))
            << tableSize;
        // The stored value is the last one sent.
        EXPECT_EQ(p.seq.controllerValue(slot, 3, 7), 90);
    }
    Player p;
    fx::XmiEvents ev;
    ev.wait(1).end();
    const int slot = p.play(ev);
    // Index 200 lies past the empty table, which grows to hold it.
    p.seq.setIndirectController(slot, 200, 55);  // grows the empty table
    p.seq.setControllerValue(slot, 4, 115, 200);
    p.seq.setControllerValue(slot, 4, 10, 0);
    // The value 0 is replaced by entry 200's 55.
    EXPECT_EQ(p.sink.msgs.back(), (Msg{0, 0xB4, 10, 55}));
}

TEST(XmiSequencerControllers, CallbackControllerRunsTheCallback) {
    Player p;
    std::vector<std::pair<int, int>> calls;
    // The callback receives the slot and the value given to controller 119.
    p.seq.setCallback([&](int slot, int value) {
        calls.emplace_back(slot, value);
        p.seq.stop(slot);  // a callback may stop its own sequence
    });
    fx::XmiEvents ev;
    ev.wait(3).controller(2, 119, 42).note(2, 60, 100, 1).wait(3).end();
    const int slot = p.play(ev);
    p.run(10);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{slot, 42}}));
    EXPECT_EQ(p.seq.controllerValue(slot, 2, 119), 42);
    EXPECT_EQ(p.seq.status(slot), mt::audio::SeqStatus::Stopped);
    EXPECT_TRUE(p.sink.with(0x92).empty());  // stopped before the note
    EXPECT_EQ(p.seq.controllerValue(slot, 2, 99), -1);
    EXPECT_EQ(p.seq.controllerValue(slot, 2, 64), 255);  // never set
}

TEST(XmiSequencerState, StopAndResumeRestoresTheChannelsAndGoesOn) {
    Player p;
    fx::XmiEvents ev;
    ev.controller(2, 7, 90).program(2, 10).bend(2, 0, 70).controller(2, 64, 127).note(2, 60, 100, 30).wait(10);
    ev.note(2, 62, 100, 5).wait(10).end();
    const int slot = p.play(ev);
    p.run(5);
    p.sink.msgs.clear();
    // Stopping at tick 4 while the note is still held.
    p.seq.stop(slot);
    // The held note is released and the sustain pedal lifted.
    EXPECT_EQ(p.sink.msgs, (std::vector<Msg>{{4, 0x82, 60, 0}, {4, 0xB2, 64, 0}}));
    EXPECT_EQ(p.seq.status(slot), mt::audio::SeqStatus::Stopped);
    p.run(20);
    p.sink.msgs.clear();
    p.seq.resume(slot);
    // Resume resends the saved volume, sustain, pitch bend and program, in that order, at tick 24.
    EXPECT_EQ(p.sink.msgs,
              (std::vector<Msg>{{24, 0xB2, 7, 90}, {24, 0xB2, 64, 127}, {24, 0xE2, 0, 70}, {24, 0xC2, 10, 0}}));
    p.run(10);  // five ticks were left of the interval
    // Five ticks of the wait were left at tick 4; after the resume at tick 24, the next note lands
    // at tick 30.
    EXPECT_EQ(p.sink.with(0x92), (std::vector<Msg>{{30, 0x92, 62, 100}}));
}

TEST(XmiSequencerState, ResumeRelocksItsChannel) {
    Player p;
    fx::XmiEvents ev;
    ev.controller(1, 110, 127).wait(50).end();
    const int slot = p.play(ev);
    p.run(2);
    // The sequence's channel 1 has locked MIDI channel 8, 9 when counted from 1.
    EXPECT_EQ(p.seq.trueSequenceChannel(slot, 2), 9);
    p.seq.stop(slot);
    // Stopping releases the lock, and resuming takes it again on the same channel.
    EXPECT_EQ(p.seq.lockFlags(8) & 0x80, 0);
    p.seq.resume(slot);
    EXPECT_EQ(p.seq.lockFlags(8) & 0x80, 0x80);
    EXPECT_EQ(p.seq.trueSequenceChannel(slot, 2), 9);
    EXPECT_EQ(p.seq.status(slot), mt::audio::SeqStatus::Playing);
}

TEST(XmiSequencerState, ResumeNeedsAStartedStoppedSequence) {
    Player p;
    fx::XmiEvents ev;
    ev.wait(1).end();
    // Registered but never started.
    const int slot = p.seq.registerSequence(Player::file(ev), 0);
    p.seq.resume(slot);
    EXPECT_EQ(p.seq.status(slot), mt::audio::SeqStatus::Stopped);
}

TEST(XmiSequencerNotes, AFullPendingTableReleasesTheNoteItReplaces) {
    Player p;
    fx::XmiEvents ev;
    // 33 held notes against room for 32 pending ones: the last pushes out the oldest, note 30,
    // which is released at once.
    for (int i = 0; i < 33; ++i) ev.note(1, 30 + i, 100, 100);
    ev.wait(200).end();
    const int slot = p.play(ev);
    p.run(1);
    EXPECT_EQ(p.sink.with(0x81), (std::vector<Msg>{{0, 0x81, 30, 0}}));
    EXPECT_EQ(p.seq.channelNotes(slot, 1), 32);
    p.run(200);
    // All 33 notes get their note-offs, the early one included.
    EXPECT_EQ(p.sink.with(0x81).size(), 33u);
}

TEST(XmiSequencerNotes, BranchJumpsAndReleasesNotes) {
    Player p;
    fx::XmiEvents ev;
    ev.note(1, 60, 100, 50).wait(100);
    // The branch target is the event offset just after the first note and its wait.
    const uint32_t target = ev.offset();
    ev.note(1, 64, 100, 1).wait(1).end();
    auto f = std::make_shared<mt::audio::XmiFile>();
    f->parse(fx::xmiFile({{ev.bytes(), {}, {{7, target}}, true}}));
    const int slot = p.seq.registerSequence(f, 0);
    p.seq.start(slot);
    p.run(3);
    // Jumping at tick 2 releases the held note 60 before going on.
    p.seq.branchIndex(slot, 7);
    EXPECT_EQ(p.sink.msgs.back(), (Msg{2, 0x81, 60, 0}));
    p.run(1);
    // The note at the target plays on the next tick.
    EXPECT_EQ(p.sink.msgs.back(), (Msg{3, 0x91, 64, 100}));
}

TEST(XmiSequencerNotes, MalformedNumbersAndLengthsStayInsideTheStream) {
    Player p;
    // A duration with five continuation bytes is cut at four; the fifth byte
    // then reads as an interval.
    fx::XmiEvents ev;
    ev.raw({0x91, 60, 100, 0xFF, 0xFF, 0xFF, 0xFF, 0x03}).note(1, 61, 100, 1).wait(1);
    ev.raw({0xF0, 0xFF, 0xFF, 0xFF, 0x7F});  // a system-exclusive length far past the end
    const int slot = p.play(ev);
    p.run(10);
    // Note 60's cut duration keeps it held until the oversized system-exclusive length ends the
    // stream at tick 4. Both notes are then released, 61 first.
    const std::vector<Msg> expected{{0, 0x91, 60, 100}, {3, 0x91, 61, 100}, {4, 0x81, 61, 0}, {4, 0x81, 60, 0}};
    EXPECT_EQ(p.sink.msgs, expected);
    EXPECT_EQ(p.seq.status(slot), mt::audio::SeqStatus::Finished);
}

}  // namespace
