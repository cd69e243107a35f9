// The animation patches: what each type writes into the model data, and how
// that changes what is drawn (switched leaves, turned parts, a colour by the hour).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>
#include <vector>

#include "fixtures/render_draw.h"
#include "render/data_segment.h"
#include "render/model.h"
#include "render/model_draw.h"

namespace r = mt::render;

namespace {

// Offsets of the original's animation routines (segment 0x1255) for types 1..8; 5 stands for "other" (type 9).
constexpr uint16_t kRoutine[10] = {0, 721, 796, 890, 953, 1012, 1077, 1136, 1172, 5};
// A 40-unit square in the z = 0 plane, centred on the model origin.
const std::vector<std::array<int16_t, 3>> kSquare = {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};

// One expected value in the data image after a draw: its offset, its width and the value.
struct Write {
    uint16_t at;
    int bytes;  // 1 or 2
    uint16_t value;
};

// A named case: the animation type, the state put in the object's pitch, a setup run before
// loading and the writes expected after one draw.
struct PatchCase {
    const char* what;
    int type;
    int16_t state;  // the object's pitch field
    void (*setup)(fx::DrawScene&);
    std::vector<Write> writes;
};

// Reads a byte or a little-endian word from the current data image, depending on `bytes`.
uint16_t dsRead(uint16_t at, int bytes) {
    const r::DsView ds(r::dsImage());
    return bytes == 1 ? ds.b(at) : ds.w(at);
}

void none(fx::DrawScene&) {}

// The animation state travels in the object's pitch. The patches are applied while drawModel runs,
// so the data image is checked only after this call.
void drawAnimated(fx::DrawScene& scene, const fx::PlacedModel& m, int16_t state, int32_t x = 0, int32_t z = 0) {
    mt::game::Obj3D o = scene.object(m);
    o.pitch = state;
    o.x = x;
    o.z = z;
    r::RenderRec rec = scene.record(o, m, 0, 0, 200);
    r::drawModel(rec, scene.frame);
}

TEST(ModelDrawAnim, PatchesOfEachType) {
    const PatchCase cases[] = {
        {"rotor, no time passed: rounded down to a multiple of 8",
         1,
         0,
         [](fx::DrawScene& s) {
             // With 0 ticks the stored angle is only rounded down to a multiple of 8: 1003 becomes
             // 1000, written to both words.
             s.exe.dg16(0xCACF, 1003);
             s.frame.elapsedTicks = 0;
         },
         {{0xCACF, 2, 1000}, {0xCA7B, 2, 1000}}},
        {"rotor, 24 ticks: 112.5 degrees on",
         1,
         0,
         [](fx::DrawScene& s) {
             s.exe.dg16(0xCACF, 1000);
             // Angles run at 8 units a degree (2880 for a full turn), and a tick adds 112.5 / 24
             // degrees. So 24 ticks add 112.5 degrees, rounded down to 112, and 1000 + 112 * 8 =
             // 1896.
             s.frame.elapsedTicks = 24;
         },
         {{0xCACF, 2, 1896}, {0xCA7B, 2, 1896}}},
        {"rotor, past a full turn",
         1,
         0,
         [](fx::DrawScene& s) {
             s.exe.dg16(0xCACF, 2872);
             // 2872 is 359 degrees; one tick adds 4, and 363 wraps to 3 degrees, or 24.
             s.frame.elapsedTicks = 1;
         },
         {{0xCACF, 2, 8 * ((359 + 4) % 360)}}},
        {"rotor, time running back keeps the sign",
         1,
         0,
         [](fx::DrawScene& s) {
             s.exe.dg16(0xCACF, 0);
             // -24 ticks give -112.5 degrees, rounded down to -113, stored as the unsigned word of
             // -113 * 8.
             s.frame.elapsedTicks = -24;
         },
         {{0xCACF, 2, uint16_t(-113 * 8)}}},
        {"turret, state 0",
         2,
         0,
         [](fx::DrawScene& s) { s.frame.aimX = -1000; },
         {{0x91CE, 1, 3}, {0x9214, 1, 1}, {0x9223, 1, 1}, {0x912A, 2, 720}, {0x911A, 1, 7}}},
        {"turret, state 5",
         2,
         5,
         [](fx::DrawScene& s) { s.frame.aimZ = -1000; },
         {{0x91CE, 1, 1}, {0x9214, 1, 1}, {0x9223, 1, 1}, {0x912A, 2, 1432}}},
        {"turret, state 32", 2, 32, none, {{0x91CE, 1, 1}, {0x9214, 1, 3}, {0x9223, 1, 3}, {0x912A, 2, 0}}},
        {"turret, state -1", 2, -1, none, {{0x91CE, 1, 1}, {0x9214, 1, 1}, {0x9223, 1, 1}}},
        {"doors, state 0", 3, 0, none, {{0x8D9C, 1, 3}, {0x8D8D, 1, 1}, {0x8D7E, 1, 1}}},
        {"doors, state 32", 3, 32, none, {{0x8D9C, 1, 1}, {0x8D8D, 1, 3}, {0x8D7E, 1, 3}}},
        {"type 4, state 0", 4, 0, none, {{0xB189, 1, 3}, {0xB197, 1, 1}}},
        {"type 4, state 1", 4, 1, none, {{0xB189, 1, 1}, {0xB197, 1, 3}}},
        {"type 5, state 0", 5, 0, none, {{0xB097, 1, 3}, {0xB0A1, 1, 3}, {0xB0B1, 1, 1}}},
        {"type 5, state 1", 5, 1, none, {{0xB097, 1, 1}, {0xB0A1, 1, 1}, {0xB0B1, 1, 3}}},
        {"type 6, state 0", 6, 0, none, {{0xC581, 1, 3}, {0xC585, 1, 1}}},
        {"type 6, state 1", 6, 1, none, {{0xC581, 1, 1}, {0xC585, 1, 3}}},
        {"spin", 7, 0, [](fx::DrawScene& s) { s.exe.dg16(0x75A5, 100); }, {{0x75A5, 2, 576}, {0x75C6, 2, 576}}},
        {"spin wraps at 65536 in the original preset",
         7,
         0,
         [](fx::DrawScene& s) { s.exe.dg16(0x75A5, 65500); },
         {{0x75A5, 2, 440}, {0x75C6, 2, 440}}},
        {"spin stays an angle in the enhanced preset",
         7,
         0,
         [](fx::DrawScene& s) {
             // Spin adds 480 and rounds down to a multiple of 8. Without enhanced, 65500 + 480
             // wraps at 65536 to 444, which rounds to 440; with enhanced, 2870 + 480 = 3350 wraps
             // at 2880 to 470, which rounds to 464.
             s.exe.dg16(0x75A5, 2870);
             s.frame.enhanced = true;
         },
         {{0x75A5, 2, 464}, {0x75C6, 2, 464}}},
        {"light at noon", 8, 0, none, {{0xAEE7, 2, 0x5A14}}},
        {"light at noon, switched on", 8, 1, none, {{0xAEE7, 2, 0x5A34}}},
        {"light at midnight, switched on", 8, 1, [](fx::DrawScene& s) { s.frame.hour = 0; }, {{0xAEE7, 2, 0x5A37}}},
        {"light at 15 o'clock", 8, 0, [](fx::DrawScene& s) { s.frame.hour = 15; }, {{0xAEE7, 2, 0x5A14}}},
        {"light at 16 o'clock", 8, 0, [](fx::DrawScene& s) { s.frame.hour = 16; }, {{0xAEE7, 2, 0x5A15}}},
    };
    for (const PatchCase& c : cases) {
        fx::DrawScene scene;
        // The four colours the lamp takes by the hour. By the light cases, hours 12 and 15 take
        // the first, 16 the second, 3 and 23 the third and 0 the fourth. State 1 adds 0x20 to the
        // low byte.
        scene.exe.dgBytes(0x07B6, {0x14, 0x15, 0x16, 0x17});  // the colours by the hour
        const fx::PlacedModel m = scene.add(
            {.coords = kSquare, .prims = {fx::polygon(0, 0, 0xFF05, {0, 1, 2, 3})}, .animOffset = kRoutine[c.type]});
        c.setup(scene);
        ASSERT_TRUE(scene.load()) << c.what;
        // The loader must have chosen the animation type from the routine offset, or the checks
        // below would test the wrong patch.
        ASSERT_EQ(r::lodModelAt(m.lod.offset)->animType, c.type) << c.what;
        drawAnimated(scene, m, c.state);
        for (const Write& w : c.writes)
            EXPECT_EQ(dsRead(w.at, w.bytes), w.value) << c.what << " at " << std::hex << w.at;
    }
}

TEST(ModelDrawAnim, TypesWithoutPatchLeaveTheDataAlone) {
    // Type 0 has routine offset 0 and type 9 an offset outside the table of routines. The whole
    // data image is compared byte by byte, so any write by either fails.
    for (int type : {0, 9}) {
        fx::DrawScene scene;
        const fx::PlacedModel m = scene.add(
            {.coords = kSquare, .prims = {fx::polygon(0, 0, 0xFF05, {0, 1, 2, 3})}, .animOffset = kRoutine[type]});
        ASSERT_TRUE(scene.load());
        ASSERT_EQ(r::lodModelAt(m.lod.offset)->animType, type);
        const std::vector<uint8_t> before(r::dsImage(), r::dsImage() + r::kDsSize);
        drawAnimated(scene, m, 1);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), r::dsImage())) << type;
    }
}

