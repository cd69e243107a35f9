/*
 * Decodes a Creative Voice File image into 16-bit PCM held in a PcmSound. decodeVoc checks the
 * 26-byte header and the first-block offset, then VocDecoder::walk steps through the blocks and
 * hands each payload to block, which dispatches by type. The first audio or silence block fixes
 * the sound's rate and channel count. Later blocks append samples, zeros or repeated tails, and
 * each of these goes through room, which sets stopped_ at the sample cap and so halts the walk.
 * Header problems raise ReadError, which decodeVoc turns into one warning and false.
 */
#include "audio/voc.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/byte_count.h"
#include "platform/base/log.h"
#include "platform/files/byte_reader.h"

namespace mt::audio {

namespace {

constexpr char kMagic[] = "Creative Voice File\x1A";
// Only the first 20 bytes are compared, so the string's terminating null is not part of the check.
constexpr size_t kMagicSize = 20;
// The header is the 20-byte magic, the u16 first-block offset at byte 20, and more bytes up to 26;
// the first block must start at or after this size.
constexpr size_t kHeaderSize = 26;

class VocDecoder {
   public:
    VocDecoder(PcmSound& sound, std::string_view name) : sound_(sound), name_(name) {}

    // Walks the blocks from `first` until a type-0 block, the end of the
    // file or the sample cap.
    void walk(const ByteReader& file, uint64_t first) {
        uint64_t pos = first;
        while (!stopped_ && file.has(pos, 1)) {
            // The terminator is a lone type byte: real files end with it.
            const uint8_t type = file.u8At(pos);
            if (type == 0) return;
            if (!file.has(pos, 4)) break;
            // The u32 at pos holds the type in its low byte and the 24-bit payload size above it,
            // so shifting right by 8 gives the size. For example, bytes 01 10 00 00 read as
            // 0x00001001, and the size is 0x10, which is 16.
            const uint32_t declared = file.u32At(pos) >> 8;
            const uint64_t start = pos + 4;
            uint64_t size = declared;
            // A payload that runs past the end is clamped to what remains and still decoded; pos
            // then lands on the file end, which ends the loop.
            if (!file.has(start, size)) {
                size = file.size() - start;
                logWarn("VOC: %s: file ends inside a type-%d block at offset %llu (%u of %s), decoded up to there",
                        name_.c_str(), type, static_cast<unsigned long long>(pos), unsigned(size),
                        byteCount(declared).c_str());
            }
            block(type, file.sub(start, size));
            pos = start + size;
        }
        // This is reached when fewer than 4 bytes were left for a block header; a stop at the
        // sample cap skips this warning.
        if (!stopped_ && pos < file.size())
            logWarn("VOC: %s: file ends inside a block header at offset %llu", name_.c_str(),
                    static_cast<unsigned long long>(pos));
    }

    // Becomes true once any audio or silence block has set the sound's format.
    bool accepted() const { return anyAudio_; }

   private:
    void block(uint8_t type, const ByteReader& p) {
        switch (type) {
            case 1: soundData(p); break;
            case 2: soundContinue(p); break;
            case 3: silence(p); break;
            case 6: repeatStart(p); break;
            case 7: repeatEnd(); break;
            case 8: extended(p); break;
            case 9: newSoundData(p); break;
            default: break;  // 4 marker, 5 text, 10 and up: nothing to play
        }
    }

    void soundData(const ByteReader& p) {
        if (p.size() < 2) return;
        const uint8_t timeConstant = p.u8At(0), pack = p.u8At(1);
        double rate;
        int channels;
        bool usable;
        // A type-8 block that came before supplies rate, channels and usability for this type-1
        // block, and this block uses it up.
        if (ext_.pending) {
            rate = ext_.rate;
            channels = ext_.channels;
            usable = ext_.usable;  // its pack was logged when the type-8 block came
            ext_.pending = false;
        } else {
            // The rate is 1000000 / (256 - time constant); for example, a time constant of 156
            // gives 10000 Hz.
            rate = 1000000.0 / (256 - timeConstant);
            channels = 1;
            usable = pack == 0;
            if (!usable) logWarn("VOC: compressed data (pack %d) not supported", pack);
        }
        // Cleared before any check, so a rejected type-1 block also keeps the type-2 blocks after
        // it from continuing it.
        continuable_ = false;
        if (!usable || !accept(rate, channels)) return;
        bits_ = 8;
        continuable_ = true;
        append(p.bytesAt(2, p.size() - 2));
    }

