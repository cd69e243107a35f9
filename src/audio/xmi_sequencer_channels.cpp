// Controllers of the original driver's XMIDI extensions, channel locking and
// the saving and restoring of a sequence's channel state.
#include "audio/xmi_sequencer.h"

namespace mt::audio {
namespace {

// Saved values of 255 mean "never set"; the original's test treats them as off.
bool isOn(uint8_t saved) { return saved != 255 && saved > 63; }

// Rows of the saved-controller tables that cleanup and restoreState test by position; a saved 255
// means never set.
enum : int { kVolume = 0, kSustain = 4, kLock = 6, kLockProtect = 7, kVoiceProtect = 8 };

}  // namespace

// A pending index from controller 115 swaps the value for s.indirect[index], or 0 past its end,
// and is cleared at once, so only the next controller is affected: 115 with 3, then 7 with 90,
// sets volume from s.indirect[3].
void XmiSequencer::controller(Seq& s, int slot, int channel, int number, int value) {
    uint8_t& indirect = s.pendingIndirect[size_t(channel)];
    if (indirect != 255) {
        const size_t index = indirect;
        indirect = 255;
        value = index < s.indirect.size() ? s.indirect[index] : 0;
    }
    applyController(s, slot, channel, number, value);
}

void XmiSequencer::applyController(Seq& s, int slot, int channel, int number, int value) {
    const size_t ch = size_t(channel);
    const uint8_t v = uint8_t(value);
    const int saved = savedSlot(number);
    // s.saved keeps the unscaled volume, so a replay through restoreState scales it once, not
    // twice.
    const uint8_t sent = (number == 7 && s.volume != 100) ? scaledVolume(v, s.volume) : v;
    if (saved >= 0) {
        s.saved[size_t(saved)][ch] = v;
        channels_[ch].ctrl[size_t(saved)] = sent;
    }
    switch (number) {
        case 110:
            // Lock off: pending notes are silenced, the 1-based physical channel it held is
            // released and the channel maps to itself again.
            if (v < 64) {
                flushChannelNotes(channel);
                releaseChannel(s.channelMap[ch] + 1);
                s.channelMap[ch] = uint8_t(channel);
            } else {
                const int locked = lockChannel();
                s.channelMap[ch] = uint8_t(locked ? locked - 1 : channel);
            }
            return;
        case 111:
            // Bit 0x40 protects the channel: lockChannel takes it only when its first pass finds
            // nothing.
            if (v >= 64)
                channels_[ch].lock |= 0x40;
            else
                channels_[ch].lock &= uint8_t(~0x40);
            return;
        case 115: s.pendingIndirect[ch] = v; return;
        // Takes the first free level (count 0xFFFF); with every level in use the loop start is
        // dropped.
        case 116:
            for (Loop& l : s.loops)
                if (l.count == 0xFFFF) {
                    l.count = v;
                    l.start = s.position;
                    break;
                }
            return;
        case 117:
            if (v < 64) return;
            // Innermost level first. Count 1 frees it and play goes on; otherwise the count drops
            // and play jumps back, so count 3 plays the body three times and 0 repeats it without
            // end.
            for (int i = kLoopLevels - 1; i >= 0; --i) {
                Loop& l = s.loops[size_t(i)];
                if (l.count == 0xFFFF) continue;
                if (l.count == 1) {
                    l.count = 0xFFFF;
                } else {
                    if (l.count > 0) --l.count;
                    s.position = l.start;  // the caller steps past the loop-start event
                }
                break;
            }
            return;
        case 118:
            s.beatCount = s.measureCount = 0;
            s.beatAccum = s.tickLength;
            return;
        case 119:
            s.callbackValue = v;
            if (callback_) callback_(slot, v);
            return;
        // send drops the message while the channel is locked and remaps the channel.
        default: send(s, uint8_t(0xB0 | channel), uint8_t(number), sent); return;
    }
}

// Scans channels 8 down to 1, skipping locked ones (0x80) and, on the first pass only, protected
// ones (0x40); the fewest sounding notes wins, ties going to the higher channel. With 2 notes on 8
// and none on 5, it takes 5 and returns 6; 0 means none.
int XmiSequencer::lockChannel() {
    int best = -1;
    for (int pass = 0; pass < 2 && best < 0; ++pass)
        for (int ch = 8; ch >= 1; --ch) {
            const uint8_t lock = channels_[size_t(ch)].lock;
            if ((lock & 0x80) || (pass == 0 && (lock & 0x40))) continue;
            if (best < 0 || channels_[size_t(ch)].notes < channels_[size_t(best)].notes) best = ch;
        }
    if (best < 0) return 0;
    // Straight to the sink on the physical channel, as no sequence's map applies here.
    sink_.midiMessage(uint8_t(0xB0 | best), 64, 0);
    flushChannelNotes(best);
    channels_[size_t(best)].lock |= 0x80;
    channels_[size_t(best)].notes = 0;
    return best + 1;
}

// Undoes lockChannel for a 1-based channel, if locked: sustain and all notes off, then the stored
// controllers, program and bend replayed, each skipped while 255.
void XmiSequencer::releaseChannel(int channel) {
    if (channel < 1 || channel > 16) return;
    const int c = channel - 1;
    Channel& ch = channels_[size_t(c)];
    if (!(ch.lock & 0x80)) return;
    ch.lock &= uint8_t(~0x80);
    ch.notes = 0;
    sink_.midiMessage(uint8_t(0xB0 | c), 64, 0);
    sink_.midiMessage(uint8_t(0xB0 | c), 123, 0);
    for (int i = 0; i < kSavedCtrls; ++i)
        if (ch.ctrl[size_t(i)] != 255)
            sink_.midiMessage(uint8_t(0xB0 | c), kSavedCtrlNum[size_t(i)], ch.ctrl[size_t(i)]);
    if (ch.program != 255) sink_.midiMessage(uint8_t(0xC0 | c), ch.program, 0);
    if (ch.bendLow != 255 && ch.bendHigh != 255) sink_.midiMessage(uint8_t(0xE0 | c), ch.bendLow, ch.bendHigh);
}

// For each channel this sequence turned on (saved value above 63), undoes what would outlast it:
// sustain, lock, protection and controller 112.
void XmiSequencer::cleanup(Seq& s) {
    for (int c = 0; c < 16; ++c) {
        const size_t ch = size_t(c);
        if (isOn(s.saved[kSustain][ch])) {
            channels_[ch].ctrl[kSustain] = 0;
            sink_.midiMessage(uint8_t(0xB0 | c), 64, 0);
        }
        if (isOn(s.saved[kLock][ch])) {
            flushChannelNotes(c);
            releaseChannel(s.channelMap[ch] + 1);
            s.channelMap[ch] = uint8_t(c);
        }
        if (isOn(s.saved[kLockProtect][ch])) channels_[ch].lock &= uint8_t(~0x40);
        if (isOn(s.saved[kVoiceProtect][ch])) sink_.midiMessage(uint8_t(0xB0 | c), 112, 0);
    }
}

void XmiSequencer::flushChannelNotes(int channel) {
    for (Seq& s : seqs_) {
        // Every registered sequence is scanned, since any of them may hold notes on this channel.
        if (!s.registered || s.pendingCount == 0) continue;
        for (PendingNote& n : s.notes)
            if (n.channel == channel) noteOff(s, n);
    }
}

// Channels are locked first so the replayed controllers, bends and programs reach the new mapping;
// the replay skips the lock row, which the first loop has already handled.
void XmiSequencer::restoreState(Seq& s, int slot) {
    for (int c = 0; c < 16; ++c)
        if (isOn(s.saved[kLock][size_t(c)])) {
            const int locked = lockChannel();
            s.channelMap[size_t(c)] = uint8_t(locked ? locked - 1 : c);
        }
    for (int c = 0; c < 16; ++c)
        for (int i = 0; i < kSavedCtrls; ++i) {
            const uint8_t v = s.saved[size_t(i)][size_t(c)];
            if (i != kLock && v != 255) applyController(s, slot, c, kSavedCtrlNum[size_t(i)], v);
        }
    for (int c = 0; c < 16; ++c) {
        const size_t ch = size_t(c);
        if (s.savedBendLow[ch] != 255 && s.savedBendHigh[ch] != 255)
            send(s, uint8_t(0xE0 | c), s.savedBendLow[ch], s.savedBendHigh[ch]);
        if (s.savedProgram[ch] != 255) send(s, uint8_t(0xC0 | c), s.savedProgram[ch], 0);
    }
}

void XmiSequencer::branchIndex(int slot, int id) {
    Seq* s = live(slot);
    if (!s) return;
    for (const auto& b : s->sequence.branches) {
        if (b.id != id) continue;
        s->position = b.offset;
        s->interval = 0;
        flushNotes(*s);
        s->loops.fill(Loop{});
        return;
    }
}

// The unscaled saved value, 255 when never set, or -1 for a missing slot, bad channel or unsaved
// controller.
int XmiSequencer::controllerValue(int slot, int channel, int controller) const {
    const Seq* s = live(slot);
    if (!s || channel < 0 || channel > 15) return -1;
    if (controller == 119) return s->callbackValue;
    const int i = savedSlot(controller);
    return i < 0 ? -1 : s->saved[size_t(i)][size_t(channel)];
}

int XmiSequencer::channelNotes(int slot, int channel) const {
    const Seq* s = live(slot);
    if (!s) return 0;
    int count = 0;
    for (const PendingNote& n : s->notes) count += n.channel != 255 && n.channel == channel;
    return count;
}

void XmiSequencer::setControllerValue(int slot, int channel, int controller, int value) {
    Seq* s = live(slot);
    if (!s || channel < 0 || channel > 15) return;
    this->controller(*s, slot, channel, controller, value);
}

// Both numbers are 1-based; the MIDI channel is masked, so 10 maps to 9 and 0 wraps to 15.
void XmiSequencer::mapSequenceChannel(int slot, int seqChannel, int midiChannel) {
    Seq* s = live(slot);
    if (!s || seqChannel < 1 || seqChannel > 16) return;
    s->channelMap[size_t(seqChannel - 1)] = uint8_t((midiChannel - 1) & 15);
}

int XmiSequencer::trueSequenceChannel(int slot, int seqChannel) const {
    const Seq* s = live(slot);
    if (!s || seqChannel < 1 || seqChannel > 16) return 0;
    return s->channelMap[size_t(seqChannel - 1)] + 1;
}

// Grows the table with zeros up to index+1; indexes never written read 0.
void XmiSequencer::setIndirectController(int slot, int index, uint8_t value) {
    Seq* s = live(slot);
    if (!s || index < 0 || index > 255) return;
    if (s->indirect.size() <= size_t(index)) s->indirect.resize(size_t(index) + 1, 0);
    s->indirect[size_t(index)] = value;
}

}  // namespace mt::audio
