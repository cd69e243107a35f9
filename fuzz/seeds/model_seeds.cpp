// Seeds of fuzz_model_table and fuzz_model_draw: the model showcase as it
// stands, and patches that damage it where the loader and the drawing must
// hold: endless trees, a LOD with too many vertices, data at the end of the
// segment, a full table.
#include <gtest/gtest.h>

#include "fixtures/byte_writer.h"
#include "fixtures/render_models.h"
#include "render/model.h"
#include "seeds/seed_dirs.h"
#include "support/model_input.h"
#include "support/patch_input.h"

namespace r = mt::render;

namespace {

constexpr uint8_t kTable = uint8_t(fz::ModelPlace::Table);
constexpr uint8_t kDs = uint8_t(fz::ModelPlace::DataSegment);

std::vector<uint8_t> le16s(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> b;
    for (uint16_t w : words) fx::putLE16(b, w);
    return b;
}

fx::Seeds modelSeeds() {
    const fx::ModelShowcase& show = fz::modelBase();
    fx::Seeds seeds;
    seeds.emplace_back("showcase", std::vector<uint8_t>{});

    // An inner node that is its own second child, in a drawn tree and in a searched one.
    seeds.emplace_back("endless_tree",
                       fz::patchRecord(kDs, uint16_t(show.facesRoot + 5), le16s({show.facesRoot})));
    seeds.emplace_back("endless_parts",
                       fz::patchRecord(kDs, uint16_t(show.jointsRoot + 5), le16s({show.jointsRoot})));
    seeds.emplace_back("too_many_vertices", fz::patchRecord(kDs, uint16_t(show.jointsLod + 1), {129}));

    // A model at the very end of the segment: header, LOD, leaf and two
    // primitives, the last one ending on the segment's last byte, and a name
    // that runs into the end.
    {
        constexpr uint16_t kAt = 0xFF90, kLod = 0xFFE0, kLeaf = 0xFFDA, kPoly = 0xFFEE, kLine = 0xFFF9;
        std::vector<uint8_t> tail(0x10000 - kAt, 0);
        auto put = [&](uint16_t at, const std::vector<uint8_t>& b) {
            std::copy(b.begin(), b.end(), tail.begin() + (at - kAt));
        };
        put(kAt, fx::modelHeaderBytes({.radius = 50, .lod = {kLod, 0, 0}, .name = 0xFFFC}));
        put(kLeaf, fx::bspLeaf(2, {kPoly, kLine}));
        put(kLod, fx::lodHeaderBytes({.primCount = 2, .vertCount = 4, .bspRoot = kLeaf, .polyCount = 1, .flags = 2}));
        put(kPoly, fx::polygon(3, kPoly, 0xFF21, {0, 1, 2, 3}));
        put(kLine, fx::line(0, 0, 0xFF21, 1, 2));
        seeds.emplace_back("segment_end", fz::joinRecords({fz::patchRecord(kDs, kAt, tail),
                                                           fz::patchRecord(kTable, 6, le16s({kAt, 1, 1, 0}))}));
    }

    // 128 records, every one the three-LOD model.
    std::vector<uint8_t> table;
    for (int i = 0; i < r::kMaxModels; ++i) {
        const auto record = le16s({show.facesHeader, uint16_t(i), 0x4001});
        table.insert(table.end(), record.begin(), record.end());
    }
    seeds.emplace_back("full_table", fz::patchRecord(kTable, 0, table));

    // The first LOD of the cube claims 255 primitives and 255 faces: the
    // colour walk and the side caches run far past its list.
    const uint16_t firstLod = show.facesLods[0];
    seeds.emplace_back("long_primitive_list",
                       fz::joinRecords({fz::patchRecord(kDs, firstLod, {255}),
                                        fz::patchRecord(kDs, uint16_t(firstLod + 12), {255})}));
    return seeds;
}

TEST(ModelSeeds, TheShowcaseLoadsAsItStands) {
    ASSERT_TRUE(fz::loadModelInput({}));
    EXPECT_EQ(r::modelCount(), int(fz::modelBase().table.size()));
    const r::ModelInfo* faces = r::modelInfo(r::modelByDs(fz::modelBase().facesHeader));
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces->lodCount, 3);
    EXPECT_TRUE(faces->lods[1].precise);
    EXPECT_EQ(r::lodModelAt(fz::modelBase().jointsLod)->parts.size(), 2u);
}

TEST(ModelSeeds, DamagedSeedsReachTheirPaths) {
    for (const auto& [name, bytes] : modelSeeds()) {
        const bool loads = fz::loadModelInput(bytes);
        EXPECT_EQ(loads, name != "too_many_vertices") << name;
    }
}

TEST(ModelSeeds, CorpusMatchesTheFixtures) {
    const fx::Seeds seeds = modelSeeds();
    for (const char* entryPoint : {"model_table", "model_draw"})
        EXPECT_EQ(fz::staleSeeds(entryPoint, seeds), "") << entryPoint << ": rerun with ZV_WRITE_CORPUS=1";
}

}  // namespace