    // Type 2 carries on in the format of the last accepted block, re-checking blockRate_ and
    // blockChannels_ through accept.
    void soundContinue(const ByteReader& p) {
        if (!continuable_) return;
        if (!accept(blockRate_, blockChannels_)) return;
        append(p.bytesAt(0, p.size()));
    }

    void silence(const ByteReader& p) {
        if (p.size() < 3) return;
        // The stored length is frames minus one, so a field of 999 gives 1000 frames; frames times
        // channels zero samples are appended.
        const uint64_t frames = uint64_t(p.u16At(0)) + 1;
        // Silence before any audio sets the format itself, mono at the block's time-constant rate,
        // without going through accept.
        if (!anyAudio_) {
            sound_.rate = 1000000.0 / (256 - p.u8At(2));
            sound_.channels = 1;
            anyAudio_ = true;
        }
        appendZeros(frames * uint64_t(sound_.channels));
    }

    void repeatStart(const ByteReader& p) {
        if (p.size() < 2) return;
        // repeatCount_ is -1 while no repeat is open; the start is remembered both as a sample
        // index and as a frame.
        repeatCount_ = p.u16At(0);
        repeatSample_ = sound_.samples.size();
        repeatFrame_ = sound_.frames();
    }

    void repeatEnd() {
        // A count of 0xFFFF marks an endless repeat, which becomes the sound's loop range instead
        // of copies. A count of 0, or a repeat end with no start (-1), adds nothing. Any other
        // count appends the tail that many more times, so the tail plays count + 1 times in all.
        if (repeatCount_ == 0xFFFF) {
            sound_.loopStart = repeatFrame_;
            sound_.loopEnd = sound_.frames();
        } else if (repeatCount_ > 0) {
            repeatTail(uint64_t(repeatCount_));
        }
        repeatCount_ = -1;
    }

    void extended(const ByteReader& p) {
        if (p.size() < 4) return;
        const uint16_t timeConstant = p.u16At(0);
        const uint8_t pack = p.u8At(2), mode = p.u8At(3);
        ext_.pending = true;
        ext_.channels = mode != 0 ? 2 : 1;
        // The extended rate is 256000000 / (65536 - time constant), divided by the channel count.
        // For example, a time constant of 40536 gives 10240 Hz in mono and 5120 Hz in stereo.
        ext_.rate = 256000000.0 / (65536 - timeConstant) / ext_.channels;
        ext_.usable = pack == 0;
        if (!ext_.usable) logWarn("VOC: compressed data (pack %d) not supported", pack);
    }

    void newSoundData(const ByteReader& p) {
        if (p.size() < 12) return;
        const double rate = p.u32At(0);
        const int bits = p.u8At(4);
        // A channel byte of 0 is taken as mono.
        const int channels = std::max(1, int(p.u8At(5)));
        const int codec = p.u16At(6);
        continuable_ = false;
        // Only codec 0 with 8 bits and codec 4 with 16 bits are decoded; append reads 16-bit data
        // as signed little-endian.
        if (!((codec == 0 && bits == 8) || (codec == 4 && bits == 16))) {
            logWarn("VOC: format %d/%d-bit not supported", codec, bits);
            return;
        }
        if (!accept(rate, channels)) return;
        bits_ = bits;
        continuable_ = true;
        append(p.bytesAt(12, p.size() - 12));
    }

    // The first audio block sets the sound's format; later ones must keep
    // its channel count. A rate change is only logged: the block plays at
    // the first rate, as in the original.
    bool accept(double rate, int channels) {
        // Stored before any check, so that type-2 blocks can re-check against this block's format.
        blockRate_ = rate;
        blockChannels_ = channels;
        if (!anyAudio_) {
            sound_.rate = rate;
            sound_.channels = channels;
            anyAudio_ = true;
            return true;
        }
        if (channels != sound_.channels) {
            logWarn("VOC: channel count changes between blocks, block skipped");
            continuable_ = false;
            return false;
        }
        if (rate != sound_.rate)
            logWarn("VOC: sample rate changes between blocks (%.0f -> %.0f Hz)", sound_.rate, rate);
        return true;
    }

