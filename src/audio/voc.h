#pragma once
// Creative Voice Files, the format of the game's digital effects and voice
// clips. Little-endian: "Creative Voice File" + 0x1A, u16 offset of the first
// block at byte 20, then blocks of {u8 type, u24 payload size, payload} until
// a type-0 block.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "audio/pcm_sound.h"

namespace mt::audio {

// A repeat block can multiply a few bytes into gigabytes; decoding stops at
// this many samples (32 MiB, minutes of sound; the game's clips are seconds).
constexpr uint64_t kVocMaxSamples = uint64_t(1) << 24;

// Decodes one file image on the caller's thread. True when the sound holds
// at least one sample and a rate above 0; otherwise one warning says what is
// wrong with the file and where. `name` only labels log lines.
bool decodeVoc(const uint8_t* data, uint64_t length, PcmSound& sound, std::string_view name = "VOC data");

// decodeVoc into a new shared sound; null when nothing playable was decoded.
// Takes no audio lock.
std::shared_ptr<const PcmSound> loadVoc(std::span<const uint8_t> bytes, std::string_view name = "VOC data");

}  // namespace mt::audio
