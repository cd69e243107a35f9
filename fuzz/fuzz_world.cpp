// Fuzz entry point for world files and their companion files, loaded into a
// fresh render world over a small model table.
//
// Input: byte 0 is the companion file's length n (cut to what follows), the
// next n bytes are the companion file and the rest is the world file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fixtures/exe_builder.h"
#include "fixtures/render_models.h"
#include "fixtures/render_trig.h"
#include "platform/files/exeimage.h"
#include "render/model.h"
#include "render/world.h"
#include "render/world_file.h"

namespace r = mt::render;

namespace {

// 44 table entries over one model, cycling through the types the loader
// treats specially and through grid, unrotated and hidden flags.
bool setUpModels() {
    fx::ExeBuilder exe;
    fx::putTrigTables(exe);
    fx::DsModelWriter ds(exe);
    auto lod = ds.lod({.vertCount = 0, .flags = 1}, {});
    ds.setBspRoot(lod, ds.put(fx::bspLeaf(0, {})));
    const uint16_t hut = ds.model({.radius = 100, .lod = {lod.offset, 0, 0}, .name = ds.text("HUT"), .baseHeight = 7});
    const uint16_t types[] = {1, 3, 4, 6, 16, 18, 2};
    const uint16_t flags[] = {0x0001, 0x4001, 0x0003, 0x4003, 0x0000, 0x2005};
    std::vector<fx::ModelTableRecord> table;
    for (int i = 0; i < 44; ++i) table.push_back({hut, types[i % 7], flags[i % 6]});
    fx::putModelTable(exe, table);
    exe.install();
    const std::vector<uint8_t> pnt = fx::pntFile({});
    return r::modelsLoadFrom(mt::exe().dgTable(0, 65536), mt::exe().table(0x514B, 0, 768),
                             [&](const std::string&, std::vector<uint8_t>& out) {
                                 out = pnt;
                                 return true;
                             });
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUpModels();
    check(ready);
    std::span<const uint8_t> in(data, size);
    std::span<const uint8_t> companion, file;
    if (!in.empty()) {
        const size_t n = std::min<size_t>(in[0], in.size() - 1);
        companion = in.subspan(1, n);
        file = in.subspan(1 + n);
    }

    r::wldFree();
    r::worldFree();
    r::worldBegin();
    r::wldBuild(file, "FUZZ.w", companion);

    const int records = int(std::min<size_t>(file.size() / 18, 524));
    check(r::worldFileObjectCount() == records);
    check(r::objCount() == records + 126);
    check(r::worldObjects().size() == size_t(std::min(records + 126, 524)));
    check(r::worldDesc()[63] == 0);
    int grid = 0;
    for (int i = 0; i < r::objCount(); ++i) {
        mt::game::Obj3D* o = r::objByIndex(i);
        check(r::objAtOffset(r::objOffset(o)) == o);
        if (o->flags & 0x4000) ++grid;
    }
    for (int k = 0; k < 126; ++k) check(r::spareObject(k) && !(r::spareObject(k)->body->flags & 0x0001));

    r::worldEnd();
    int inCell = 0;
    for (auto* o = r::worldCellAt(0, 0)->head; o && inCell <= grid; o = o->next) ++inCell;
    check(inCell == grid);

    r::wldFree();
    r::worldFree();
    return 0;
}
