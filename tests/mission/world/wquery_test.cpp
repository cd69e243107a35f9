// World queries: rays and probes, point probes and the ground type, the
// random dry offset, cover between a unit and a point, and the world
// objects that objectives name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "mission/world/los.h"
#include "mission/world/wquery.h"
#include "mission_world_support.h"
#include "platform/rng.h"

namespace m = mt::game::mission;
using mt::game::Obj3D;
using mt::game::Unit;
using mt::game::Vec3;
using mt::game::WorldObject;
using test::du;

namespace {

const fx::BoxSpec kQueryWall = {.box = {-512, 512, 0, 1024, -128, 128}, .boundRadius = 1200};

class WorldQuery : public test::MissionWorldTest {
   protected:
    // A world of the records, ended, with the effect pools (the point probes move the probe object).
    void build(const std::vector<fx::WorldRec>& records) {
        w->setWorld(0, records);
        begin(0);
        m::fxCreatePools();
        // Ending the world fills the static list with the grid-flagged records.
        end();
    }
    const std::vector<WorldObject*>& objs() { return m::worldObjects(); }

    // A unit whose body is a hidden object at (x, y, z) distance units.
    Unit* unitAt(int32_t x, int32_t y, int32_t z) {
        // Taken from the mission's unit pool, so a reset releases it.
        Unit* u = m::poolAlloc(m::ms()->unitPool);
        u->body = add(7, x, z, 0, y);
        return u;
    }

    // Defaults: no cover, strength 100, no flags and solidity 0.
    static fx::WorldRec rec(int entry, int32_t x, int32_t z, uint8_t cover = 0, int16_t strength = 100,
                            uint16_t flags = 0, uint8_t solidity = 0) {
        return {.x = x,
                .z = z,
                .model = uint8_t(entry),
                .flags = flags,
                .strength = strength,
                .cover = cover,
                .solidity = solidity};
    }
};

TEST_F(WorldQuery, RaysFromABody) {
    const int wall = w->boxEntry("WALL", 1, fx::kSightGrid, kQueryWall);
    build({rec(wall, 1000, 1000)});
    // An eye 10 units in front of the wall, at height 2.
    const Obj3D* eye = add(7, 1000, 990, 0, 2);
    // A ray through the wall returns its body and stores the hit point, 4 units short of the
    // record's z of 1000.
    EXPECT_EQ(m::geoRayToObject(eye, du(1000, 2, 1010)), objs()[0]->body);
    EXPECT_EQ(m::ms()->lastTraceHit, du(1000, 2, 996));
    // A ray running along the wall, away from it, misses it.
    EXPECT_EQ(m::geoRayToObject(eye, du(900, 2, 990)), nullptr);
    EXPECT_EQ(m::geoRayToObject(eye, du(800, -10, 990)), nullptr) << "the ground is no object";
    // With no body there is no ray.
    EXPECT_EQ(m::geoRayToObject(nullptr, du(0, 0, 0)), nullptr);
}

TEST_F(WorldQuery, ProbesFindUnitsAndWhatBlocksMovement) {
    struct Case {
        uint16_t type;
        uint8_t solidity;
        bool solid;
    } const cases[] = {{1, 127, true}, {1, 126, false}, {7, 0, true},   {10, 0, true},
                       {11, 0, true},  {17, 0, true},   {12, 0, false}, {6, 0, true} /* the file's type 6 gets 127 */};
    // Type 1 counts as solid only with solidity 127, not 126. Types 6, 7, 10, 11 and 17 are solid
    // at any solidity, and type 12 is not.
    std::vector<int> entries;
    for (const Case& c : cases) entries.push_back(w->boxEntry("SOLID", c.type, fx::kProbeGrid));
    std::vector<fx::WorldRec> records;
    for (size_t i = 0; i < std::size(cases); ++i)
        records.push_back(rec(entries[i], 1000 + 100 * int(i), 1000, 0, 100, 0, cases[i].solidity));
    build(records);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // The feet stand 2 units short of each object on both axes.
        const Obj3D* feet = add(7, 1000 + 100 * int(i) - 2, 998, 0);
        // wldProbeSolid reports only solid objects, while the plain probe finds every object,
        // solid or not.
        EXPECT_EQ(m::wldProbeSolid(feet), cases[i].solid ? objs()[i] : nullptr);
        EXPECT_EQ(m::wldObjectFromHit(m::geoProbeAt(feet)), objs()[i]);
    }

