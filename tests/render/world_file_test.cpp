// World files: records field by field, the values the original forces by
// type and index, the 524-object cap, the spares, the companion description,
// and the files that are missing, cut or point outside the model table.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/krlib_writer.h"
#include "fixtures/render_world.h"
#include "model_world.h"
#include "platform/files/krlib.h"
#include "render/model.h"
#include "world_test_support.h"

namespace r = mt::render;
using mt::game::Obj3D;
using mt::game::WorldObject;
using List = std::vector<const Obj3D*>;

namespace {

constexpr int kTableSize = 44;  // up to the index overrides at 40 and 43
// This is the model's base height. An object built from the model takes it as its y, while an
// object without a model gets y 0.
constexpr uint16_t kBaseHeight = 0xFF23;

// Each test builds a model table with loadModels, puts world files into one archive, and loads
// them with r::wldLoad. SetUp and TearDown empty mt::resources() so that no archive from one test
// is seen by another.
class WorldFile : public test::WorldTest {
   protected:
    // One model-table row: its type goes to the world object, and its flags go to the object's
    // body.
    struct Entry {
        uint16_t type = 1;
        uint16_t flags = 0x0001;
    };

    void SetUp() override {
        test::WorldTest::SetUp();
        mt::resources().clear();
    }
    void TearDown() override {
        test::WorldTest::TearDown();
        mt::resources().clear();
    }

    // A model table of kTableSize entries over one model (base height
    // kBaseHeight), type 1 and flags 0x0001 unless `entries` says otherwise;
    // world 0 is "JUNGLE" and world 1 "RIVER".
    void loadModels(const std::map<int, Entry>& entries = {}) {
        w = std::make_unique<test::ModelWorld>();
        // A single empty lod whose BSP root is one leaf is all the model needs in order to load.
        auto lod = w->ds.lod({.vertCount = 0, .flags = 1}, {});
        w->ds.setBspRoot(lod, w->ds.put(fx::bspLeaf(0, {})));
        // One model serves every table row, so the rows differ only in type and flags.
        const uint16_t hut = w->ds.model(
            {.radius = 100, .lod = {lod.offset, 0, 0}, .name = w->ds.text("HUT"), .baseHeight = kBaseHeight});
        w->pnt["HUT.pnt"] = fx::pntFile({});
        std::vector<fx::ModelTableRecord> table;
        // Rows without an entry in `entries` take Entry's defaults, type 1 and flags 0x0001.
        for (int i = 0; i < kTableSize; ++i) {
            auto it = entries.find(i);
            const Entry e = it == entries.end() ? Entry{} : it->second;
            table.push_back({hut, e.type, e.flags});
        }
        fx::putModelTable(w->exe, table);
        fx::putWorldNames(w->exe, {"JUNGLE", "RIVER"});
        ASSERT_TRUE(w->load());
        // The load must turn every row into a model; otherwise the index look-ups in the tests
        // would miss.
        ASSERT_EQ(r::modelCount(), kTableSize);
    }

    // Puts the files into one archive of mt::resources().
    void installFiles(const std::map<std::string, std::vector<uint8_t>>& files) {
        // The archive is named WORLD.LIB, which is the name the load warnings quote.
        fx::KrlibWriter lib;
        for (const auto& [name, bytes] : files) lib.add(name, bytes);
        mt::KRLib archive;
        ASSERT_TRUE(archive.parse("WORLD.LIB", lib.bytes()));
        // Resources are emptied before adding, because tests install files more than once and only
        // the newest archive must be found.
        mt::resources().clear();
        mt::resources().add(std::move(archive));
    }

    // Loads `file` as world 0 ("JUNGLE") without a companion file.
    bool load(const std::vector<uint8_t>& file) {
        installFiles({{fx::worldFileName("JUNGLE"), file}});
        return r::wldLoad(0);
    }

