#pragma once
// A soldier's ".se" file into its 144-byte record. The mission's own
// soldier loader and the campaign's roster both read soldier files; this is
// the one decoder they share.
#include <cstdint>
#include <span>
#include <string_view>

#include "mission/world/records.h"

namespace mt::game {

// The record from the first SeRecord::kSize bytes of `bytes` (any further
// bytes are ignored); false, with `out` unchanged, when the file is shorter.
bool decodeSeRecord(std::span<const uint8_t> bytes, SeRecord& out, std::string_view name = "soldier file");

}  // namespace mt::game