// Switch types: a leaf at each switched byte, drawing a square of its own
// colour at its own place; the state decides which leaves have primitives.
TEST(ModelDrawAnim, SwitchesChooseTheLeavesDrawn) {
    const struct {
        int type;
        int16_t state;
        std::vector<uint16_t> leaves;
        std::vector<bool> drawn;
    } cases[] = {
        // 3 makes a leaf with primitives, 1 one without.
        {2, 0, {0x91CE, 0x9214, 0x9223}, {true, false, false}},
        {2, 40, {0x91CE, 0x9214, 0x9223}, {false, true, true}},
        {2, 5, {0x91CE, 0x9214, 0x9223}, {false, false, false}},
        {3, 0, {0x8D9C, 0x8D8D, 0x8D7E}, {true, false, false}},
        {3, 40, {0x8D9C, 0x8D8D, 0x8D7E}, {false, true, true}},
        {4, 0, {0xB189, 0xB197}, {true, false}},
        {4, 1, {0xB189, 0xB197}, {false, true}},
        {5, 0, {0xB097, 0xB0A1, 0xB0B1}, {true, true, false}},
        {5, 1, {0xB097, 0xB0A1, 0xB0B1}, {false, false, true}},
        {6, 0, {0xC581, 0xC585}, {true, false}},
        {6, 1, {0xC581, 0xC585}, {false, true}},
    };
    for (const auto& c : cases) {
        fx::DrawScene scene;
        std::vector<std::array<int16_t, 3>> coords;
        std::vector<std::vector<uint8_t>> prims;
        // Leaf i gets a 10-unit square at x = -70 + 50 * i, drawn in colour 0x20 + i from vertices
        // 4i..4i+3, so each leaf is counted by its own colour.
        for (size_t i = 0; i < c.leaves.size(); ++i) {
            const int16_t x = int16_t(-70 + 50 * int(i));
            const uint8_t v = uint8_t(4 * i);
            for (auto [dx, dy] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}})
                coords.push_back({int16_t(x + dx), int16_t(dy), 0});
            prims.push_back(
                fx::polygon(0, 0, uint16_t(0xFF20 + i), {v, uint8_t(v + 1), uint8_t(v + 2), uint8_t(v + 3)}));
        }
        const fx::PlacedModel m = scene.add({.coords = coords,
                                             .prims = prims,
                                             .animOffset = kRoutine[c.type],
                                             .tree = [&](fx::DsModelWriter& ds, const fx::PlacedLod& lod) {
                                                 // Leaves at the switched bytes (drawn whatever the original flags),
                                                 // chained by inner nodes.
                                                 uint16_t next = ds.put(fx::bspLeaf(0, {}));
                                                 // Starting from an empty leaf, each inner node joins
                                                 // the chain built so far with the leaf at the next
                                                 // switched byte, so every leaf is reached.
                                                 for (size_t i = 0; i < c.leaves.size(); ++i) {
                                                     scene.exe.dgBytes(c.leaves[i], fx::bspLeaf(2, {lod.prims[i]}));
                                                     next = ds.put(fx::bspInner(0, 0, next, c.leaves[i]));
                                                 }
                                                 return next;
                                             }});
        ASSERT_TRUE(scene.load());
        drawAnimated(scene, m, c.state);
        // A leaf counts as drawn when any pixel of its colour appears.
        for (size_t i = 0; i < c.leaves.size(); ++i)
            EXPECT_EQ(scene.count(uint8_t(0x20 + i)) > 0, c.drawn[i])
                << "type " << c.type << " state " << c.state << " leaf " << std::hex << c.leaves[i];
    }
}