    fx::ScopedExe restore;
    std::unique_ptr<test::ModelWorld> w;
};

TEST_F(WorldFile, RecordsBecomeObjectsFieldByField) {
    // Row 3 gives type 12 and body flags 0x4001, and row 5 gives type 2 and body flags 0x0003. The
    // other rows keep the defaults.
    loadModels({{3, {.type = 12, .flags = 0x4001}}, {5, {.type = 2, .flags = 0x0003}}});
    installFiles({{"JUNGLE.w", fx::worldFile({{.angle = 15,
                                               .byte1 = 0xEE,
                                               .x = 1000,
                                               .z = -3,
                                               .model = 3,
                                               .byte11 = 0xDD,
                                               .flags = 0x8001,
                                               .strength = -7,
                                               .cover = 40,
                                               .solidity = 200},
                                              {.angle = 179, .x = -1, .z = 0xFEDC, .model = 5, .strength = 300}})},
                  {"JUNGLE.wx", fx::companionFile(9, "Jungle camp")}});
    // A valid file with its companion must load without any warning.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(r::wldLoad(0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(r::worldIndex(), 0);
    EXPECT_EQ(r::worldFileObjectCount(), 2);
    const auto& objs = r::worldObjects();
    // The list holds the two file objects and the 126 spares after them.
    ASSERT_EQ(objs.size(), 2u + 126u);

    const WorldObject& a = *objs[0];
    EXPECT_EQ(a.model, r::modelByIndex(3));
    EXPECT_EQ(a.type, 12);
    EXPECT_EQ(a.flags, 0x8001);
    EXPECT_EQ(a.strength, -7);
    EXPECT_EQ(a.cover, 40);
    EXPECT_EQ(a.solidity, 200);
    ASSERT_NE(a.body, nullptr);
    EXPECT_EQ(a.body->model, a.model);
    EXPECT_EQ(a.body->flags, 0x4001);  // the table entry's flags, not the record's
    // Map units are scaled by 256 into body coordinates, so 1000 gives 256000 and -3 gives -768.
    EXPECT_EQ(a.body->x, 1000 * 256);
    EXPECT_EQ(a.body->y, kBaseHeight);
    EXPECT_EQ(a.body->z, -3 * 256);
    EXPECT_EQ(a.body->heading, 240);
    EXPECT_EQ(a.body->pitch, 0);
    // a's body is the first node in the block, at offset 2. Its table flags 0x4001 give a 24-byte
    // node, so b starts at 26.
    EXPECT_EQ(r::objOffset(a.body), 2);

    const WorldObject& b = *objs[1];
    EXPECT_EQ(b.model, r::modelByIndex(5));
    EXPECT_EQ(b.type, 2);
    EXPECT_EQ(b.flags, 0);
    EXPECT_EQ(b.strength, 300);
    EXPECT_EQ(b.body->flags, 0x0003);
    EXPECT_EQ(b.body->x, -256);
    EXPECT_EQ(b.body->z, 0xFEDC * 256);
    EXPECT_EQ(b.body->heading, 2872);
    EXPECT_EQ(r::objOffset(b.body), 26);
    EXPECT_EQ(r::objOffset(objs[2]->body), 44);  // spare 0, after b's 18 bytes

    // The description holds the companion's first byte at index 0 and its text from index 1.
    EXPECT_STREQ(r::worldDesc() + 1, "Jungle camp");
    EXPECT_EQ(r::worldDesc()[0], 9);

    // The grid object waits for the end; b and the spares are gathered every frame.
    const List everyFrame = test::listOf(r::world().everyFrame);
    // The 127 entries are b plus the 126 spares. a, with flags 0x4001, is held back for the grid.
    ASSERT_EQ(everyFrame.size(), 127u);
    // The list runs newest first, so the last spare added leads it and b, the first added, ends
    // it.
    EXPECT_EQ(everyFrame.front(), r::spareObject(125)->body);
    EXPECT_EQ(everyFrame.back(), b.body);
    r::worldEnd();
    // Ending the world puts a into grid cell (0, 0).
    EXPECT_EQ(test::listOf(r::worldCellAt(0, 0)->head), (List{a.body}));
}

TEST_F(WorldFile, HeadingsFromTheAngleByte) {
    const std::pair<uint8_t, int16_t> cases[] = {{0, 0},    {1, 24},    {7, 120},    {15, 240},
                                                 {16, 264}, {90, 1440}, {179, 2872}, {255, 4080}};
    std::vector<fx::WorldRec> recs;
    // Every other record field keeps its default, so only the angle varies between objects.
    for (auto [angle, heading] : cases) recs.push_back({.angle = angle});
    loadModels();
    ASSERT_TRUE(load(fx::worldFile(recs)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(r::worldObjects()[i]->body->heading, cases[i].second) << int(cases[i].first);
}

TEST_F(WorldFile, ValuesForcedByTypeAndByIndex) {
    struct Case {
        uint8_t index;
        uint16_t type;
        int16_t strength;
        uint8_t cover, solidity;
    };
    // Index 10..19 carry the types; 32, 40 and 43 the index overrides.
    const std::map<int, Entry> types = {{10, {.type = 4}}, {11, {.type = 5}},  {12, {.type = 7}},  {13, {.type = 8}},
                                        {14, {.type = 9}}, {15, {.type = 11}}, {16, {.type = 18}}, {17, {.type = 16}},
                                        {18, {.type = 3}}, {19, {.type = 6}},  {32, {.type = 4}},  {40, {.type = 6}},
                                        {43, {.type = 3}}};
    // Every record carries strength 11, cover 22 and solidity 33. Types 4, 5, 7, 8, 9, 11 and 18
    // force cover 0 and solidity 31; type 16 forces strength 50, type 3 strength 25, and type 6
    // solidity 127.
    const Case cases[] = {
        {0, 1, 11, 22, 33},  // no override
        {10, 4, 11, 0, 31},   {11, 5, 11, 0, 31},  {12, 7, 11, 0, 31},  {13, 8, 11, 0, 31},
        {14, 9, 11, 0, 31},   {15, 11, 11, 0, 31}, {16, 18, 11, 0, 31}, {17, 16, 50, 22, 33},  // strength 50
        {18, 3, 25, 22, 33},                                                                   // strength 25
        {19, 6, 11, 22, 127},                                                                  // solidity 127
        {32, 4, 11, 100, 31},  // type first, then the index's cover
        {40, 6, 11, 99, 127}, {43, 3, 25, 99, 33},
    };
    loadModels(types);
    std::vector<fx::WorldRec> recs;
    for (const Case& c : cases) recs.push_back({.model = c.index, .strength = 11, .cover = 22, .solidity = 33});
    ASSERT_TRUE(load(fx::worldFile(recs)));
    // Indexes 32, 40 and 43 then set cover 100, 99 and 99 over whatever the type gave. For
    // example, index 32 (type 4) keeps solidity 31 but takes cover 100, and index 43 (type 3)
    // keeps strength 25.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const WorldObject& o = *r::worldObjects()[i];
        SCOPED_TRACE(testing::Message() << "index " << int(cases[i].index));
        EXPECT_EQ(o.type, cases[i].type);
        EXPECT_EQ(o.strength, cases[i].strength);
        EXPECT_EQ(o.cover, cases[i].cover);
        EXPECT_EQ(o.solidity, cases[i].solidity);
    }
}

TEST_F(WorldFile, TheFileOrderListNeverPassesTheCap) {
    // File objects are capped at 524. The spares listed after them fill what is left up to 524, at
    // most 126, so 400 records leave room for 124 spares.
    struct Case {
        int records;
        int fileObjects;
        int sparesListed;  // spares 0..n-1 follow the file objects
    } cases[] = {{0, 0, 126},   {1, 1, 126},   {398, 398, 126}, {400, 400, 124},
                 {523, 523, 1}, {524, 524, 0}, {600, 524, 0}};
    loadModels();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records");
        // The world is freed and begun again for each case, so the block starts at offset 2 and
        // the counts start from zero.
        r::worldFree();
        r::worldBegin();
        ASSERT_TRUE(load(fx::worldFile(fx::numberedWorldRecords(c.records))));
        EXPECT_EQ(r::worldFileObjectCount(), c.fileObjects);
        const auto& objs = r::worldObjects();
        ASSERT_EQ(objs.size(), size_t(c.fileObjects + c.sparesListed));
        for (int k = 0; k < c.sparesListed; ++k) EXPECT_EQ(objs[size_t(c.fileObjects + k)], r::spareObject(k));
        // Every spare exists and has its body, listed or not.
        for (int k = 0; k < 126; ++k) ASSERT_NE(r::spareObject(k), nullptr) << k;
        // All 126 spares get bodies whether they are listed or not, so the block holds the file
        // objects plus 126.
        EXPECT_EQ(r::objCount(), c.fileObjects + 126);
        if (c.fileObjects > 0) {
            const WorldObject& last = *objs[size_t(c.fileObjects - 1)];
            EXPECT_EQ(last.strength, c.fileObjects - 1);  // the records in file order
            // numberedWorldRecords gives record i strength i and x 3 * i. For 524 records, the
            // last object therefore has strength 523 and x 523 * 3 * 256.
            EXPECT_EQ(last.body->x, (c.fileObjects - 1) * 3 * 256);
        }
    }
}

// ... and told, with the file's archive and where the cut is.
TEST_F(WorldFile, ATrailingPartialRecordIsIgnored) {
    loadModels();
    // Seventeen bytes cannot make an 18-byte record. Two whole records end at byte 36 and the file
    // ends at 53, inside object 2's bytes 36..53.
    const std::vector<uint8_t> tail(17, 0xAB);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(load(fx::worldFile(fx::numberedWorldRecords(2), tail)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[warn] wld_load: JUNGLE.w in WORLD.LIB is damaged: 53 bytes, cut at byte 53 inside object 2 (bytes "
              "36..53); the part of object 2 is left out\n");
    // Only the two whole records are loaded, along with all 126 spares.
    EXPECT_EQ(r::worldFileObjectCount(), 2);
    EXPECT_EQ(r::objCount(), 2 + 126);

    // On its own, the tail yields no record, and 600 records are cut to the cap of 524.
    EXPECT_TRUE(r::parseWorldRecords(tail, "cut").empty());
    EXPECT_EQ(r::parseWorldRecords(fx::worldFile(fx::numberedWorldRecords(600)), "big").size(), 524u);
}

// ... and told, naming the first such object, as a mission refuses it.
TEST_F(WorldFile, AModelIndexOutsideTheTableGivesAnInvisibleObject) {
    loadModels();
    testing::internal::CaptureStderr();
    // Index 44 equals the table size, and 255 is well past it; both records still load.
    ASSERT_TRUE(load(fx::worldFile({{.x = 1, .model = kTableSize, .cover = 5}, {.model = 255, .solidity = 6}})));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[warn] wld_load: JUNGLE.w in WORLD.LIB is damaged: object 0's model 44 is past the model table's 44\n");
    // Each of these objects gets no model, type 0, body flags 0 and y 0, while the record's own
    // cover and solidity are kept.
    for (const WorldObject* o : {r::worldObjects()[0], r::worldObjects()[1]}) {
        EXPECT_EQ(o->model, nullptr);
        EXPECT_EQ(o->type, 0);
        EXPECT_EQ(o->body->model, nullptr);
        EXPECT_EQ(o->body->flags, 0);
        EXPECT_EQ(o->body->y, 0);
    }
    EXPECT_EQ(r::worldObjects()[0]->cover, 5);
    EXPECT_EQ(r::worldObjects()[1]->solidity, 6);
}

// What a world file holds that the game does not have is warned of on
// every road that loads it (the viewers and the camp scenes, which refuse
// nothing), the first such object named, and the world loaded as it stands.
TEST_F(WorldFile, RecordsTheGameDoesNotHaveAreWarnedOf) {
    const std::string damaged = "[warn] wld_load: JUNGLE.w in WORLD.LIB is damaged: ";
    const struct {
        const char* name;
        std::vector<fx::WorldRec> records;
        std::vector<uint8_t> trailing;
        std::string warning;
    } cases[] = {
        {"the last model, on the map's edges", {{.x = 65535, .z = -65535, .model = kTableSize - 1}}, {}, ""},
        {"a model past the table after a whole object", {{.model = 1}, {.model = kTableSize}, {.model = 255}}, {},
         damaged + "object 1's model 44 is past the model table's 44\n"},
        {"a whole map east", {{.x = 65536}}, {}, damaged + "object 0 (x 65536, z 0) lies on no map\n"},
        {"a whole map south, before a model past the table", {{.z = -65536}, {.model = 50}}, {},
         damaged + "object 0 (x 0, z -65536) lies on no map\n"},
        {"where 256 times it wraps", {{.x = 1, .z = INT32_MIN}}, {},
         damaged + "object 0 (x 1, z -2147483648) lies on no map\n"},
        {"cut, a model past the table before the cut", {{}, {.model = 60}}, {1, 2, 3},
         damaged + "39 bytes, cut at byte 39 inside object 2 (bytes 36..53); the part of object 2 is left out\n" +
             damaged + "object 1's model 60 is past the model table's 44\n"},
    };
    // In these cases, index 43 with x 65535 and z -65535 passes without a warning, while 65536
    // east or south lies on no map. z INT32_MIN is reported as read, although scaling it by 256
    // wraps. When several objects are at fault only the first is named, and a cut is warned of
    // before a bad model.
    loadModels();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        r::worldFree();
        r::worldBegin();
        testing::internal::CaptureStderr();
        // In the cut case the 39 bytes are two 18-byte records plus the 3 trailing bytes.
        ASSERT_TRUE(load(fx::worldFile(c.records, c.trailing)));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
        // Every whole record is kept whatever the warning, so the count equals the number of
        // records given.
        EXPECT_EQ(r::worldFileObjectCount(), int(c.records.size()));
    }
}

TEST_F(WorldFile, SparesTakeModel38AndValuesByItsType) {
    struct Case {
        uint16_t type;
        int16_t strength;
        uint8_t cover, solidity;
    } cases[] = {{3, 25, 25, 63}, {6, 50, 100, 127}, {1, 0, 100, 127}, {16, 0, 100, 127}};
    // Spares take row 38's type. Type 3 gives strength 25, cover 25 and solidity 63; type 6 gives
    // 50, 100 and 127; types 1 and 16 give 0, 100 and 127.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        r::worldFree();
        r::worldBegin();
        // The table is rebuilt for each case, because row 38's type is what the spares read. The
        // world is freed first so that the offsets restart.
        loadModels({{38, {.type = c.type, .flags = 0x6013}}});
        // The one file object is full size under the default flags 0x0001, so the spares start at
        // 2 + 24 and follow at 18 bytes each.
        ASSERT_TRUE(load(fx::worldFile({{.x = 9, .z = 9}})));
        for (int k = 0; k < 126; ++k) {
            const WorldObject* s = r::spareObject(k);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->model, r::modelByIndex(38));
            EXPECT_EQ(s->type, c.type);
            EXPECT_EQ(s->flags, 0);
            EXPECT_EQ(s->strength, c.strength);
            EXPECT_EQ(s->cover, c.cover);
            EXPECT_EQ(s->solidity, c.solidity);
            EXPECT_EQ(s->body->flags, 0x6012);  // hidden
            // Spares sit at x 0 and z 0 and take the model's base height.
            EXPECT_EQ(s->body->x, 0);
            EXPECT_EQ(s->body->z, 0);
            EXPECT_EQ(s->body->y, kBaseHeight);
            EXPECT_EQ(r::objOffset(s->body), 2 + 24 + 18 * k);
        }
    }
    // Only indexes 0 to 125 name a spare.
    EXPECT_EQ(r::spareObject(126), nullptr);
    EXPECT_EQ(r::spareObject(-1), nullptr);
    // wldFree drops the world objects and spares but not their bodies, so the block keeps 1 + 126
    // nodes until worldFree.
    r::wldFree();
    EXPECT_EQ(r::spareObject(0), nullptr);
    EXPECT_TRUE(r::worldObjects().empty());
    EXPECT_EQ(r::worldFileObjectCount(), 0);
    EXPECT_EQ(r::objCount(), 127);  // the bodies stay until the world is freed
}

