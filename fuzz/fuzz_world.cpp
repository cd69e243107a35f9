// Fuzz entry point for world files and their companion files, loaded by
// wldLoad into a fresh render world over a small model table: the world is
// named through the executable's name table, and both files are read from an
// archive in the resources, as the game reads them.
//
// Input: byte 0 picks the world (as a signed byte, modulo 36: the 33 worlds
// and a few beyond), byte 1 is the companion file's length n (255: no
// companion file), the next n bytes are the companion file and the rest is
// the world file. Worlds 0..29 have plain names; world 30's name runs into
// the end of the data segment, world 31's is empty and world 32's is longer
// than an archive name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fixtures/exe_builder.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/render_models.h"
#include "fixtures/render_trig.h"
#include "fixtures/render_world.h"
#include "platform/files/exeimage.h"
#include "platform/files/krlib.h"
#include "render/model.h"
#include "render/world.h"
#include "render/world_file.h"

namespace r = mt::render;

namespace {

// 44 table entries over one model, cycling through the types the loader
// treats specially and through grid, unrotated and hidden flags; and the
// world names.
bool setUp() {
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

    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) names.push_back('W' + std::to_string(i));
    names.push_back("");  // 30, pointed elsewhere below
    names.push_back("");
    names.push_back("A_WORLD_NAME_LONGER_THAN_AN_ARCHIVE_NAME");
    std::vector<std::string_view> views(names.begin(), names.end());
    fx::putWorldNames(exe, views);
    exe.dgBytes(0xFFFC, {'E', 'N', 'D', 'S'});
    exe.dg16(uint16_t(fx::kWorldNameTable + 2 * 30), 0xFFFC);
    exe.install();
    const std::vector<uint8_t> pnt = fx::pntFile({});
    return r::modelsLoadFrom(mt::exe().dgTable(0, 65536), mt::exe().table(0x514B, 0, 768),
                             [&](const std::string&, std::vector<uint8_t>& out) {
                                 out = pnt;
                                 return fx::readFromNoArchive();
                             });
}

void check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    check(ready);
    if (size < 2) return 0;
    std::span<const uint8_t> in(data, size);
    const int world = int(int8_t(in[0])) % 36;
    const bool hasCompanion = in[1] != 255;
    const size_t n = hasCompanion ? std::min<size_t>(in[1], in.size() - 2) : 0;
    const std::span<const uint8_t> companion = in.subspan(2, n), file = in.subspan(2 + n);

    const std::string name = r::worldName(world);
    check(name.empty() == (world < 0 || world >= r::kWorldCount || world == 31));
    fx::KrlibWriter archive;
    archive.add(name + ".w", file);
    if (hasCompanion) archive.add(name + ".wx", companion);
    mt::KRLib lib;
    check(lib.parse("WORLDS.LIB", archive.bytes()));
    mt::resources().clear();
    mt::resources().add(std::move(lib));

    r::wldFree();
    r::worldFree();
    r::worldBegin();
    const bool loaded = r::wldLoad(world);
    check(r::worldIndex() == world);
    check(loaded == (!name.empty() && name.size() + 2 <= 13));
    if (!loaded) {
        check(r::worldFileObjectCount() == 0 && r::objCount() == 0 && !r::spareObject(0));
        r::worldFree();
        return 0;
    }

    const int records = int(std::min<size_t>(file.size() / 18, 524));
    check(r::worldFileObjectCount() == records);
    check(r::objCount() == records + 126);
    check(r::worldObjects().size() == size_t(std::min(records + 126, 524)));
    check(r::worldDesc()[63] == 0);
    check(companion.empty() || r::worldDesc()[0] == char(companion[0]));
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