// Angle types: a part leaf whose record's heading is the patched word turns
// the part's line (from the centre along +x) about the model's vertical axis.
struct TurnedPart {
    fx::DrawScene scene;
    fx::PlacedModel m;

    TurnedPart(int type, uint16_t record, int prims) {
        // The part leaf is placed so that its record falls on the patched word. Its start moves
        // back 2 bytes for each primitive in the list and 2 more.
        const uint16_t leaf = uint16_t(record - 2 - 2 * prims);
        // Vertex 0 is the centre for the point, and vertices 1..2 run from the centre to x = 40
        // for the line that turns.
        m = scene.add({.coords = {{0, 0, 0}, {0, 0, 0}, {40, 0, 0}},
                       .prims = {fx::point(0, 0, 0xFF0E, 0), fx::line(0, 0, 0xFF0F, 1, 2)},
                       .animOffset = kRoutine[type],
                       .lodFlags = 2,  // search the tree for parts
                       .tree = [&](fx::DsModelWriter& ds, const fx::PlacedLod& lod) {
                           // Each entry of the part's list is the line primitive, so `prims` sets
                           // only the length of the list and thus where the record lands.
                           const std::vector<uint16_t> list(size_t(prims), lod.prims[1]);
                           scene.exe.dgBytes(leaf, fx::partLeaf(list, 0, 0, 0, 1, 2));
                           // The point stays in a plain leaf, so it is drawn on top of the line's
                           // first pixel at the centre.
                           const uint16_t still = ds.put(fx::bspLeaf(2, {lod.prims[0]}));
                           return ds.put(fx::bspInner(0, 0, still, leaf));
                       }});
        // The part must be found, or the patched heading would turn nothing.
        EXPECT_TRUE(scene.load());
        EXPECT_EQ(r::lodModelAt(m.lod.offset)->parts.size(), 1u);
    }
    // The columns the line covers on the centre row (the point drawn last
    // covers its first pixel, at the centre).
    static std::pair<int, int> span() {
        // Starts with an empty range: lo = 320 and hi = -1 come back when no pixel in colour 0x0F
        // lies on row 99.
        int lo = 320, hi = -1;
        for (int x = 0; x < 320; ++x)
            if (fx::DrawScene::at(x, 99) == 0x0F) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        return {lo, hi};
    }
};

