// The event stream of a playing sequence: intervals, notes with their
// durations, channel messages and meta events.
#include "audio/xmi_sequencer.h"
#include "platform/base/log.h"

namespace mt::audio {

// Reads past the event data give 0, as in the original; the stream then ends
// at the next check of the position.
uint8_t XmiSequencer::byteAt(const Seq& s, uint64_t pos) const {
    const auto data = s.file->events(s.sequence);
    return pos < data.size() ? data[size_t(pos)] : 0;
}

// Variable-length number, capped at 4 bytes (28 bits) so a run of bytes with
// bit 7 set can neither overflow nor read on without end.
uint32_t XmiSequencer::varLen(const Seq& s, uint64_t pos, int& bytes) const {
    uint32_t value = 0;
    for (bytes = 1; bytes <= 4; ++bytes) {
        const uint8_t b = byteAt(s, pos + uint64_t(bytes) - 1);
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80)) break;
    }
    if (bytes > 4) bytes = 4;
    return value;
}

void XmiSequencer::send(Seq& s, uint8_t status, uint8_t d1, uint8_t d2) {
    const int ch = status & 15;
    if (channels_[size_t(ch)].lock & 0x80) return;
    sink_.midiMessage(uint8_t((status & 0xF0) | s.channelMap[size_t(ch)]), d1, d2);
}

void XmiSequencer::noteOff(Seq& s, PendingNote& n) {
    const uint8_t mapped = s.channelMap[size_t(n.channel & 15)];
    uint8_t& sounding = channels_[mapped].notes;
    if (sounding > 0) --sounding;
    sink_.midiMessage(uint8_t(0x80 | mapped), n.key, 0);
    n.channel = 255;
    if (s.pendingCount > 0) --s.pendingCount;
}

void XmiSequencer::flushNotes(Seq& s) {
    for (PendingNote& n : s.notes)
        if (n.channel != 255) noteOff(s, n);
    s.pendingCount = 0;
}

void XmiSequencer::finish(Seq& s, int slot) {
    // Notes still pending at the end would never get their note-off: the
    // service skips finished sequences and a restart forgets them, leaving
    // them keyed on the synthesiser for good.
    flushNotes(s);
    cleanup(s);
    s.status = SeqStatus::Finished;
    if (s.releaseWhenFinished) {
        clearSlot(slot);
        --registered_;
    }
}

void XmiSequencer::processEvents(Seq& s, int slot) {
    const uint64_t size = s.sequence.eventSize;
    for (int budget = kMaxEventsPerTick;; --budget) {
        if (s.position >= size) {
            finish(s, slot);
            return;
        }
        if (budget == 0) {
            // Loops or branches that advance no time: end the sequence (a
            // looping one restarts into the same wall at the next tick) so
            // the game hears silence instead of freezing.
            if (!s.stuckLogged) logWarn("audio: XMIDI sequence in slot %d advances no time; stopped", slot);
            s.stuckLogged = true;
            finish(s, slot);
            return;
        }
        const uint64_t pos = s.position;
        const uint8_t st = byteAt(s, pos);
        if (st < 0x80) {
            s.position = pos + 1;
            s.interval = st;
            return;
        }
        const int ch = st & 15;
        uint64_t len = 3;
        switch (st & 0xF0) {
            case 0x80:
            case 0x90: len = noteEvent(s, st); break;
            case 0xB0: controller(s, slot, ch, byteAt(s, pos + 1), byteAt(s, pos + 2)); break;
            case 0xC0: {
                const uint8_t p = byteAt(s, pos + 1);
                s.savedProgram[size_t(ch)] = p;
                channels_[size_t(ch)].program = p;
                send(s, st, p, 0);
                len = 2;
                break;
            }
            case 0xD0:
                send(s, st, byteAt(s, pos + 1), 0);
                len = 2;
                break;
            case 0xA0: send(s, st, byteAt(s, pos + 1), byteAt(s, pos + 2)); break;
            case 0xE0: {
                const uint8_t lo = byteAt(s, pos + 1), hi = byteAt(s, pos + 2);
                s.savedBendLow[size_t(ch)] = channels_[size_t(ch)].bendLow = lo;
                s.savedBendHigh[size_t(ch)] = channels_[size_t(ch)].bendHigh = hi;
                send(s, st, lo, hi);
                break;
            }
            default:
                if (st == 0xFF) {
                    len = metaEvent(s, slot);
                } else {
                    int n = 0;
                    const uint32_t skip = varLen(s, pos + 1, n);
                    len = 1 + uint64_t(n) + skip;
                }
                break;
        }
        if (!s.registered) return;  // released when it finished
        s.position += len;
        if (s.status != SeqStatus::Playing) return;
    }
}

uint64_t XmiSequencer::noteEvent(Seq& s, uint8_t status) {
    const uint64_t pos = s.position;
    const uint8_t key = byteAt(s, pos + 1), velocity = byteAt(s, pos + 2);
    int n = 0;
    const uint32_t duration = varLen(s, pos + 3, n);
    const uint64_t len = 3 + uint64_t(n);
    const int ch = status & 15;
    if (channels_[size_t(ch)].lock & 0x80) return len;
    PendingNote* slot = nullptr;
    for (PendingNote& p : s.notes)
        if (p.channel == 255) {
            slot = &p;
            break;
        }
    if (!slot) {
        // The table is full: the original reuses entry 0 and forgets its
        // note; send that note its note-off so it does not hang.
        slot = &s.notes[0];
        noteOff(s, *slot);
    }
    slot->channel = uint8_t(ch);
    slot->key = key;
    slot->ticksLeft = int(duration) - 1;
    ++s.pendingCount;
    const uint8_t mapped = s.channelMap[size_t(ch)];
    if (channels_[mapped].notes < 255) ++channels_[mapped].notes;
    sink_.midiMessage(uint8_t(0x90 | mapped), key, velocity);
    return len;
}

uint64_t XmiSequencer::metaEvent(Seq& s, int slot) {
    const uint64_t pos = s.position;
    const uint8_t type = byteAt(s, pos + 1);
    int n = 0;
    const uint32_t length = varLen(s, pos + 2, n);
    const uint64_t data = pos + 2 + uint64_t(n);
    const uint64_t end = s.sequence.eventSize;
    auto present = [&](uint32_t i) { return i < length && data + i < end; };
    auto at = [&](uint32_t i) { return present(i) ? byteAt(s, data + i) : uint8_t(0); };
    switch (type) {
        case 0x51: s.beatLength = ((uint32_t(at(0)) << 16) | (uint32_t(at(1)) << 8) | at(2)) * 16; break;
        case 0x58: {
            s.beatsPerMeasure = at(0);
            uint32_t tick = 33333;
            if (present(1)) {
                const uint32_t d = at(1);
                // Unsigned 32 bits: from a denominator of 2^17 on, the shift
                // passes bit 31 and wraps as the original's 32-bit shift does.
                if (d < 2)
                    tick = 133333u >> (2 - d);
                else if (d < 19)
                    tick = 133333u << (d - 2);
                else
                    tick = 133333u << 16;
            }
            s.tickLength = s.beatAccum = tick;
            break;
        }
        case 0x2F: finish(s, slot); break;
        default: break;
    }
    return 2 + uint64_t(n) + length;
}

}  // namespace mt::audio