    void append(std::span<const uint8_t> data) {
        auto& s = sound_.samples;
        // With 16-bit data, a trailing odd byte is dropped.
        const uint64_t count = bits_ == 16 ? data.size() / 2 : data.size();
        const size_t base = s.size();
        s.resize(base + room(count));
        const size_t added = s.size() - base;
        if (bits_ == 16)
            for (size_t i = 0; i < added; ++i) s[base + i] = int16_t(loadLE16(&data[2 * i]));
        else
            for (size_t i = 0; i < added; ++i) s[base + i] = int16_t((int(data[i]) - 128) * 256);
    }

    void appendZeros(uint64_t count) {
        auto& s = sound_.samples;
        s.resize(s.size() + room(count), 0);
    }

    // Appends the samples from the repeat start to the end `count` more times.
    void repeatTail(uint64_t count) {
        auto& s = sound_.samples;
        // from is clamped to the current size; a repeat start with nothing after it returns early
        // and appends nothing.
        const size_t from = size_t(std::min<uint64_t>(repeatSample_, s.size()));
        const size_t length = s.size() - from;
        if (length == 0) return;
        const size_t base = s.size();
        s.resize(base + room(uint64_t(length) * count));
        // The modulo wraps over the tail; for example, a 3-sample tail ABC with a count of 2
        // appends ABCABC. Reads stay below base.
        for (size_t i = base; i < s.size(); ++i) s[i] = s[from + (i - base) % length];
    }

    // How many of `wanted` samples still fit under the cap, in whole frames;
    // reaching the cap ends the decode.
    uint64_t room(uint64_t wanted) {
        // Measured against the samples already held. When the request is too large, the remainder
        // is rounded down to whole frames (5 left in stereo gives 4), and stopped_ ends the walk
        // after the current block.
        const uint64_t left = kVocMaxSamples - sound_.samples.size();
        if (wanted <= left) return wanted;
        logWarn("VOC: %s: decoded sound would exceed %llu samples, cut there", name_.c_str(),
                static_cast<unsigned long long>(kVocMaxSamples));
        stopped_ = true;
        const uint64_t ch = uint64_t(std::max(1, sound_.channels));
        return left - left % ch;
    }

    struct Extended {
        bool pending = false;
        double rate = 0;
        int channels = 1;
        bool usable = true;
    };

    PcmSound& sound_;
    std::string name_;
    bool anyAudio_ = false;
    bool stopped_ = false;
    double blockRate_ = 0;
    int blockChannels_ = 1;
    int bits_ = 8;
    bool continuable_ = false;
    Extended ext_;
    int repeatCount_ = -1;
    uint64_t repeatSample_ = 0, repeatFrame_ = 0;
};

}  // namespace

bool decodeVoc(const uint8_t* data, uint64_t length, PcmSound& sound, std::string_view name) {
    // The sound is reset before anything is read, so no earlier content remains in it.
    sound = PcmSound{};
    const ByteReader file(data, size_t(length), name);
    try {
        const ByteReader header = file.sub(0, kHeaderSize);
        if (std::memcmp(header.data(), kMagic, kMagicSize) != 0) file.error("not a Creative Voice File");
        const uint16_t first = header.u16At(20);
        // The first block must lie past the header, and its type byte must exist so that walk can
        // read it.
        if (first < kHeaderSize) file.error("the first block at offset %u lies inside the header", first);
        file.require(first, 1);  // the first block's type byte

        VocDecoder decoder(sound, name);
        decoder.walk(file, first);
        // A type-9 block can declare a rate of 0; the rate test refuses that, and it refuses a NaN
        // rate as well.
        if (!decoder.accepted() || !(sound.rate > 0) || sound.samples.empty()) file.error("holds no playable sound");
        return true;
    } catch (const ReadError& e) {
        logWarn("VOC: %s", e.what());
        return false;
    }
}

std::shared_ptr<const PcmSound> loadVoc(std::span<const uint8_t> bytes, std::string_view name) {
    auto sound = std::make_shared<PcmSound>();
    if (!decodeVoc(bytes.data(), bytes.size(), *sound, name)) return nullptr;
    return sound;
}

}  // namespace mt::audio
