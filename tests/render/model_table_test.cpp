// The model table: headers parsed out of the data segment, the table's end,
// look-ups by index, offset and descriptor, and the load's failures.
#include <gtest/gtest.h>

#include "fixtures/krlib_writer.h"
#include "model_world.h"
#include "platform/files/byte_reader.h"
#include "platform/files/krlib.h"
#include "render/r3dmath.h"

namespace r = mt::render;

namespace {

// Every header field gets a distinct value so a swapped or misread field shows up; word4 and word6
// are given values that the load is then expected to replace.
TEST(ModelTable, HeaderFieldsAndTheRewrittenRadii) {
    fx::ScopedExe restore;
    test::ModelWorld w;
    auto lod = w.ds.lod({.vertCount = 0, .flags = 1}, {});
    const uint16_t hmap = w.ds.put(std::vector<uint8_t>{0xAB, 0xCD});
    const uint16_t hut = w.ds.model({.drawClass = 130,
                                     .byte1 = 7,
                                     .radius = 1000,
                                     .word4 = 0x1111,
                                     .word6 = 0x2222,
                                     .boundRadius = 0x12345678,
                                     .scaleExp = -2,
                                     .byte13 = 9,
                                     .lodNear = 10,
                                     .lodMid = 20,
                                     .cullDist = 30,
                                     .lod = {lod.offset, 0, 0},
                                     .farClass = 19,
                                     .word32 = 0x3232,
                                     .name = w.ds.text("HUT"),
                                     .word40 = 0x4040,
                                     .word42 = 0x4242,
                                     .baseHeight = 0xFF00,
                                     .word46 = 0x4646,
                                     .bbox = {-100, 100, -5, 5, -2000000, 2000000},
                                     .heightMap = hmap});
    // The load needs a file named after each model, as the failure cases below show; this one is
    // built from an empty LOD list, next to a LOD of zero vertices.
    w.pnt["HUT.pnt"] = fx::pntFile({});
    // Each record is the header's data-segment offset, a type and a flags word; here type 10 and
    // flags 0x0081, read back through modelTable at the end.
    fx::putModelTable(w.exe, {{hut, 10, 0x0081}});
    ASSERT_TRUE(w.load());

    const mt::game::ModelDesc* d = r::modelByIndex(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->drawClass, 130);
    EXPECT_EQ(d->byte1, 7);
    EXPECT_EQ(d->radius, 1000);
    // radius2 is a copy of radius, and vRadius is derived from it, so neither 0x1111 nor 0x2222
    // from the header survives.
    EXPECT_EQ(d->radius2, 1000);
    EXPECT_EQ(d->vRadius, 869);  // 1000 * 56987 >> 16
    EXPECT_EQ(d->boundRadius, 0x12345678u);
    EXPECT_EQ(d->scaleExp, -2);
    EXPECT_EQ(d->byte13, 9);
    EXPECT_EQ(d->lodNear, 10);
    EXPECT_EQ(d->lodMid, 20);
    EXPECT_EQ(d->cullDist, 30);
    EXPECT_EQ(d->lod[0], lod.offset);
    EXPECT_EQ(d->farClass, 19);
    EXPECT_EQ(d->word32, 0x3232);
    EXPECT_STREQ(d->name, "HUT");
    EXPECT_EQ(d->word40, 0x4040);
    EXPECT_EQ(d->word42, 0x4242);
    EXPECT_EQ(d->baseHeight, 0xFF00);
    EXPECT_EQ(d->word46, 0x4646);
    // The box is compared through int32_t so the negative corner and the value above 16 bits are
    // checked as signed numbers.
    EXPECT_EQ(int32_t(d->bbox[0]), -100);
    EXPECT_EQ(int32_t(d->bbox[5]), 2000000);
    // The height map is a pointer straight into the executable image at segment 0x56BF and the
    // header's offset, so its first byte is the 0xAB that was written there.
    ASSERT_EQ(d->heightMap, mt::exe().at(0x56BF, hmap));
    EXPECT_EQ(d->heightMap[0], 0xAB);

    // Bytes 4..7 of the header now hold the radius and the vertical radius.
    EXPECT_EQ(mt::loadLE16(r::dsImage() + hut + 4), 1000);
    EXPECT_EQ(mt::loadLE16(r::dsImage() + hut + 6), 869);

    // The table entry points at the same descriptor modelByIndex returned and keeps the record's
    // type and flags unchanged.
    const auto& e = r::modelTable(0);
    EXPECT_EQ(e.model, d);
    EXPECT_EQ(e.type, 10);
    EXPECT_EQ(e.flags, 0x0081);
}

TEST(ModelTable, EndsAtTheFirstZeroRecordOrAfter128) {
    fx::ScopedExe restore;
    {
        test::ModelWorld w;
        const uint16_t a = w.simpleModel("A"), b = w.simpleModel("B"), c = w.simpleModel("C");
        fx::putModelTable(w.exe, {{a, 1, 0}, {b, 2, 0}, {0, 0, 0}, {c, 3, 0}});
        ASSERT_TRUE(w.load());
        // Only A and B count: the all-zero third record ends the table.
        EXPECT_EQ(r::modelCount(), 2);
        // C's header is in the data segment, but its record lies after the end, so the offset map
        // never learns it.
        EXPECT_EQ(r::modelByDs(c), nullptr);
    }
    {
        test::ModelWorld w;
        const uint16_t a = w.simpleModel("A");
        // 129 records that all point at one header; the 129th is past the limit and dropped.
        std::vector<fx::ModelTableRecord> records(129, {a, 5, 0});
        fx::putModelTable(w.exe, records);
        ASSERT_TRUE(w.load());
        EXPECT_EQ(r::modelCount(), 128);
        // A second record with the same header keeps the first in the offset map.
        EXPECT_EQ(r::modelIndex(r::modelByDs(a)), 0);
        // Index 127 maps back to 127, so each record has its own descriptor even when the headers
        // are shared.
        EXPECT_EQ(r::modelIndex(r::modelByIndex(127)), 127);
    }
}

TEST(ModelTable, LookupsOutsideTheTableAnswerNone) {
    fx::ScopedExe restore;
    test::ModelWorld w;
    const uint16_t a = w.simpleModel("ALPHA"), b = w.simpleModel("BETA");
    fx::putModelTable(w.exe, {{a, 1, 2}, {b, 3, 4}});
    ASSERT_TRUE(w.load());

    // -1 and INT32_MIN lie below the table, 2 is one past its last entry and 1000 is far beyond;
    // every lookup gives an empty answer instead of failing.
    for (int i : {-1, 2, 1000, INT32_MIN}) {
        EXPECT_EQ(r::modelByIndex(i), nullptr) << i;
        EXPECT_EQ(r::modelTable(i).model, nullptr) << i;
        EXPECT_EQ(r::modelTable(i).type, 0) << i;
        EXPECT_EQ(r::modelTable(i).flags, 0) << i;
    }
    const mt::game::ModelDesc* beta = r::modelByDs(b);
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(r::modelIndex(beta), 1);
    EXPECT_EQ(r::modelDsOffset(beta), b);
    EXPECT_STREQ(r::modelName(beta), "BETA");
    EXPECT_EQ(r::modelInfo(beta)->index, 1);
    // 0x1234 is not the header offset of any record.
    EXPECT_EQ(r::modelByDs(0x1234), nullptr);

    // Only a pointer exactly at a record's descriptor counts.
    mt::game::ModelDesc foreign;
    // A pointer two bytes into a real descriptor, which must not be taken for that descriptor.
    const auto* inside = reinterpret_cast<const mt::game::ModelDesc*>(reinterpret_cast<const char*>(beta) + 2);
    const mt::game::ModelDesc* notInTable[] = {nullptr, &foreign, inside};
    for (const mt::game::ModelDesc* p : notInTable) {
        EXPECT_EQ(r::modelIndex(p), -1);
        EXPECT_EQ(r::modelDsOffset(p), 0);
        EXPECT_STREQ(r::modelName(p), "");
        EXPECT_EQ(r::modelInfo(p), nullptr);
    }
}

TEST(ModelTable, NamesAreBoundedStrings) {
    fx::ScopedExe restore;
    test::ModelWorld w;
    const uint16_t a = w.simpleModel("A");
    // A name with no NUL before the end of the segment stops there.
    w.exe.dg16(uint16_t(a + 34), 0xFFFC);
    w.exe.dgBytes(0xFFFC, {'L', 'A', 'S', 'T'});
    // The load looks up the file by the bounded name, so a copy of A's file is given under
    // LAST.pnt.
    w.pnt["LAST.pnt"] = w.pnt["A.pnt"];
    // A name without a NUL for hundreds of bytes is cut.
    const uint16_t b = w.simpleModel("B");
    // 300 bytes of 'x' with no NUL; the name is cut to 64 characters, and the file is looked up
    // under that cut name.
    const uint16_t longName = w.ds.put(std::vector<uint8_t>(300, 'x'));
    w.exe.dg16(uint16_t(b + 34), longName);
    w.pnt[std::string(64, 'x') + ".pnt"] = w.pnt["B.pnt"];
    fx::putModelTable(w.exe, {{a, 0, 0}, {b, 0, 0}});
    ASSERT_TRUE(w.load());
    EXPECT_STREQ(r::modelName(r::modelByIndex(0)), "LAST");
    EXPECT_EQ(std::string(r::modelName(r::modelByIndex(1))), std::string(64, 'x'));
}

TEST(ModelTable, LoadFailuresAreReportedAndLeaveNoTable) {
    fx::ScopedExe restore;
    struct Case {
        const char* what;
        std::function<void(test::ModelWorld&)> damage;
        const char* message;
    } cases[] = {
        {"missing .pnt", [](test::ModelWorld& w) { w.pnt.erase("B.pnt"); }, "[error] models: B.pnt is missing\n"},
        {"short .pnt", [](test::ModelWorld& w) { w.pnt["B.pnt"].resize(27); },
         "[error] models: B.pnt is damaged: 28 bytes at offset 0 lie beyond its end (27 bytes)\n"},
        {"no vertex offset", [](test::ModelWorld& w) { w.pnt["B.pnt"][4] = w.pnt["B.pnt"][5] = 0; },
         "[error] models: B.pnt is damaged: LOD 0 has no vertex data (the vertex offset at offset 4 is 0)\n"},
        {"no parent offset", [](test::ModelWorld& w) { w.pnt["B.pnt"][10] = w.pnt["B.pnt"][11] = 0; },
         "[error] models: B.pnt is damaged: LOD 0 has no vertex data (the parent offset at offset 10 is 0)\n"},
        {"vertex data past the end", [](test::ModelWorld& w) { w.pnt["B.pnt"].resize(28 + 3 * 6 - 1); },
         "[error] models: B.pnt is damaged: 18 bytes at offset 28 lie beyond its end (45 bytes)\n"},
        {"parent data past the end", [](test::ModelWorld& w) { w.pnt["B.pnt"][10] = 0xFF; },
         "[error] models: B.pnt is damaged: 3 bytes at offset 255 lie beyond its end (49 bytes)\n"},
    };
    // Each case starts from a fresh world, so only one piece of damage is present at a time.
    for (const Case& c : cases) {
        test::ModelWorld w;
        const uint16_t a = w.simpleModel("A"), b = w.simpleModel("B");
        fx::putModelTable(w.exe, {{a, 0, 0}, {b, 0, 0}});
        c.damage(w);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(w.load()) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.what;
        // The failure also drops the healthy model A: the load is all or nothing.
        EXPECT_FALSE(r::modelsLoaded()) << c.what;
        EXPECT_EQ(r::modelByIndex(0), nullptr) << c.what;
        EXPECT_EQ(r::modelTable(0).model, nullptr) << c.what;
        EXPECT_EQ(r::lodModelAt(r::modelByIndex(0) ? 1 : 0), nullptr) << c.what;
    }
}

TEST(ModelTable, VertexLimitIs128) {
    fx::ScopedExe restore;
    for (int verts : {128, 129}) {
        test::ModelWorld w;
        // The vertex count fits the uint8_t field either way, so it is the load that enforces the
        // limit.
        const uint16_t m = w.simpleModel("BIG", verts);
        fx::putModelTable(w.exe, {{m, 0, 0}});
        testing::internal::CaptureStderr();
        EXPECT_EQ(w.load(), verts == 128);
        const std::string err = testing::internal::GetCapturedStderr();
        if (verts == 129) {
            // The error names the executable, not the .pnt file, because the count comes from the
            // LOD header in the data segment.
            EXPECT_EQ(err, "[error] models: mt.exe is damaged: model BIG has 129 vertices\n");
        } else {
            EXPECT_EQ(r::lodModelAt(r::modelByIndex(0)->lod[0])->verts.size(), 128u);
        }
    }
}

// Leaves the models unloaded, as a failed load does.
void forgetModels() {
    // A missing .pnt makes the load fail, so the next modelsLoad call really reads its inputs
    // instead of returning at once, which it does once models are loaded.
    test::ModelWorld w;
    fx::putModelTable(w.exe, {{w.simpleModel("GONE"), 0, 0}});
    w.pnt.clear();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(w.load());
    testing::internal::GetCapturedStderr();
}

TEST(ModelTable, ModelsLoadNeedsTheTablesAndTheImage) {
    fx::ScopedExe restore;
    forgetModels();
    // An empty image together with reset maths leaves no trigonometry tables, and that is the
    // first thing reported.
    mt::exe() = mt::ExeImage{};
    r::mathReset();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(r::modelsLoad());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] r3d: trigonometry tables missing from mt.exe\n");