TEST(ModelDrawAnim, AnglePatchesTurnParts) {
    {
        TurnedPart t(1, 0xCACF, 1);
        t.scene.frame.elapsedTicks = 0;
        drawAnimated(t.scene, t.m, 0);
        // At heading 0 the line runs right from the centre column, covering 51 columns.
        EXPECT_EQ(t.span(), std::pair(160, 159 + 51));
        fx::DrawScene::clearPage();
        t.scene.frame.elapsedTicks = 96;  // 450 degrees: a quarter turn past a full one
        drawAnimated(t.scene, t.m, 0);
        // 96 ticks is 450 degrees, stored as 90 degrees (720), since the angle wraps at a full
        // turn.
        EXPECT_EQ(dsRead(0xCACF, 2), 720);
        // A quarter turn points the line along the line of sight, so it covers only a few columns.
        EXPECT_GT(t.span().first, 159 - 5);  // along the line of sight
        EXPECT_LT(t.span().second, 159 + 5);
    }
    {
        TurnedPart t(2, 0x912A, 7);
        t.scene.frame.aimZ = 1000;  // straight ahead: heading 0
        drawAnimated(t.scene, t.m, 0);
        EXPECT_EQ(t.span(), std::pair(160, 159 + 51));
        fx::DrawScene::clearPage();
        t.scene.frame.aimZ = -1000;  // behind: the part turns half round
        drawAnimated(t.scene, t.m, 0);
        // 1432 is just short of half a turn (1440), so the line points left and ends one column
        // left of the centre pixel.
        EXPECT_EQ(dsRead(0x912A, 2), 1432);
        EXPECT_LT(t.span().first, 159 - 40);
        EXPECT_EQ(t.span().second, 158);
    }
    {
        TurnedPart t(7, 0x75A5, 1);
        // Starts the word at 2400 and loads again so the image holds it. The first draw then adds
        // 480, giving 2880.
        t.scene.exe.dg16(0x75A5, 2880 - 480);
        ASSERT_TRUE(t.scene.load());
        drawAnimated(t.scene, t.m, 0);  // 2880: a full turn
        EXPECT_EQ(t.span(), std::pair(160, 159 + 51));
        fx::DrawScene::clearPage();
        drawAnimated(t.scene, t.m, 0);  // 3360: a sixth of a turn on
        // 480 more units is a sixth of the 2880 turn, so the line is shorter on screen.
        EXPECT_LT(t.span().second, 159 + 51);
    }
}

