/*
 * Parses an XMIDI IFF image into sequence records that point into the kept bytes. parse skips
 * leading FORM or CAT chunks until it meets one of type XMID, then reads either that lone FORM or
 * each XMID form inside the CAT. parseSequence reads a form's TIMB, RBRN and EVNT chunks. Damage
 * is clamped rather than refused, and note keeps only the first problem text. loadXmi then uses
 * parse's result, eventsCut and the sequences' event sizes to decide what to warn of and whether
 * to return the file.
 */
#include "audio/xmi_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/byte_count.h"
#include "platform/base/log.h"
#include "platform/files/byte_reader.h"
#include "platform/files/krlib.h"

namespace mt::audio {
namespace {

bool idIs(const ByteReader& r, uint64_t at, const char* id) {
    // has is checked first, so an id near the end compares false instead of reading past the data.
    return r.has(at, 4) && std::memcmp(r.bytesAt(at, 4).data(), id, 4) == 0;
}

bool isLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Position after a chunk of `size` data bytes whose header starts at `at`.
// Writers pad odd chunks to even length; the original skips the pad byte only
// when it is not the first letter of the next chunk id, so files written
// without padding still read.
uint64_t afterChunk(const ByteReader& r, uint64_t at, uint32_t size) {
    uint64_t next = at + 8 + size;
    // For example, a chunk of size 5 at offset 0 gives next = 13; the byte there is skipped unless
    // it is a letter.
    if ((size & 1) && r.has(next, 1) && !isLetter(r.u8At(next))) ++next;
    return next;
}

}  // namespace

bool XmiFile::parse(std::vector<uint8_t> bytes) {
    bytes_ = std::move(bytes);
    sequences_.clear();
    problem_.clear();
    eventsCut_ = false;
    const ByteReader r(bytes_.data(), bytes_.size(), "XMIDI");
    const uint64_t fileEnd = r.size();
    // A chunk header plus its type needs 12 bytes, so a file of 11 bytes or fewer fails.
    if (fileEnd <= 11) {
        note("file too short (" + byteCount(fileEnd) + ")");
        return false;
    }
    uint64_t pos = 0;
    while (r.has(pos, 12) && (idIs(r, pos, "FORM") || idIs(r, pos, "CAT "))) {
        const uint32_t size = r.u32beAt(pos + 4);
        // end is clamped to the file, so a chunk with an oversized length still parses up to the
        // file end once the damage is noted.
        const uint64_t end = std::min(fileEnd, pos + 8 + uint64_t(size));
        if (pos + 8 + uint64_t(size) > fileEnd)
            note("chunk at offset " + std::to_string(pos) + " runs past the end of the file (" + byteCount(fileEnd) +
                 ")");
        if (idIs(r, pos + 8, "XMID")) {
            if (idIs(r, pos, "FORM")) {
                parseSequence(pos, end);
            } else if (end - pos >= 24) {
                uint64_t sub = pos + 12;
                while (end - sub >= 12) {
                    const uint32_t subSize = r.u32beAt(sub + 4);
                    if (idIs(r, sub + 8, "XMID")) parseSequence(sub, std::min(end, sub + 8 + uint64_t(subSize)));
                    sub = afterChunk(r, sub, subSize);
                    // Because end - sub is unsigned, this break keeps the loop test from wrapping
                    // around when afterChunk steps past end.
                    if (sub >= end) break;
                }
            }
            // Only the first XMID container is read; any later chunks are ignored.
            break;
        }
        pos = afterChunk(r, pos, size);
    }
    if (sequences_.empty()) note("no \"XMID\" form");
    return !sequences_.empty();
}

void XmiFile::parseSequence(uint64_t start, uint64_t end) {
    // The record is added before any check, so a short form or one without events still counts
    // toward sequenceCount, with eventSize 0.
    Sequence& s = sequences_.emplace_back();
    if (end - start < 20) {
        note("sequence form too short at offset " + std::to_string(start));
        return;
    }
    // The reader ends at the form's end, so every has check below also keeps chunks inside the
    // form.
    const ByteReader r(bytes_.data(), size_t(end), "XMIDI");
    uint64_t p = start + 12;
    while (r.has(p, 8)) {
        const uint32_t size = r.u32beAt(p + 4);
        const uint64_t data = p + 8;
        if (idIs(r, p, "TIMB") && r.has(data, 2)) {
            const uint16_t count = r.u16At(data);
            // Each timbre is a patch byte followed by a bank byte; the count is cut to the entries
            // that fit.
            for (uint64_t i = 0, at = data + 2; i < count && r.has(at, 2); ++i, at += 2)
                s.timbres.push_back({r.u8At(at), r.u8At(at + 1)});
        } else if (idIs(r, p, "RBRN") && r.has(data, 2)) {
            const uint16_t count = r.u16At(data);
            for (uint64_t i = 0, at = data + 2; i < count && r.has(at, 6); ++i, at += 6)
                s.branches.push_back({r.u32At(at + 2), uint8_t(r.u16At(at))});
        } else if (idIs(r, p, "EVNT")) {
            s.eventOffset = data;
            // The size is cut to the form's end. A shortfall sets eventsCut_, and for the first
            // such sequence it overwrites problem_ even if an earlier note had set it.
            s.eventSize = std::min(uint64_t(size), end - data);
            if (s.eventSize < size) {
                char text[96];
                std::snprintf(text, sizeof text, "\"EVNT\" at offset %llu claims %s, only %llu present",
                              static_cast<unsigned long long>(p), byteCount(size).c_str(),
                              static_cast<unsigned long long>(s.eventSize));
                if (!eventsCut_) problem_ = text;
                eventsCut_ = true;
            }
            // Chunks after EVNT are not read.
            return;
        }
        // Inner chunks advance by their plain size, without the pad-byte rule of afterChunk.
        p = data + size;
    }
    note("sequence without \"EVNT\" in the form at offset " + std::to_string(start));
}

void XmiFile::note(std::string text) {
    if (problem_.empty()) problem_ = std::move(text);
}

const XmiFile::Sequence* XmiFile::sequence(int index) const {
    if (index < 0 || index >= sequenceCount()) return nullptr;
    return &sequences_[size_t(index)];
}

std::span<const uint8_t> XmiFile::events(const Sequence& s) const {
    if (!rangeInside(s.eventOffset, s.eventSize, bytes_.size())) return {};
    return {bytes_.data() + s.eventOffset, size_t(s.eventSize)};
}

std::shared_ptr<const XmiFile> loadXmi(std::span<const uint8_t> bytes, std::string_view name, const EntryRead& from) {
    auto file = std::make_shared<XmiFile>();
    // The name is cut to 200 characters for log lines.
    const std::string_view shown = name.substr(0, 200);
    const auto damaged = [&](const std::string& what) { logWarn("audio: %s", from.damaged(shown, what).c_str()); };
    // "WHAT (the first damage the parse met)".
    const auto withProblem = [&](const std::string& what) {
        return file->problem().empty() ? what : what + " (" + file->problem() + ")";
    };
    if (!file->parse(std::vector<uint8_t>(bytes.begin(), bytes.end()))) {
        damaged(withProblem("not XMIDI music"));
        return nullptr;
    }
    // Damage that leaves sequences behind is reported but not refused: the
    // original played whatever a file held (a cut event stream simply ends
    // early), and an original file with a generous chunk size must still play.
    if (file->eventsCut()) damaged(file->problem());
    bool playable = false;
    // The file is playable when any sequence has event bytes; a file with none is warned of but
    // still returned.
    for (int i = 0; i < file->sequenceCount(); ++i) playable = playable || file->sequence(i)->eventSize > 0;
    if (!playable) damaged(withProblem("no playable sequence"));
    return file;
}

}  // namespace mt::audio