TEST_F(WorldFile, TheDescriptionFromTheCompanionFile) {
    const std::string longName(100, 'n');
    struct Case {
        const char* what;
        std::vector<uint8_t> companion;  // empty: no companion file
        bool present;
        uint8_t first;
        std::string name;
    } cases[] = {
        {"missing", {}, false, 0, ""},
        {"empty", {}, true, 0, ""},
        {"one byte", {0x41}, true, 0x41, ""},
        {"name", fx::companionFile(3, "Delta"), true, 3, "Delta"},
        {"long name", fx::companionFile(4, longName), true, 4, std::string(62, 'n')},
    };
    // Names longer than the 62 bytes after the leading byte are cut, and byte 63 is 0 in every
    // case, so the description spans 64 bytes.
    loadModels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::vector<uint8_t>> files = {{"JUNGLE.w", fx::worldFile({})}};
        // A companion file is added only when present is set. A present but empty file reads the
        // same as a missing one.
        if (c.present) files["JUNGLE.wx"] = c.companion;
        installFiles(files);
        r::worldFree();
        r::worldBegin();
        testing::internal::CaptureStderr();
        ASSERT_TRUE(r::wldLoad(0));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(uint8_t(r::worldDesc()[0]), c.first);
        EXPECT_EQ(std::string(r::worldDesc() + 1), c.name);
        EXPECT_EQ(r::worldDesc()[63], 0);
    }
    // The name is copied as it stands, NULs and all.
    const auto desc = r::worldDescFrom(std::vector<uint8_t>{1, 'a', 0, 'b'});
    EXPECT_EQ(desc[1], 'a');
    EXPECT_EQ(desc[2], 0);
    EXPECT_EQ(desc[3], 'b');
}