    Unit* u = unitAt(500, 0, 500);
    // The unit's body is made shown and probe-able so a probe can meet it.
    u->body->flags = mt::game::kObjShown | mt::game::kObjProbe;
    const Obj3D* other = add(7, 498, 498, 0);
    EXPECT_EQ(m::wldProbeUnit(other), nullptr) << "not registered";
    m::registerUnitBody(u);
    // Once registered, a probe 2 units away finds the unit through its body.
    EXPECT_EQ(m::wldProbeUnit(other), u);
    EXPECT_EQ(m::wldProbeUnit(add(7, 100, 100, 0)), nullptr);
    EXPECT_EQ(m::wldObjectFromHit(u->body), nullptr) << "a unit body is no world object";
    // Neither the line-of-sight ground hit nor null maps to a world object.
    EXPECT_EQ(m::wldObjectFromHit(m::losGroundHit()), nullptr);
    EXPECT_EQ(m::wldObjectFromHit(nullptr), nullptr);
}

TEST_F(WorldQuery, GroundTypesAndThePointsHeight) {
    const int water = w->boxEntry("WATER", 7, fx::kProbeGrid);
    const int wet = w->boxEntry("MUD", 8, fx::kProbeGrid);
    const int shallow = w->boxEntry("SHALLOW", 9, fx::kProbeGrid);
    const int hut = w->boxEntry("HUT", 1, fx::kProbeGrid);
    build({rec(water, 1000, 1000), rec(wet, 2000, 1000), rec(shallow, 3000, 1000), rec(hut, 4000, 1000)});
    // Types 7, 8 and 9 under the point give ground type 2; a type-1 hut and open ground give 1.
    const std::pair<int32_t, int> cases[] = {{1000, 2}, {2000, 2}, {3000, 2}, {4000, 1}, {5000, 1}};
    for (const auto& [x, type] : cases) {
        Vec3 p = du(x, 5, 1000);
        EXPECT_EQ(m::wldGroundType(&p), type) << x;
        EXPECT_EQ(p, du(x, 0, 1000)) << "the height is set to 0";
    }
    // Null counts as open ground.
    EXPECT_EQ(m::wldGroundType(nullptr), 1);

    Vec3 p = du(5000, 123, 1000);
    EXPECT_FALSE(m::wldProbeKind(p, 8));
    EXPECT_EQ(p.y, 0) << "also when nothing is met";
    p = du(2000, 5, 1000);
    // MUD is type 8, so kind 8 matches and kind 9 does not.
    EXPECT_TRUE(m::wldProbeKind(p, 8));
    p = du(2000, 5, 1000);
    EXPECT_FALSE(m::wldProbeKind(p, 9));
    EXPECT_EQ(m::fxPools().probe->x, du(2000, 5, 1000).x) << "the probe object was moved there";
    EXPECT_EQ(m::fxPools().probe->y, du(2000, 5, 1000).y);
}

TEST_F(WorldQuery, AProbeForKind5FindsHiddenObjectsAndClearsTheirFlagAfterwards) {
    const int quiet = w->boxEntry("QUIET", 5, 0x0001);    // dynamic, not found by probes
    const int loud = w->boxEntry("LOUD", 5, 0x0101);      // dynamic, found by probes
    const int buried = w->boxEntry("BURIED", 5, 0x4001);  // a grid object: never in the probe tree
    build({rec(quiet, 1000, 1000), rec(loud, 2000, 1000), rec(buried, 3000, 1000)});
    Vec3 p = du(1000, 0, 1000);
    // Kind 1 is not kind 5, so nothing is found.
    EXPECT_FALSE(m::wldProbeKind(p, 1));
    p = du(1000, 0, 1000);
    // The kind-5 probe finds QUIET, although its entry is not found by probes.
    EXPECT_TRUE(m::wldProbeKind(p, 5));
    // KEPT: the flag goes on every type-5 object, also the one that had it.
    for (const WorldObject* o : objs()) EXPECT_EQ(o->body->flags & mt::game::kObjProbe, 0);
    p = du(3000, 0, 1000);
    EXPECT_FALSE(m::wldProbeKind(p, 5)) << "a grid object is found only through the probe tree";
    // Setting kind 5 visible puts kObjProbe on the type-5 objects, the grid one included.
    m::wldSetKind5Visible(true);
    EXPECT_EQ(objs()[2]->body->flags & mt::game::kObjProbe, mt::game::kObjProbe);
    EXPECT_EQ(objs()[0]->body->flags & mt::game::kObjProbe, mt::game::kObjProbe);
}

