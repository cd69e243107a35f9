#include "render/pnt_file.h"

#include "platform/files/byte_reader.h"
#include "platform/base/log.h"

namespace mt::render {

std::optional<PntFile> parsePnt(std::string_view model, std::vector<uint8_t> bytes) {
    if (bytes.size() < kPntHeaderSize) {
        logError("models: cannot read %.*s.pnt", int(model.size()), model.data());
        return std::nullopt;
    }
    PntFile f;
    f.name = std::string(model) + ".pnt";
    ByteReader r(bytes, f.name);
    for (int j = 0; j < 3; ++j) {
        f.flags[size_t(j)] = r.u8At(size_t(j));
        f.vertexOffset[size_t(j)] = r.u16At(4 + 2 * size_t(j));
        f.parentOffset[size_t(j)] = r.u16At(10 + 2 * size_t(j));
        f.colourOffset[size_t(j)] = r.u16At(16 + 2 * size_t(j));
    }
    f.bytes = std::move(bytes);
    return f;
}

std::optional<PntLod> pntLodVertices(const PntFile& file, int slot, int count) {
    const size_t j = size_t(slot);
    const uint16_t vo = file.vertexOffset[j], po = file.parentOffset[j];
    const size_t n = size_t(count);
    if (vo == 0 || po == 0 || !rangeInside(vo, 6 * n, file.bytes.size()) || !rangeInside(po, n, file.bytes.size())) {
        logError("pnt: LOD %d has no vertex data", slot);
        logError("models: cannot read %s", file.name.c_str());
        return std::nullopt;
    }
    ByteReader r(file.bytes, file.name);
    PntLod lod;
    lod.coords.resize(n);
    lod.parents.resize(n);
    r.seek(vo);
    for (auto& c : lod.coords)
        for (int16_t& v : c) v = r.i16();
    r.seek(po);
    for (uint8_t& p : lod.parents) p = r.u8();
    return lod;
}

std::span<const uint8_t> pntColours(const PntFile& file, int slot, int count) {
    const uint16_t co = file.colourOffset[size_t(slot)];
    if (co == 0 || count <= 0 || !rangeInside(co, size_t(count), file.bytes.size())) return {};
    return std::span<const uint8_t>(file.bytes).subspan(co, size_t(count));
}

}  // namespace mt::render