TEST_F(WorldFile, AMissingWorldFileIsReportedAndCreatesNothing) {
    // World 0 is loaded first so that there is a description and an open world to check after the
    // failed load.
    loadModels();
    installFiles({{"JUNGLE.w", fx::worldFile(fx::numberedWorldRecords(3))}, {"JUNGLE.wx", {5, 'J'}}});
    ASSERT_TRUE(r::wldLoad(0));

    testing::internal::CaptureStderr();
    // When world 1's file is absent, the load fails, yet the world index still moves to 1. The
    // objects and spares are gone, while the old description and the open world remain.
    EXPECT_FALSE(r::wldLoad(1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] wld_load: world 1's file RIVER.w is missing\n");
    EXPECT_EQ(r::worldIndex(), 1);
    EXPECT_TRUE(r::worldObjects().empty());
    EXPECT_EQ(r::spareObject(0), nullptr);
    EXPECT_STREQ(r::worldDesc() + 1, "J");  // the last description stays
    EXPECT_TRUE(r::world().open);

    // One its archive cannot read: the archive tells why, the load which world and file.
    fx::KrlibWriter damaged;
    // The entry is stored under method 9, which the archive cannot unpack.
    damaged.addStored("RIVER.w", 9, fx::worldFile(fx::numberedWorldRecords(3)));
    mt::KRLib archive;
    ASSERT_TRUE(archive.parse("WORLD.LIB", damaged.bytes()));
    mt::resources().clear();
    mt::resources().add(std::move(archive));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(r::wldLoad(1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[error] WORLD.LIB/RIVER.w: unknown method 9\n"
              "[error] wld_load: world 1's file RIVER.w in WORLD.LIB is damaged\n");
    EXPECT_TRUE(r::worldObjects().empty());

    // Indexes with no world name, whether out of range or holding the fixture's empty text, give
    // an empty name. wldLoad refuses them but still records the index.
    EXPECT_EQ(r::worldName(33), "");
    EXPECT_EQ(r::worldName(-1), "");
    EXPECT_EQ(r::worldName(2), "");  // the fixture's empty text
    for (int world : {33, 2, 257}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(r::wldLoad(world));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[error] wld_load: world " + std::to_string(world) + " names no world\n");
        EXPECT_EQ(r::worldIndex(), world);
    }
}

TEST_F(WorldFile, LoadingIntoAClosedWorldIsFatal) {
    loadModels();
    installFiles({{"JUNGLE.w", fx::worldFile(fx::numberedWorldRecords(1))}});
    r::worldFree();
    // Loading needs an open world, so after worldFree the first body the load adds is fatal.
    EXPECT_EQ(test::fatalMessage([] { r::wldLoad(0); }), "world_add_object outside world_begin/world_free");
}

TEST_F(WorldFile, TheSecondWorldReusesTheFirstWorldsSlots) {
    // JUNGLE has three records and RIVER has two; RIVER's first record is at angle 1 and x 77.
    loadModels();
    installFiles({{"JUNGLE.w", fx::worldFile(fx::numberedWorldRecords(3))},
                  {"RIVER.w", fx::worldFile({{.angle = 1, .x = 77}, {.x = 78}})}});
    ASSERT_TRUE(r::wldLoad(0));
    std::vector<Obj3D*> firstBodies;
    for (const WorldObject* o : r::worldObjects()) firstBodies.push_back(o->body);
    r::worldEnd();
    // Both the world objects and the block are freed before the next world begins.
    r::wldFree();
    r::worldFree();

    r::worldBegin();
    ASSERT_TRUE(r::wldLoad(1));
    const auto& objs = r::worldObjects();
    ASSERT_EQ(objs.size(), 2u + 126u);
    // The first two slots come back to RIVER's objects, at offsets 2 and 26, since both are full
    // 24-byte nodes under flags 0x0001.
    EXPECT_EQ(objs[0]->body, firstBodies[0]);
    EXPECT_EQ(objs[1]->body, firstBodies[1]);
    EXPECT_EQ(r::objOffset(objs[0]->body), 2);
    EXPECT_EQ(r::objOffset(objs[1]->body), 26);
    EXPECT_EQ(objs[0]->body->x, 77 * 256);
    // Angle 1 gives heading 24, and each reused body takes its heading from its own record.
    EXPECT_EQ(objs[0]->body->heading, 24);
    EXPECT_EQ(objs[1]->body->heading, 0);
    // The block now holds two objects and 126 spares, not JUNGLE's three objects.
    EXPECT_EQ(r::objCount(), 2 + 126);
    // 2 + 24 * 2 + 18 * 126 = 2318 is the first offset past RIVER's last spare, and it finds no
    // node even though JUNGLE's block reached further.
    EXPECT_EQ(r::objAtOffset(uint16_t(2 + 24 * 2 + 18 * 126)), nullptr);  // past the new world's end
}

}  // namespace
