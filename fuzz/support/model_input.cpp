/*
 * Loads models from a patched copy of the showcase executable. The first call to base() builds one
 * shared ModelBase, which installs the executable and copies its model table and data segment into
 * two PatchedBuffers. Each loadModelInput call first undoes the previous input's writes, then
 * writes this input's patches, then loads models through a reader that serves each showcase ".pnt"
 * by name and the fallback file otherwise.
 */
#include "support/model_input.h"

#include <string>
#include <vector>

#include "fixtures/render_models.h"
#include "platform/files/exeimage.h"
#include "render/model.h"
#include "support/patch_input.h"

namespace fz {

namespace {

// Sixteen vertices over the whole coordinate range (exponent 14), with
// parents ahead of and behind each vertex, in all three slots; a LOD of more
// fails the load. The showcase's CROWD model has the full 128.
std::vector<uint8_t> fallbackPnt() {
    // Coordinates run from -17000 (i = 0) to 16000 (i = 15). The first vertex has parent 255, and
    // the rest get (i * 7) % 19, so i = 3 gives 2 and i = 5 gives 16.
    fx::PntLodData lod;
    for (int i = 0; i < 16; ++i) {
        lod.coords.push_back({int16_t(i * 2200 - 17000), int16_t(i * 13 - 800), int16_t(-i * 255 + 3000)});
        lod.parents.push_back(uint8_t(i == 0 ? 255 : (i * 7) % 19));
        lod.colours.push_back(uint8_t(i));
    }
    // The 16 chosen colours are followed by colour 9 up to 255 entries.
    lod.colours.resize(255, 9);
    fx::PntLodData precise = lod;
    precise.flags = 0x08;
    // The three slots hold the plain LOD, the one with flags 0x08, and the plain one again.
    return fx::pntFile({lod, precise, lod});
}

struct ModelBase {
    fx::ModelShowcase show = fx::modelShowcase();
    PatchedBuffer table;
    PatchedBuffer ds;
    std::vector<uint8_t> fallback = fallbackPnt();

    ModelBase() {
        show.exe.install();
        // The table is requested at 6 bytes per model entry, and the data segment is taken whole.
        const auto t = mt::exe().table(mt::render::kModelTableSeg, 0, 6 * mt::render::kMaxModels);
        const auto d = mt::exe().dgTable(0, mt::render::kDsSize);
        table = PatchedBuffer({t.begin(), t.end()});
        ds = PatchedBuffer({d.begin(), d.end()});
    }
};

// This is a function-local static, so the executable is installed and copied only on the first
// call.
ModelBase& base() {
    static ModelBase b;
    return b;
}

}  // namespace

const fx::ModelShowcase& modelBase() { return base().show; }

bool loadModelInput(std::span<const uint8_t> input) {
    ModelBase& b = base();
    // Restoring before patching keeps one input's writes from carrying into the next.
    b.table.restore();
    b.ds.restore();
    for (const Patch& p : patches(input)) {
        // The place is taken modulo 2, so even place bytes patch the table and odd ones the data
        // segment. The offset is reduced later, in write.
        PatchedBuffer& to = ModelPlace(p.place % kModelPlaces) == ModelPlace::Table ? b.table : b.ds;
        to.write(p.offset, p.bytes);
    }
    return mt::render::modelsLoadFrom(b.ds.bytes(), b.table.bytes(),
                                      [&b](const std::string& name, std::vector<uint8_t>& out) {
                                          auto it = b.show.pnt.find(name);
                                          out = it != b.show.pnt.end() ? it->second : b.fallback;
                                          return fx::readFromNoArchive();
                                      });
}

}  // namespace fz
