#pragma once
// A synthetic executable with models and the ".pnt" files beside it, loaded
// straight into the renderer's model table.
#include <map>
#include <string>
#include <vector>

#include "fixtures/exe_builder.h"
#include "fixtures/render_models.h"
#include "fixtures/render_trig.h"
#include "platform/files/exeimage.h"
#include "render/model.h"

namespace test {

struct ModelWorld {
    fx::ExeBuilder exe;
    fx::DsModelWriter ds{exe};
    std::map<std::string, std::vector<uint8_t>> pnt;  // by file name, e.g. "HUT.pnt"

    ModelWorld() { fx::putTrigTables(exe); }

    // A model with one LOD of `verts` vertices (coordinates i, 2i, -i) and a
    // single leaf without primitives, and its ".pnt" file.
    uint16_t simpleModel(const std::string& name, int verts = 3, uint8_t lodFlags = 3) {
        auto lod = ds.lod({.vertCount = uint8_t(verts), .flags = lodFlags}, {});
        ds.setBspRoot(lod, ds.put(fx::bspLeaf(0, {})));
        fx::PntLodData data;
        for (int i = 0; i < verts; ++i) {
            data.coords.push_back({int16_t(i), int16_t(2 * i), int16_t(-i)});
            data.parents.push_back(255);
        }
        pnt[name + ".pnt"] = fx::pntFile({data});
        return ds.model({.radius = 100, .lod = {lod.offset, 0, 0}, .name = ds.text(name)});
    }

    bool load() {
        exe.install();
        return mt::render::modelsLoadFrom(mt::exe().dgTable(0, 65536), mt::exe().table(0x514B, 0, 768),
                                          fx::pntReader(pnt));
    }
};

}  // namespace test
