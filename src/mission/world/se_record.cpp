/*
 * Decodes a soldier's ".se" archive entry into an SeRecord. readSeFile fetches the entry's bytes
 * and reports a missing, unreadable or short entry through SeFault. It passes the bytes to
 * decodeSeRecord, which reads every field in file order through a ByteReader into a local record.
 */
#include "mission/world/se_record.h"

#include <algorithm>
#include <vector>

#include "platform/base/byte_count.h"
#include "platform/files/byte_reader.h"
#include "platform/files/krlib.h"

namespace mt::game {

namespace {

// Reads N bytes and converts each to T, one element per byte.
template <class T, size_t N>
void field(ByteReader& r, std::array<T, N>& out) {
    const auto b = r.bytes(N);
    std::transform(b.begin(), b.end(), out.begin(), [](uint8_t v) { return T(v); });
}

}  // namespace

bool decodeSeRecord(std::span<const uint8_t> bytes, SeRecord& out, std::string_view name) {
    if (bytes.size() < SeRecord::kSize) return false;
    // Only the first kSize bytes reach the reader, so extra bytes never cause a failure.
    ByteReader r(bytes.first(SeRecord::kSize), name);
    SeRecord s;
    field(r, s.firstName);
    field(r, s.lastName);
    field(r, s.leaderName);
    field(r, s.bioText);
    field(r, s.bioNumbers);
    s.bioTable = r.u8();
    s.rankLine = r.u8();
    s.shownNumber = r.u8();
    s.byte96 = r.u8();
    s.rank = r.u8();
    s.tableIndex = r.u8();
    field(r, s.weapons);
    field(r, s.items);
    s.byte115 = r.u8();
    Status& st = s.status;
    field(r, st.personnel);
    st.wounds = r.u16();
    st.wounds2 = r.u16();
    st.lightWounds = r.u8();
    st.heavyWounds = r.u8();
    st.bleeding = r.u8();
    st.health21 = r.u8();
    st.bleedOut = r.i16();
    st.load = r.i16();
    st.classWord = r.i16();
    // `out` is written once, after every field has been read.
    out = s;
    return true;
}

bool readSeFile(const std::string& name, SeRecord& out, SeFault& fault) {
    fault = {};
    std::vector<uint8_t> bytes;
    const EntryRead r = resources().fetch(name, bytes);
    // A missing entry leaves fault empty; callers rely on the empty text to tell missing from
    // damaged.
    if (!r.found()) return false;
    if (!r.read) {
        fault = {r.damaged(name), true, r.why};
        return false;
    }
    if (decodeSeRecord(bytes, out, name)) return true;
    // A short entry: the text gives its byte count against kSize, archiveTold follows the entry's
    // cut flag, and archiveWhy stays empty.
    fault = {r.damaged(name, byteCount(bytes.size()) + ", not " + std::to_string(SeRecord::kSize)), r.cut, {}};
    return false;
}

}  // namespace mt::game