TEST_F(WorldQuery, ARandomDryOffset) {
    const int water = w->boxEntry("WATER", 7, fx::kProbeGrid);
    const int shallow = w->boxEntry("SHALLOW", 9, fx::kProbeGrid);
    build({rec(water, 1050, 1050), rec(shallow, 950, 950), rec(water, 5050, 1050)});
    auto& rng = mt::engine::rng();
    // A fixed generator state (32 words, indices 0 and 15) makes the random offsets below the same
    // on every run.
    rng.words = {};
    for (int k = 0; k < 32; ++k) rng.words[size_t(k)] = uint16_t(40503u * uint32_t(k + 1));
    rng.i = 0;
    rng.j = 15;

    // Minimum and maximum 0: one distance unit either way on each axis.
    for (int n = 0; n < 16; ++n) {
        Vec3 p = du(300, 7, 300);
        m::geoRandomOffsetDry(p, 0, 0);
        // The height is zeroed here too.
        EXPECT_EQ(p.y, 0);
        // 256 is one distance unit in these coordinates.
        EXPECT_EQ(std::abs(p.x - du(300, 0, 300).x), 256);
        EXPECT_EQ(std::abs(p.z - du(300, 0, 300).z), 256);
    }

    // Water on both diagonals (+50, +50) and (-50, -50); the other two are dry.
    std::set<std::pair<int, int>> seen;
    for (int n = 0; n < 24; ++n) {
        Vec3 p = du(1000, 0, 1000);
        m::geoRandomOffsetDry(p, 50, 50);
        // Stores the offset in distance units from (1000, 1000).
        seen.insert({p.x / 256 - 1000, p.z / 256 - 1000});
    }
    // Both diagonals wet: the original then took (dx + dz, dx + dz).
    const std::set<std::pair<int, int>> allowed = {{50, -50}, {-50, 50}, {100, 100}, {-100, -100}};
    for (const auto& s : seen) EXPECT_TRUE(allowed.count(s)) << s.first << ", " << s.second;
    // Within 24 draws, both a mirrored diagonal and a summed one must turn up.
    EXPECT_TRUE(seen.count({50, -50}) || seen.count({-50, 50}));
    EXPECT_TRUE(seen.count({100, 100}) || seen.count({-100, -100}));

    // Water on one diagonal only: its mirror is taken.
    seen.clear();
    for (int n = 0; n < 24; ++n) {
        Vec3 p = du(5000, 0, 1000);
        m::geoRandomOffsetDry(p, 50, 50);
        seen.insert({p.x / 256 - 5000, p.z / 256 - 1000});
    }
    // Only (+50, +50) is wet here, so it never comes out and its mirror (-50, -50) does.
    EXPECT_FALSE(seen.count({50, 50}));
    EXPECT_TRUE(seen.count({-50, -50}));
}

TEST_F(WorldQuery, CoverBetweenAUnitAndAPoint) {
    const int wall = w->boxEntry("WALL", 1, fx::kSightGrid, kQueryWall);
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, uint8_t>> walls;  // z and cover, in file order (the far one first)
        int32_t unitZ;
        Vec3 point;
        int cover;
    } const cases[] = {
        {"covers summed wall by wall", {{1060, 30}, {1020, 30}, {1000, 30}}, 980, du(1000, 2, 1100), 90},
        {"the sum stops once it reaches 100",
         {{1060, 30}, {1040, 50}, {1020, 30}, {1000, 30}},
         980,
         du(1000, 2, 1100),
         110},
        {"a wall standing at the point adds nothing", {{1040, 50}, {1020, 30}, {1000, 30}}, 980, du(1000, 5, 1040), 60},
        {"a unit near the point takes no cover", {{982, 50}}, 980, du(1000, 2, 984), 0},
        {"two walls of cover 0 that meet each other", {{1000, 0}, {1001, 0}}, 980, du(1000, 2, 1100), 0},
        {"two walls of cover 10 that meet each other", {{1000, 10}, {1001, 10}}, 980, du(1000, 2, 1100), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<fx::WorldRec> records;
        for (const auto& [z, cover] : c.walls) records.push_back(rec(wall, 1000, z, cover));
        build(records);
        const Unit* u = unitAt(1000, 2, c.unitZ);
        EXPECT_EQ(m::wldLosCover(u, c.point), c.cover);
        // Frees the world so the next case builds its own.
        m::worldFree();
    }
}