// The spin runs on for ever in the original preset: the angle word wraps at
// 65536 and is read back as a negative heading.
TEST(ModelDrawAnim, SpinRunsManyFramesInTheOriginalPreset) {
    TurnedPart t(7, 0x75A5, 1);
    uint32_t frames = 0;
    // Each draw has a new frame number. Without enhanced the word grows by 480 a frame and wraps
    // at 65536 (first at frame 137), yet the line must still be drawn each time.
    for (int i = 0; i < 300; ++i) {
        fx::DrawScene::clearPage();
        t.scene.frame.view.frame = ++frames;
        drawAnimated(t.scene, t.m, 0);
        ASSERT_GT(fx::DrawScene::count(0x0F), 0) << i;
        EXPECT_EQ(dsRead(0x75A5, 2), uint16_t(480 * (i + 1))) << i;
    }
}

TEST(ModelDrawAnim, LightColourByTheHour) {
    for (const auto& [hour, state, colour] : {std::tuple{12, 0, 0x14}, {12, 1, 0x34}, {3, 0, 0x16}, {23, 1, 0x36}}) {
        fx::DrawScene scene;
        scene.exe.dgBytes(0x07B6, {0x14, 0x15, 0x16, 0x17});
        const fx::PlacedModel m = scene.add(
            {.coords = kSquare, .animOffset = kRoutine[8], .tree = [&](fx::DsModelWriter& ds, const fx::PlacedLod&) {
                 // The lamp's colour word is the patched one.
                 scene.exe.dgBytes(0xAEE4, fx::polygon(0, 0, 0, {0, 1, 2, 3}));
                 return ds.put(fx::bspLeaf(2, {0xAEE4}));
             }});
        ASSERT_TRUE(scene.load());
        scene.frame.hour = hour;
        drawAnimated(scene, m, int16_t(state));
        const int lit = scene.count(uint8_t(colour));
        EXPECT_GT(lit, 0) << hour << " " << state;
        // Nothing but the lamp, in its one colour.
        EXPECT_EQ(lit + scene.count(0), 64000) << hour << " " << state;
    }
}

}  // namespace
