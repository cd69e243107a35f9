#include "mission/world/mission_file_decode.h"

#include <algorithm>

#include "platform/files/byte_reader.h"

namespace mt::game {

namespace {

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

}  // namespace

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

}  // namespace mt::game
