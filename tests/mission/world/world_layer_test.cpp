// The mission's world layer: model accessors, the lists and body maps over
// the render world, object indices, the effect pools and the heightmap cache.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/exe_builder.h"
#include "fixtures/render_trig.h"
#include "mission/behaviour/services.h"
#include "mission/world/world_layer.h"
#include "mission_world_support.h"
#include "platform/files/krlib.h"
#include "render/world_file.h"

namespace m = mt::game::mission;
using mt::game::Obj3D;
using mt::game::WorldObject;
using test::du;

namespace {

// All state comes from MissionWorldTest: w, begin, end and add.
class WorldLayer : public test::MissionWorldTest {};

// Compares pointers only, so it tells whether this exact body is on the list.
bool contains(const std::vector<Obj3D*>& list, const Obj3D* o) {
    return std::find(list.begin(), list.end(), o) != list.end();
}

TEST_F(WorldLayer, ModelAccessors) {
    // install must succeed before the accessors below can read the model table.
    ASSERT_TRUE(w->install());
    EXPECT_STREQ(m::modelName(m::modelEntry(-1).model), "LAST") << "entries outside 0..96 read entry 96";
    EXPECT_STREQ(m::modelName(m::modelEntry(200).model), "LAST");
    EXPECT_STREQ(m::modelName(m::modelEntry(97).model), "LAST");
    EXPECT_STREQ(m::modelName(m::modelEntry(7).model), "VEG");
    // Offset 0 stands for no model and gives null (the next test shows it needs no loaded models).
    EXPECT_EQ(m::model(0), nullptr);
    EXPECT_STREQ(m::modelName(m::model(0x77F2)), "M77F2");
    // modelOffset inverts model, so the descriptor found at 0x5D1C reports 0x5D1C. Null reports
    // offset 0 and an empty name.
    EXPECT_EQ(m::modelOffset(m::model(0x5D1C)), 0x5D1C);
    EXPECT_EQ(m::modelOffset(nullptr), 0);
    EXPECT_STREQ(m::modelName(nullptr), "");
    // An offset with no descriptor is fatal; fatalOf returns the message the program stops with.
    EXPECT_EQ(test::fatalOf([] { m::model(0x1234); }), "mission: no model descriptor at DS:1234");
}

TEST_F(WorldLayer, ModelsThatCannotBeLoadedStopTheProgram) {
    // A table whose model has no ".pnt" file among the (empty) resources.
    fx::ExeBuilder exe;
    // A bare executable with the trig tables and a one-entry model table whose model is named
    // NOPNT.
    fx::putTrigTables(exe);
    fx::DsModelWriter ds(exe);
    fx::putModelTable(exe, {{ds.model({.name = ds.text("NOPNT")}), 1, 1}});
    mt::resources().clear();
    fx::ScopedExe scoped(exe);
    // The reader returns an empty EntryRead for every file, so no model data is found and loading
    // fails.
    ASSERT_FALSE(mt::render::modelsLoadFrom(mt::exe().dgTable(0, 65536), mt::exe().table(0x514B, 0, 768),
                                            [](const std::string&, std::vector<uint8_t>&) { return mt::EntryRead{}; }));
    EXPECT_EQ(m::model(0), nullptr) << "offset 0 needs no models";
    // After the failed load, a table lookup and starting a world both stop with the same message.
    EXPECT_EQ(test::fatalOf([] { m::modelEntry(3); }), "mission: models could not be loaded");
    EXPECT_EQ(test::fatalOf([] { m::worldBegin(); }), "mission: models could not be loaded");
}

TEST_F(WorldLayer, ListsAndMapsAfterLoadingAndEnding) {
    // GRIDBOX carries the sight-grid flag and is held back until the grid is built; LOOSE goes
    // straight to the dynamic list.
    const int grid = w->boxEntry("GRIDBOX", 1, fx::kSightGrid);
    const int loose = w->boxEntry("LOOSE", 1, 0x1001);
    w->setWorld(1,
                {{.x = 100, .z = 100, .model = uint8_t(grid)},
                 {.x = 200, .z = 100, .model = uint8_t(loose)},
                 {.x = 300, .z = 100, .model = uint8_t(grid)}},
                "Hill country");
    begin(1);
    const auto& objs = m::worldObjects();
    // The three file records plus 126 spare objects, which spareObject hands out by index 0 to
    // 125.
    ASSERT_EQ(objs.size(), 3u + 126u);
    EXPECT_EQ(m::ms()->loadedWorld, 1);
    EXPECT_EQ(m::ms()->worldName, "Hill country");
    // The body map must lead back from each body, spares included, to its world object.
    for (WorldObject* o : objs) EXPECT_EQ(m::worldObjectOfBody(o->body), o);
    for (int k = 0; k < 126; ++k) EXPECT_EQ(m::worldObjectOfBody(m::spareObject(k)->body), m::spareObject(k));
    EXPECT_EQ(m::spareObject(126), nullptr);

    EXPECT_TRUE(m::staticObjects().empty()) << "no static list before the world ends";
    EXPECT_TRUE(contains(m::dynamicObjects(), objs[1]->body));
    EXPECT_FALSE(contains(m::dynamicObjects(), objs[0]->body)) << "grid objects wait for the grid";

    mt::game::Unit unit;
    // add creates a LOOSE object that the unit map does not know until registerUnitBody.
    unit.body = add(loose, 400, 100);
    EXPECT_EQ(m::unitOfBody(unit.body), nullptr);
    m::registerUnitBody(&unit);
    EXPECT_EQ(m::unitOfBody(unit.body), &unit);
    EXPECT_EQ(m::dynamicObjects().front(), unit.body) << "the every-frame list grows at its head";
    // Ending the world builds the static list from the grid objects held back so far.
    end();

    // One cell: grid objects in the reverse of the order they were added.
    EXPECT_EQ(m::staticObjects(), (std::vector<Obj3D*>{objs[2]->body, objs[0]->body}));
    // Objects added after the end are not grid-sorted, so the static list keeps its two entries.
    const Obj3D* late = add(loose, 500, 100);
    EXPECT_EQ(m::dynamicObjects().front(), late) << "objects added after the end reach the dynamic list";
    EXPECT_EQ(m::staticObjects().size(), 2u);
}

TEST_F(WorldLayer, AWorldFileThatCannotBeReadChangesOnlyTheWorldNumber) {
    // begin() is called without a number, and wldLoad is then asked for world 3, which the fixture
    // never set.
    begin();
    m::ms()->worldName = "before";
    // The failed load still records the number but leaves the name as it was.
    EXPECT_FALSE(m::wldLoad(3));
    EXPECT_EQ(m::ms()->loadedWorld, 3);
    EXPECT_EQ(m::ms()->worldName, "before");
}

TEST_F(WorldLayer, WorldFreeEmptiesListsMapsAndPoolsEvenWithoutAWorld) {
    // A grid of records of one sight-grid entry, so that ending the world fills the static list.
    w->setWorld(0, fx::gridRecords(w->boxEntry("G", 1, fx::kSightGrid), 2, 10, 100, 100));
    begin(0);
    m::fxCreatePools();
    mt::game::Unit unit;
    unit.body = add(7, 50, 50);
    m::registerUnitBody(&unit);
    end();
    ASSERT_FALSE(m::staticObjects().empty());
    // worldFree closes the render world and empties both lists, the unit map and the effect pools.
    m::worldFree();
    EXPECT_FALSE(mt::render::world().open);
    EXPECT_TRUE(m::staticObjects().empty() && m::dynamicObjects().empty());
    EXPECT_EQ(m::unitOfBody(unit.body), nullptr);
    EXPECT_EQ(m::fxPools().probe, nullptr);
    EXPECT_TRUE(m::fxPools().vegetation.empty());

    m::wl().staticObjs.push_back(unit.body);  // as if left over from elsewhere
    m::wl().unitByBody[unit.body] = &unit;
    // A second call with no world open still clears what is left in the lists and the map.
    m::worldFree();
    EXPECT_TRUE(m::staticObjects().empty());
    EXPECT_EQ(m::unitOfBody(unit.body), nullptr);
}

TEST_F(WorldLayer, ObjectIndicesFollowTheEmulatedOffsets) {
    const int plain = w->boxEntry("PLAIN", 1, 0x0001);
    const int flat = w->boxEntry("FLAT", 1, 0x0003);  // no orientation: 18 bytes
    w->setWorld(
        0, {{.model = uint8_t(plain)}, {.model = uint8_t(plain)}, {.model = uint8_t(flat)}, {.model = uint8_t(plain)}});
    begin(0);
    const auto& objs = m::worldObjects();
    // Plain objects take 24 bytes each from offset 2, so they start at 2, 26 and 50. The flat one
    // at 50 ends at 68. objIndex is (offset - 2) / 24, which gives 0, 1 and 2.
    EXPECT_EQ(m::objIndex(objs[0]->body), 0);
    EXPECT_EQ(m::objIndex(objs[1]->body), 1);
    EXPECT_EQ(m::objIndex(objs[2]->body), 2);
    // KEPT: (offset 68 - 2) / 24 is 2 again after the 18-byte object.
    EXPECT_EQ(m::objIndex(objs[3]->body), 2);
    EXPECT_EQ(m::objByIndex(1), objs[1]->body);
    EXPECT_EQ(m::objByIndex(3), nullptr) << "no object starts at offset 74";
    // Negative and far-out indices give null instead of reading past the objects.
    EXPECT_EQ(m::objByIndex(-1), nullptr);
    EXPECT_EQ(m::objByIndex(100000), nullptr);
    Obj3D foreign;
    // A body that is not in the world, or null, gives -1.
    EXPECT_EQ(m::objIndex(&foreign), -1);
    EXPECT_EQ(m::objIndex(nullptr), -1);
    // The four records plus the 126 spares.
    EXPECT_EQ(m::objCount(), 4 + 126);
}

TEST_F(WorldLayer, EffectPoolsAreCreatedParkedInOrder) {
    begin();
    // Set here so the next checks see fxCreatePools zero it.
    m::ms()->hud.countdownEnd = 1234;
    const int before = m::objCount();
    m::fxCreatePools();
    const m::FxPools& fx = m::fxPools();
    // 32 projectiles and eight more pools make 154 objects.
    EXPECT_EQ(m::objCount() - before, 32 + 1 + 8 + 16 + 4 + 1 + 4 + 80 + 8);
    EXPECT_EQ(m::ms()->hud.countdownEnd, 0);

    // Projectiles use entry 56's model for both the record and its body.
    const auto* shell = m::modelEntry(56).model;
    ASSERT_EQ(m::ms()->projectilePool.size(), 32u);
    ASSERT_EQ(m::ms()->flightPool.size(), 32u);
    // projectiles[i], projectilePool[i] and flightPool[i] are paired by index.
    for (int i = 0; i < 32; ++i) {
        const mt::game::Projectile* p = m::ms()->projectiles[size_t(i)];
        ASSERT_EQ(p, &m::ms()->projectilePool[size_t(i)]);
        EXPECT_EQ(p->flight, &m::ms()->flightPool[size_t(i)]);
        EXPECT_EQ(p->model, shell);
        EXPECT_EQ(p->body->model, shell);
        EXPECT_EQ(p->body->flags, fx::kProjectileEntryFlags & ~1) << "the entry's flags, not shown";
        EXPECT_EQ(p->weaponType, -1);
        EXPECT_EQ(m::objIndex(p->body), i) << "the projectiles' objects come first";
    }

    struct Pool {
        std::vector<Obj3D*> objs;
        const char* model;
        uint16_t flags;
    };
    // The pools in creation order, with their model names and expected flags; sizes lines up with
    // them entry by entry.
    const Pool pools[] = {
        {{fx.aimMarker}, "M77F2", 0x0001}, {fx.muzzleFlashes, "M95F0", 0},
        {fx.groundEffects, "MBAAE", 0},    {fx.teamMarkers, "TMARK", 0},
        {{fx.probe}, "PROBE", 0x1100},     {fx.unitMarkers, "M5D1C", 0},  // created shown, then hidden
        {fx.vegetation, "VEG", 0},         {fx.flyers, "FLYER", 0},
    };
    const size_t sizes[] = {1, 8, 16, 4, 1, 4, 80, 8};
    // Indices continue after the 32 projectiles, so the pools take 32 to 153 in this order.
    int next = 32;
    for (size_t k = 0; k < std::size(pools); ++k) {
        ASSERT_EQ(pools[k].objs.size(), sizes[k]) << pools[k].model;
        for (const Obj3D* o : pools[k].objs) {
            EXPECT_STREQ(m::modelName(o->model), pools[k].model);
            EXPECT_EQ(o->flags, pools[k].flags) << pools[k].model;
            // Every pool object starts parked at kParkPosition on both axes.
            EXPECT_EQ(o->x, m::kParkPosition);
            EXPECT_EQ(o->z, m::kParkPosition);
            EXPECT_EQ(m::objIndex(o), next++) << pools[k].model;
        }
    }
}

TEST_F(WorldLayer, UnitMarkersAreShownOrHiddenAndAlwaysParked) {
    begin();
    m::fxCreatePools();
    // Moved away so the checks show that fxMarkersHide parks them again even when it shows them.
    for (Obj3D* o : m::fxPools().unitMarkers) o->x = o->z = 5;
    m::fxMarkersHide(false);
    for (const Obj3D* o : m::fxPools().unitMarkers) {
        EXPECT_EQ(o->flags & mt::game::kObjShown, mt::game::kObjShown);
        EXPECT_EQ(o->x, 6144000);
        EXPECT_EQ(o->z, 6144000);
    }
    // Hiding clears kObjShown on all four markers.
    m::fxMarkersHide(true);
    for (const Obj3D* o : m::fxPools().unitMarkers) EXPECT_EQ(o->flags & mt::game::kObjShown, 0);
}

TEST_F(WorldLayer, AnEmptyModelTableEntryGivesObjectsWithoutAModel) {
    w->setEntry(82, 0, 0, 0);  // the table ends here: entries 82 and on are empty
    begin();
    // Entry 200 reads entry 96, which is now empty, so the model is null.
    EXPECT_EQ(m::modelEntry(200).model, nullptr);
    // Pool creation must cope with null models; the team markers end up without one.
    EXPECT_NO_THROW(m::fxCreatePools());
    for (const Obj3D* o : m::fxPools().teamMarkers) EXPECT_EQ(o->model, nullptr);
    // The flyers still get FLYER, so their model does not come from the emptied entries.
    EXPECT_STREQ(m::modelName(m::fxPools().flyers.front()->model), "FLYER");
}

TEST_F(WorldLayer, AHeightmapIsReadInPlaceAndASharedRecordCachedOnce) {
    // A 3 by 2 record with six sample bytes and a negative zOffset.
    const uint16_t rec = w->heightmap({.width = 3,
                                       .depth = 2,
                                       .xOffset = 1,
                                       .zOffset = -2,
                                       .cellShift = 4,
                                       .heightShift = 1,
                                       .samples = {1, 2, 3, 4, 5, 6}});
    const int a = w->boxEntry("HMA", 1, 1, {.heightMap = rec});
    // Two entries point at the same record offset.
    const int b = w->boxEntry("HMB", 1, 1, {.heightMap = rec});
    ASSERT_TRUE(w->install());
    // Counted first so the check below sees exactly one new cache entry.
    const size_t cached = m::wl().heightmaps.size();
    const m::Heightmap* h = m::modelHeightmap(test::modelOf(a));
    ASSERT_NE(h, nullptr);
    // The second model gets the cached pointer, not a new Heightmap.
    EXPECT_EQ(m::modelHeightmap(test::modelOf(b)), h);
    EXPECT_EQ(m::wl().heightmaps.size(), cached + 1);
    EXPECT_EQ(h->width, 3);
    EXPECT_EQ(h->depth, 2);
    EXPECT_EQ(h->xOffset, 1);
    // zOffset -2 reads back as the 16-bit word 0xFFFE.
    EXPECT_EQ(h->zOffset, 0xFFFE);
    EXPECT_EQ(h->cellShift, 4);
    EXPECT_EQ(h->heightShift, 1);
    // data points at the samples inside the image, so they are read in place.
    EXPECT_EQ(std::vector<uint8_t>(h->data, h->data + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // Entry 0 names no heightmap record, and null gives null too.
    EXPECT_EQ(m::modelHeightmap(m::modelEntry(0).model), nullptr) << "no record";
    EXPECT_EQ(m::modelHeightmap(nullptr), nullptr);
}

TEST_F(WorldLayer, ADamagedHeightmapRecordGivesNoTerrainAndOneWarning) {
    struct Case {
        const char* what;
        fx::HeightmapRecord record;
        uint16_t at;  // where the record lies; 0: in the model arena
    } const cases[] = {
        {"record running past the image", {.segment = fx::kHeightmapDataSegment, .width = 1, .depth = 1}, 0xFFF8},
        {"no width", {.offset = 0xCC00, .segment = fx::kHeightmapDataSegment, .width = 0, .depth = 4}, 0},
        {"negative depth", {.offset = 0xCC00, .segment = fx::kHeightmapDataSegment, .width = 4, .depth = -1}, 0},
        {"samples before the image", {.offset = 0, .segment = 0xF000, .width = 1, .depth = 1}, 0},
        {"samples past the image",
         {.offset = 0xFF00, .segment = fx::kHeightmapDataSegment, .width = 64, .depth = 5},
         0},
        {"size overflowing 16 bits", {.segment = fx::kHeightmapDataSegment, .width = 32767, .depth = 32767}, 0},
    };
    // Each case builds a fresh world, so no cache entry or warning carries over from the previous
    // case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w = std::make_unique<fx::MissionWorld>();
        const auto bytes = fx::heightmapRecordBytes(c.record);
        uint16_t rec = c.at;
        // With a fixed address, only the first 8 bytes are written, at 0xFFF8, so the record runs
        // off the end. Otherwise the record goes into the model arena.
        if (rec)
            w->exe.dgBytes(rec, std::span<const uint8_t>(bytes).first(8));  // the rest lies beyond the image
        else
            rec = w->ds.put(bytes);
        const int e = w->boxEntry("BROKEN", 1, 1, {.heightMap = rec});
        begin();
        const size_t cached = m::wl().heightmaps.size();
        // Two lookups under one capture: the warning must appear once, and the result must stay
        // null both times.
        testing::internal::CaptureStderr();
        EXPECT_EQ(m::modelHeightmap(test::modelOf(e)), nullptr);
        EXPECT_EQ(m::modelHeightmap(test::modelOf(e)), nullptr);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log, "[warn] mission: heightmap of model BROKEN lies outside mt.exe; the model has no terrain\n");
        EXPECT_EQ(m::wl().heightmaps.size(), cached) << "nothing cached";
        // Frees the world before the next case replaces w.
        m::worldFree();
    }
}

}  // namespace