TEST_F(WorldQuery, CoverEndsOnObjectsThatAreNoWorldObjects) {
    const int wall = w->boxEntry("WALL", 1, fx::kSightGrid, kQueryWall);
    build({rec(wall, 1000, 990, 20)});
    add(wall, 1000, 1000, 0x1001);  // after the end: two objects that keep meeting each other
    add(wall, 1000, 1001, 0x1001);
    const Unit* u = unitAt(1000, 2, 980);
    // Reset so the count below covers exactly these three calls.
    m::ms()->coverQueries = 0;
    // Only the world object's cover of 20 counts; the walls added after the end are no world
    // objects and end the walk.
    EXPECT_EQ(m::wldLosCover(u, du(1000, 2, 1100)), 20);
    EXPECT_EQ(m::wldLosCover(nullptr, du(0, 0, 0)), 0);
    // A unit without a body gives 0, like null.
    Unit bodiless;
    EXPECT_EQ(m::wldLosCover(&bodiless, du(0, 0, 0)), 0);
    EXPECT_EQ(m::ms()->coverQueries, 3) << "every query counts";
}

TEST_F(WorldQuery, TheNearestWorldObject) {
    const int water = w->boxEntry("WATER", 7, 0x0001);
    const int shallow = w->boxEntry("SHALLOW", 9, 0x0001);
    build({rec(shallow, 100, 100), rec(water, 5000, 100), rec(shallow, 200, 100)});
    EXPECT_EQ(m::wldNearestObject(du(150, 0, 100), 7), 0) << "7 takes 9; a tie keeps the earlier";
    EXPECT_EQ(m::wldNearestObject(du(5000, 0, 100), 9), 2) << "9 does not take 7";
    EXPECT_EQ(m::wldNearestObject(du(5000, 0, 100), 7), 1);
    // Kind -1 takes any object, and the nearest is the first.
    EXPECT_EQ(m::wldNearestObject(du(100, 0, 100), -1), 0);
    // No object in this world has type 3.
    EXPECT_EQ(m::wldNearestObject(du(100, 0, 100), 3), -1);
    EXPECT_EQ(m::wldNearestObject(du(100, 0, 30000), 9), -1) << "24000 or more away";
}

TEST_F(WorldQuery, MissionPoints) {
    const int target = w->boxEntry("DEPOT", 2, 0x0001);
    build({rec(target, 9000, 9000), rec(target, 1500, 1000), rec(target, 1200, 1000)});
    auto& goals = m::ms()->objectives;
    const std::pair<int16_t, int16_t> kinds[] = {{3, 1}, {3, 2}, {2, 0}};  // kind and target
    for (size_t i = 0; i < 3; ++i) {
        goals[i].kind = kinds[i].first;
        goals[i].targetStructure = kinds[i].second;
    }
    // The unit stands 500 and 200 units from objects 1 and 2; object 0 is far off.
    Unit* near = unitAt(1000, 0, 1000);
    WorldObject* out = nullptr;
    EXPECT_TRUE(m::wldFindMissionPoint(near, out));
    EXPECT_EQ(out, objs()[2]) << "a later objective overwrites an earlier one";
    // Too far from every target gives false, yet out is still set to the first world object.
    EXPECT_FALSE(m::wldFindMissionPoint(unitAt(20000, 0, 20000), out));
    EXPECT_EQ(out, objs()[0]) << "the first world object";

    // Object 2 at strength 0 no longer counts as live, so the live search falls back to object 1.
    objs()[2]->strength = 0;
    EXPECT_TRUE(m::wldFindLiveMissionPoint(near, out));
    EXPECT_EQ(out, objs()[1]);
    objs()[1]->strength = 0;
    out = objs()[1];
    EXPECT_FALSE(m::wldFindLiveMissionPoint(near, out));
    EXPECT_EQ(out, nullptr) << "no squad";
    mt::game::Team* squad = m::poolAlloc(m::ms()->teamPool);
    // A squad in slot 0 whose first member stands 10 units from object 0.
    squad->members[0] = unitAt(8990, 0, 9000);
    m::ms()->teams[0] = squad;
    EXPECT_FALSE(m::wldFindLiveMissionPoint(near, out));
    EXPECT_EQ(out, objs()[0]) << "the object nearest the player's unit";

    // With target 999 and -1, neither kind-3 objective names an object any more.
    goals[0].targetStructure = 999;
    goals[1].targetStructure = -1;
    EXPECT_FALSE(m::wldFindMissionPoint(near, out));
}

