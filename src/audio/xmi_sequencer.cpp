/*
 * Runs up to kSlots registered XMIDI sequences against one MidiSink. registerSequence copies a
 * sequence record into a free slot and resets its state. start, stop, resume and releaseSequence
 * move the sequence between Stopped and Playing. service turns each playing sequence's tempo
 * percentage into whole ticks. Each tick advances the beat counter, ages pending notes and runs
 * processEvents when the interval runs out; after the ticks, tempo and volume ramp. init must run
 * first: it sends the default controllers and bends to MIDI channels 1 to 9, plus the programs
 * that are set.
 */
#include "audio/xmi_sequencer.h"

#include <algorithm>
#include <cstdlib>

namespace mt::audio {
namespace {

// The original compares the 32-bit beat accumulator with the beat length as
// two signed 16-bit halves, high halves first.
bool reaches(uint32_t acc, uint32_t length) {
    // For example, acc 0x00010000 against length 0x0000FFFF compares high halves 1 and 0, so the
    // result is true. A half of 0x8000 or more reads as negative and so compares as smaller.
    const int16_t ha = int16_t(acc >> 16), hb = int16_t(length >> 16);
    if (ha != hb) return ha > hb;
    return int16_t(acc & 0xFFFF) >= int16_t(length & 0xFFFF);
}

// Moves `value` n percent towards `target` without passing it.
int stepTowards(int value, int target, int n) {
    // The 64-bit sums keep value + n from overflowing an int.
    if (value < target) return int(std::min<int64_t>(int64_t(value) + n, target));
    return int(std::max<int64_t>(int64_t(value) - n, target));
}

int rampPeriod(int ms, int from, int to) {
    const int64_t diff = std::llabs(int64_t(to) - from);
    // ms is cut to 16 bits, and the result is tenths of a millisecond per 1% step, at least 1. For
    // example, 1000 ms from 100 to 50 gives 10000 / 50 = 200. Callers only call this when from and
    // to differ, so diff is never 0.
    return int(std::max<int64_t>(1, int64_t(uint16_t(ms)) * 10 / diff));
}

}  // namespace

XmiSequencer::Seq* XmiSequencer::live(int slot) {
    if (slot < 0 || slot >= kSlots || !seqs_[size_t(slot)].registered) return nullptr;
    return &seqs_[size_t(slot)];
}

const XmiSequencer::Seq* XmiSequencer::live(int slot) const {
    if (slot < 0 || slot >= kSlots || !seqs_[size_t(slot)].registered) return nullptr;
    return &seqs_[size_t(slot)];
}

// Returns the controller's index in kSavedCtrlNum, or -1 when it is not one of the saved
// controllers.
int XmiSequencer::savedSlot(int controller) {
    for (int i = 0; i < kSavedCtrls; ++i)
        if (kSavedCtrlNum[size_t(i)] == controller) return i;
    return -1;
}

void XmiSequencer::init() {
    // clearSlot drops each slot's file reference without sending any note-offs.
    for (int slot = 0; slot < kSlots; ++slot) clearSlot(slot);
    registered_ = 0;
    busy_ = false;
    channels_.fill(Channel{});
    for (int i = 0; i < kSavedCtrls; ++i)
        for (int ch = 1; ch <= 9; ++ch) {
            channels_[size_t(ch)].ctrl[size_t(i)] = kSavedCtrlDefault[size_t(i)];
            sink_.midiMessage(uint8_t(0xB0 | ch), kSavedCtrlNum[size_t(i)], kSavedCtrlDefault[size_t(i)]);
        }
    for (int ch = 1; ch <= 9; ++ch) {
        Channel& c = channels_[size_t(ch)];
        c.bendLow = 0;
        c.bendHigh = 64;
        // The pitch bend is centred: LSB 0, MSB 64.
        sink_.midiMessage(uint8_t(0xE0 | ch), 0, 64);
        if (kDefaultProgram[size_t(ch)] != 255) {
            c.program = kDefaultProgram[size_t(ch)];
            sink_.midiMessage(uint8_t(0xC0 | ch), c.program, 0);
        }
    }
}

void XmiSequencer::shutdown() {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!live(slot)) continue;
        stop(slot);
        // Since stop has just left the sequence Stopped, releaseSequence frees the slot at once.
        releaseSequence(slot);
    }
}

void XmiSequencer::clearSlot(int slot) { seqs_[size_t(slot)] = Seq{}; }

