#pragma once
// A soldier's ".se" file into its 144-byte record. The mission's own
// soldier loader and the campaign's roster both read soldier files; this is
// the one decoder they share.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "mission/world/records.h"

namespace mt::game {

// The record from the first SeRecord::kSize bytes of `bytes` (any further
// bytes are ignored); false, with `out` unchanged, when the file is shorter.
bool decodeSeRecord(std::span<const uint8_t> bytes, SeRecord& out, std::string_view name = "soldier file");

// Why a soldier file gave no record.
struct SeFault {
    // "NAME in ARCHIVE is damaged", with ": N bytes, not 144" for a short
    // one; empty when no archive holds the file.
    std::string text;
    // The archive's own line has said what is wrong: an entry it could not
    // read, or one a cut left short.
    bool archiveTold = false;
    // What that line said of an entry the archive could not read ("unknown
    // method 9"); empty otherwise.
    std::string archiveWhy;
    // The whole account for a player who sees no log: "MORV04.SE in
    // LIB01.LIB is damaged: unknown method 9".
    std::string account() const { return archiveWhy.empty() ? text : text + ": " + archiveWhy; }
};

// The record of the archive entry `name`; false, with `out` unchanged and
// `fault` saying why, when it is missing, unreadable or short.
bool readSeFile(const std::string& name, SeRecord& out, SeFault& fault);

}  // namespace mt::game