TEST_F(WorldQuery, ObjectStates) {
    const int kind0 = w->boxEntry("KIND0", 0, 0x0001);
    const int kind1 = w->boxEntry("KIND1", 1, 0x0001);
    // Strengths 0, 5, -1 and -3; the first two records carry flag 1.
    build({rec(kind0, 10, 10, 0, 0, 1), rec(kind0, 20, 10, 0, 5, 1), rec(kind1, 30, 10, 0, -1, 0),
           rec(kind0, 40, 10, 0, -3, 0)});
    EXPECT_EQ(m::wldCountDestroyed(), 2);
    const bool destroyed[] = {true, false, true, true};
    // Strength 0 or below counts as destroyed; 5 does not.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m::wldObjectDestroyed(i), destroyed[i]) << i;
    EXPECT_FALSE(m::wldObjectDestroyed(-1));
    // 130 lies past the four records and the 126 spares.
    EXPECT_FALSE(m::wldObjectDestroyed(4 + 126));
    // Record 1 has flag bit 0 set and record 2 does not; unknown indices give false.
    EXPECT_TRUE(m::wldObjectFlag0(1));
    EXPECT_FALSE(m::wldObjectFlag0(2));
    EXPECT_FALSE(m::wldObjectFlag0(9999));

    // Four kills is one short of what objective 1 needs.
    m::ms()->tally.enemiesKilled = 4;
    EXPECT_TRUE(m::wldObjectiveDone(0)) << "destroyed";
    EXPECT_FALSE(m::wldObjectiveDone(1));
    m::ms()->tally.enemiesKilled = 5;
    EXPECT_TRUE(m::wldObjectiveDone(1)) << "more than four enemies killed";
    EXPECT_FALSE(m::wldObjectiveDone(2)) << "no objective target";
    EXPECT_FALSE(m::wldObjectiveDone(-1));
}

TEST_F(WorldQuery, Helpers) {
    const int wide = w->boxEntry("WIDE", 1, 1, {.boundRadius = 0x12345});
    const int odd = w->boxEntry("ODD", 1, 1, {.boundRadius = 0x00FFFF00});
    ASSERT_TRUE(w->install());
    // Without a model the radius is 150.
    EXPECT_EQ(m::objRadiusOrDefault(nullptr), 150);
    // The radius is shifted down one byte and read as signed 16 bits. 0x12345 gives 0x123, and
    // 0x00FFFF00 gives 0xFFFF, which is -1.
    EXPECT_EQ(m::objRadiusOrDefault(test::modelOf(wide)), 0x123);
    EXPECT_EQ(m::objRadiusOrDefault(test::modelOf(odd)), -1) << "the 16 bits above the low byte, signed";

    m::MissionState* s = m::ms();
    s->loadedWorld = 27;
    EXPECT_FALSE(m::wldIsCamp());
    s->loadedWorld = 28;
    EXPECT_TRUE(m::wldIsCamp());
    s->startHour = 9;
    s->startMinute = 50;
    s->hour = 10;
    s->minute = 5;
    // From 9:50 to 10:05 the difference is 15 minutes, and the count returned is 16.
    EXPECT_EQ(m::todMissionMinutes(), 16);
}

}  // namespace