    test::ModelWorld w;
    // The maths is set up from a real image first and the image is emptied afterwards, so this
    // time the failure is the missing executable.
    w.exe.install();
    ASSERT_TRUE(r::mathInit());
    mt::exe() = mt::ExeImage{};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(r::modelsLoad());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] models: mt.exe is missing\n");
    EXPECT_FALSE(r::modelsLoaded());
}

TEST(ModelTable, ModelsLoadReadsTheExecutableAndTheArchivesOnce) {
    fx::ScopedExe restore;
    forgetModels();
    test::ModelWorld w;
    const uint16_t hut = w.simpleModel("Hut");
    fx::putModelTable(w.exe, {{hut, 10, 1}});
    w.exe.install();
    fx::KrlibWriter lib;
    // The archive entry is upper case while the model is called Hut, and the load still finds it.
    lib.add("HUT.PNT", w.pnt["Hut.pnt"], 1);
    mt::KRLib archive;
    ASSERT_TRUE(archive.parse("MODELS.LIB", lib.bytes()));
    // The store holds only this archive, so the file can come from nowhere else.
    mt::resources().clear();
    mt::resources().add(std::move(archive));

    testing::internal::CaptureStdout();
    ASSERT_TRUE(r::modelsLoad());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[info] models: 1 models loaded\n");
    EXPECT_TRUE(r::modelsLoaded());
    EXPECT_STREQ(r::modelName(r::modelByDs(hut)), "Hut");
    EXPECT_EQ(r::lodModelAt(r::modelByDs(hut)->lod[0])->verts.size(), 3u);

    // Loaded once: neither the image nor the archives are read again.
    mt::exe() = mt::ExeImage{};
    mt::resources().clear();
    EXPECT_TRUE(r::modelsLoad());
    EXPECT_EQ(r::modelCount(), 1);
}

}  // namespace
