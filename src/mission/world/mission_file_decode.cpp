/*
 * Decodes a mission's ".mci" and ".mtm" files with a ByteReader whose reads advance through the
 * bytes, so the order of reads in each decoder is the file's layout. decodeMciFile reads the
 * header in sequence, hands the fixed objective region to decodeMciObjective three times (the last
 * in its short form) and reads the team count at its own offset. decodeMtmFile cuts a ".mtm" file
 * into whole records for decodeMtmTeam. mtmShortFault and mciText turn decoded values into a
 * message or a string.
 */
#include "mission/world/mission_file_decode.h"

#include <algorithm>
#include <string>

#include "platform/base/byte_count.h"
#include "platform/files/byte_reader.h"

namespace mt::game {

namespace {

// Three i32 reads in x, y, z order, so each point takes 12 bytes of the file.
Vec3 point(ByteReader& r) {
    Vec3 v;
    v.x = r.i32();
    v.y = r.i32();
    v.z = r.i32();
    return v;
}

// A fixed text field as it stands: a text filling it has no NUL.
void text(ByteReader& r, std::array<char, kMciTextSize>& out) {
    const auto b = r.bytes(out.size());
    std::transform(b.begin(), b.end(), out.begin(), [](uint8_t v) { return char(v); });
}

// Raw bytes, copied without interpretation.
template <size_t N>
void block(ByteReader& r, std::array<uint8_t, N>& out) {
    const auto b = r.bytes(N);
    std::copy(b.begin(), b.end(), out.begin());
}

// The objective region is 372 - 118 = 254 bytes, which is 98 + 98 + 58, so the short third
// objective ends where the team count begins.
constexpr size_t kMciObjectivesAt = 118;
constexpr size_t kMciTeamCountAt = 372;

}  // namespace

MciFile decodeMciFile(std::span<const uint8_t> bytes, std::string_view name) {
    ByteReader r(bytes, name);
    // The whole 374 bytes are checked before any field is read.
    r.require(0, kMciFileSize);
    MciFile m;
    // Five words (10 bytes), two points (24) and two 40-byte blocks reach offset 114; the two
    // support craft words end at 118, where kMciObjectivesAt starts.
    m.startHour = r.i16();
    m.startMinute = r.i16();
    m.world = r.i16();
    m.insertionMethod = r.i16();
    m.extractionMethod = r.i16();
    m.insertionPoint = point(r);
    m.extractionPoint = point(r);
    block(r, m.block1);
    block(r, m.block2);
    m.supportCraft1 = r.i16();
    m.supportCraft2 = r.i16();
    const auto objectives = r.bytesAt(kMciObjectivesAt, kMciTeamCountAt - kMciObjectivesAt);
    decodeMciObjective(objectives, m.objectives[0], true, name);
    decodeMciObjective(objectives.subspan(kMciObjectiveSize), m.objectives[1], true, name);
    // The third block starts at 196 and only 58 bytes remain, so a full decode would require 98
    // and throw.
    decodeMciObjective(objectives.subspan(2 * kMciObjectiveSize), m.objectives[2], false, name);
    // Read unsigned and cast, so a stored value of 32768 or more becomes negative.
    m.teamCount = int16_t(r.u16At(kMciTeamCountAt));
    return m;
}

void decodeMciObjective(std::span<const uint8_t> bytes, MciObjective& out, bool full, std::string_view name) {
    ByteReader r(bytes, name);
    r.require(0, full ? kMciObjectiveSize : kMciLastObjectiveSize);
    MciObjective o;
    o.kind = r.i16();
    o.pos = point(r);
    o.targetTeam = r.i16();
    o.targetStructure = r.i16();
    text(r, o.text1);
    if (full) text(r, o.text2);
    // The caller's objective is assigned only after every read has succeeded.
    out = o;
}

MtmTeam decodeMtmTeam(std::span<const uint8_t> bytes, std::string_view name) {
    ByteReader r(bytes, name);
    r.require(0, MtmTeam::kFileSize);
    MtmTeam t;
    t.side = r.i16();
    t.pos = point(r);
    t.memberCount = r.i16();
    for (int16_t& s : t.soldiers) s = r.i16();
    t.formation = r.i16();
    t.order = r.i16();
    t.delay = r.i16();
    t.word38 = r.i16();
    t.heading = r.i16();
    for (Vec3& w : t.waypoints) w = point(r);
    return t;
}

std::vector<MtmTeam> decodeMtmFile(std::span<const uint8_t> bytes, std::string_view name) {
    std::vector<MtmTeam> teams;
    // With 102-byte records, a 1631-byte file yields 15 records (1530 bytes); the 101 bytes left
    // over fail the test and are dropped.
    for (size_t at = 0; at + MtmTeam::kFileSize <= bytes.size(); at += MtmTeam::kFileSize)
        teams.push_back(decodeMtmTeam(bytes.subspan(at, MtmTeam::kFileSize), name));
    return teams;
}

std::string mtmShortFault(size_t size, int teamCount, std::string_view mciName) {
    const size_t records = size / MtmTeam::kFileSize;
    // A team count of zero or less needs no records. For 50 bytes and 3 teams, records is 0, so
    // the message is built.
    if (teamCount <= 0 || records >= size_t(teamCount)) return {};
    return byteCount(size) + (size == 1 ? " holds " : " hold ") + std::to_string(records) +
           (records == 1 ? " team, " : " teams, ") + std::string(mciName) + " names " + std::to_string(teamCount);
}

std::string mciText(const std::array<char, kMciTextSize>& field) {
    // With no NUL, find returns end() and all 40 bytes are kept.
    const auto end = std::find(field.begin(), field.end(), '\0');
    return std::string(field.begin(), end);
}

}  // namespace mt::game