int XmiSequencer::registerSequence(std::shared_ptr<const XmiFile> file, int index, std::vector<uint8_t> indirect) {
    // registered_ counts occupied slots; a sequence with no event bytes is refused.
    if (!file || registered_ >= kSlots) return -1;
    const XmiFile::Sequence* info = file->sequence(index);
    if (!info || info->eventSize == 0) return -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (seqs_[size_t(slot)].registered) continue;
        // Clearing the slot also resets stuckLogged, so each registration logs a stuck sequence at
        // most once.
        clearSlot(slot);
        Seq& s = seqs_[size_t(slot)];
        s.file = std::move(file);
        // The record is copied, and the shared file keeps the event bytes alive.
        s.sequence = *info;
        s.indirect = std::move(indirect);
        s.registered = true;
        s.status = SeqStatus::Stopped;
        ++registered_;
        resetState(s);
        return slot;
    }
    return -1;
}

void XmiSequencer::resetState(Seq& s) {
    for (int c = 0; c < 16; ++c) s.channelMap[size_t(c)] = uint8_t(c);
    // 255 marks an entry with no saved value.
    s.savedProgram.fill(255);
    s.savedBendLow.fill(255);
    s.savedBendHigh.fill(255);
    s.pendingIndirect.fill(255);
    for (auto& row : s.saved) row.fill(255);
    s.notes.fill(PendingNote{});
    s.loops.fill(Loop{});
    s.interval = 0;
    s.pendingCount = 0;
    s.callbackValue = -1;
    s.volume = s.volumeTarget = 100;
    s.tempo = s.tempoTarget = 100;
    s.volumeAccum = s.volumePeriod = s.tempoAccum = s.tempoPeriod = 0;
    s.tickAccum = 0;
    s.beatCount = s.measureCount = 0;
    s.beatsPerMeasure = 4;
    // A tick of 133333 sixteenths of a microsecond is about 8333 µs, one 120 Hz tick; a beat of
    // 8000000 is 500 ms, about 60 ticks.
    s.tickLength = s.beatAccum = 133333;
    s.beatLength = 8000000;
}

void XmiSequencer::start(int slot) {
    Seq* s = live(slot);
    if (!s) return;
    // Restarting a playing sequence stops it first, so its pending notes are flushed.
    if (s->status == SeqStatus::Playing) stop(slot);
    resetState(*s);
    s->position = 0;
    s->status = SeqStatus::Playing;
    s->startedOnce = true;
}

void XmiSequencer::stop(int slot) {
    Seq* s = live(slot);
    if (!s || s->status != SeqStatus::Playing) return;
    flushNotes(*s);
    cleanup(*s);
    s->status = SeqStatus::Stopped;
}

void XmiSequencer::resume(int slot) {
    Seq* s = live(slot);
    // resume only continues a sequence that was started before; it restores the saved state
    // instead of resetting it.
    if (!s || s->status != SeqStatus::Stopped || !s->startedOnce) return;
    restoreState(*s, slot);
    s->status = SeqStatus::Playing;
}

void XmiSequencer::releaseSequence(int slot) {
    Seq* s = live(slot);
    if (!s) return;
    // A playing sequence is only flagged here, and its slot stays occupied.
    if (s->status == SeqStatus::Playing) {
        s->releaseWhenFinished = true;
        return;
    }
    clearSlot(slot);
    --registered_;
}

SeqStatus XmiSequencer::status(int slot) const {
    const Seq* s = live(slot);
    return s ? s->status : SeqStatus::Stopped;
}

const XmiFile::Sequence* XmiSequencer::sequenceInfo(int slot) const {
    const Seq* s = live(slot);
    return s ? &s->sequence : nullptr;
}

const XmiSequencer::Seq* XmiSequencer::seq(int slot) const { return live(slot); }

void XmiSequencer::service() {
    // busy_ keeps a nested call from servicing the same sequences twice.
    if (busy_) return;
    busy_ = true;
    int seen = 0;
    // seen ends the scan once every registered sequence has been visited.
    for (int slot = 0; slot < kSlots && seen < registered_; ++slot) {
        Seq& s = seqs_[size_t(slot)];
        if (!s.registered) continue;
        ++seen;
        if (s.status != SeqStatus::Playing) continue;
        // The tempo percentage accumulates, and each full 100 is one tick. For example, tempo 150
        // runs 1, 2, 1, 2 ticks on successive calls.
        int64_t acc = int64_t(s.tickAccum) + s.tempo;
        while (acc >= 100) {
            acc -= 100;
            s.tickAccum = int(acc);
            sequenceTick(s, slot);
            if (!s.registered || s.status != SeqStatus::Playing) break;
        }
        // A sequence that stopped, finished or was released during its ticks keeps its accumulator
        // and does not ramp.
        if (!s.registered || s.status != SeqStatus::Playing) continue;
        s.tickAccum = int(acc);
        if (s.tempo != s.tempoTarget) rampTempo(s);
        if (s.volume != s.volumeTarget) rampVolume(s);
    }
    busy_ = false;
}

