/*
 * Parses .pnt vertex files. parsePnt reads each slot's flag and three offsets and keeps the file's
 * bytes. pntLodVertices and pntColours then read one slot's vertices or colour bytes from those
 * bytes. Reads go through a bounds-checked ByteReader, and its ReadError becomes nullopt with an
 * optional message.
 */
#include "render/pnt_file.h"

#include "platform/files/byte_reader.h"

namespace mt::render {

namespace {

// The reader's message without the file's name, which the loader's line
// gives once with the archive.
void tellWhat(const ReadError& e, const std::string& file, std::string* what) {
    if (what) *what = e.whatOf(file);
}

}  // namespace

std::optional<PntFile> parsePnt(std::string_view model, std::vector<uint8_t> bytes, std::string* what) {
    PntFile f;
    f.name = std::string(model) + ".pnt";
    try {
        // A file shorter than the header throws here, before any field is read.
        const ByteReader header = ByteReader(bytes, f.name).sub(0, kPntHeaderSize);
        for (size_t j = 0; j < 3; ++j) {
            f.flags[j] = header.u8At(j);
            // Flags sit at 0..2. The vertex, parent and colour offsets are words at 4, 10 and 16,
            // plus 2 for each slot.
            f.vertexOffset[j] = header.u16At(4 + 2 * j);
            f.parentOffset[j] = header.u16At(10 + 2 * j);
            f.colourOffset[j] = header.u16At(16 + 2 * j);
        }
    } catch (const ReadError& e) {
        tellWhat(e, f.name, what);
        return std::nullopt;
    }
    // The bytes move in only after the header parsed, so the stored offsets always refer to this
    // buffer.
    f.bytes = std::move(bytes);
    return f;
}

std::optional<PntLod> pntLodVertices(const PntFile& file, int slot, int count, std::string* what) {
    const size_t j = size_t(slot);
    const size_t n = size_t(count);
    try {
        ByteReader r(file.bytes, file.name);
        const uint16_t vo = file.vertexOffset[j], po = file.parentOffset[j];
        // r.error throws, so the code below runs only with both offsets set.
        if (vo == 0 || po == 0)
            r.error("LOD %d has no vertex data (the %s offset at offset %zu is 0)", slot, vo == 0 ? "vertex" : "parent",
                    vo == 0 ? 4 + 2 * j : 10 + 2 * j);
        PntLod lod;
        lod.coords.resize(n);
        lod.parents.resize(n);
        // Each vertex takes six bytes, three signed 16-bit coordinates, so 10 vertices need 60
        // bytes from vo.
        ByteReader coords = r.sub(vo, 6 * uint64_t(n));
        for (auto& c : lod.coords)
            for (int16_t& v : c) v = coords.i16();
        ByteReader parents = r.sub(po, n);
        for (uint8_t& p : lod.parents) p = parents.u8();
        return lod;
    } catch (const ReadError& e) {
        tellWhat(e, file.name, what);
        return std::nullopt;
    }
}

std::span<const uint8_t> pntColours(const PntFile& file, int slot, int count) {
    const uint16_t co = file.colourOffset[size_t(slot)];
    // A count of 0, an offset of 0 and data running past the file all give the same empty span.
    if (co == 0 || count <= 0 || !rangeInside(co, size_t(count), file.bytes.size())) return {};
    return std::span<const uint8_t>(file.bytes).subspan(co, size_t(count));
}

}  // namespace mt::render