void XmiSequencer::sequenceTick(Seq& s, int slot) {
    s.beatAccum += s.tickLength;
    // On reaching a beat, the length is subtracted and the remainder kept; at most one beat is
    // counted per tick.
    if (reaches(s.beatAccum, s.beatLength)) {
        s.beatAccum -= s.beatLength;
        if (++s.beatCount >= s.beatsPerMeasure) {
            ++s.measureCount;
            s.beatCount = 0;
        }
    }
    if (s.pendingCount > 0)
        for (PendingNote& n : s.notes)
            if (n.channel != 255 && --n.ticksLeft < 0) noteOff(s, n);
    // interval counts down the ticks to the next event; at 0 or below, events run in this tick.
    if (--s.interval <= 0) processEvents(s, slot);
}

uint8_t XmiSequencer::scaledVolume(int value, int percent) const {
    const int64_t product = int64_t(value) * percent;
    // For example, 100 at 150% clamps to 127, and 100 at 50% gives 50; negative results become 0.
    if (product >= 12700) return 127;
    return uint8_t(std::max<int64_t>(0, product / 100));
}

void XmiSequencer::applyVolume(Seq& s) {
    for (int c = 0; c < 16; ++c) {
        // saved[0] holds controller 7 for each channel; channels the sequence never set stay 255
        // and are skipped.
        const uint8_t v = s.saved[0][size_t(c)];
        if (v == 255) continue;
        const uint8_t scaled = scaledVolume(v, s.volume);
        channels_[size_t(c)].ctrl[0] = scaled;
        send(s, uint8_t(0xB0 | c), 7, scaled);
    }
}

void XmiSequencer::rampVolume(Seq& s) {
    s.volumeAccum += 83;  // tenths of a millisecond per tick
    const int period = std::max(1, s.volumePeriod);
    if (s.volumeAccum < period) return;
    // Each n is a 1% step. For example, with period 200, three ticks bring the accumulator to 249,
    // giving one step and keeping 49.
    const int n = s.volumeAccum / period;
    s.volumeAccum %= period;
    s.volume = stepTowards(s.volume, s.volumeTarget, n);
    applyVolume(s);
}

void XmiSequencer::rampTempo(Seq& s) {
    s.tempoAccum += 83;
    const int period = std::max(1, s.tempoPeriod);
    if (s.tempoAccum < period) return;
    const int n = s.tempoAccum / period;
    s.tempoAccum %= period;
    s.tempo = stepTowards(s.tempo, s.tempoTarget, n);
}

void XmiSequencer::setRelativeVolume(int slot, int percent, int ms) {
    Seq* s = live(slot);
    if (!s) return;
    s->volumeTarget = percent;
    // A time of 0 ms jumps at once and sends the volumes; a target equal to the current volume
    // starts no ramp.
    if (ms == 0) {
        s->volume = percent;
        applyVolume(*s);
    } else if (percent != s->volume) {
        s->volumePeriod = rampPeriod(ms, s->volume, percent);
        s->volumeAccum = 0;
    }
}

void XmiSequencer::setRelativeTempo(int slot, int percent, int ms) {
    Seq* s = live(slot);
    if (!s) return;
    s->tempoTarget = percent;
    // Tempo sends no message; it only scales how many ticks service runs.
    if (ms == 0) {
        s->tempo = percent;
    } else if (percent != s->tempo) {
        s->tempoPeriod = rampPeriod(ms, s->tempo, percent);
        s->tempoAccum = 0;
    }
}

int XmiSequencer::relativeVolume(int slot) const {
    const Seq* s = live(slot);
    return s ? s->volume : 0;
}

int XmiSequencer::relativeTempo(int slot) const {
    const Seq* s = live(slot);
    return s ? s->tempo : 0;
}

int XmiSequencer::beatCount(int slot) const {
    const Seq* s = live(slot);
    return s ? s->beatCount : 0;
}

int XmiSequencer::measureCount(int slot) const {
    const Seq* s = live(slot);
    return s ? s->measureCount : 0;
}

}  // namespace mt::audio
