// The HUD drawn over the 3D scene: every text, the compass, the waypoint
// marks and the clock box darken their own rectangle of the layer, and the
// texts get a black shadow; outside that mode no backing is laid.
#include <algorithm>
#include <functional>

#include "campaign/game_state.h"
#include "mission/loop/hud_rig.h"
#include "platform/gfx/hires_layer.h"
#include "platform/gfx/video_memory.h"
#include "render/r3dhires.h"

namespace viewtest {

namespace {

constexpr Vec3 kBackingSquadAt{600 * 256, 0, 600 * 256};
constexpr uint8_t kBackingPage = 0x33;

struct BackingRect {
    int x, y, w, h;
};

class HudBackingScene : public HudRig {
   protected:
    void SetUp() override {
        HudRig::SetUp();
        mt::render::hudBackingReset();
        mt::render::setLayerActivator([](int page, int scale, bool fill) {
            return mt::gfx().video().activateLayer(page, scale, fill, 960, 720, true);
        });
        squad = addTeam(0, TeamType::Squad, 1, kBackingSquadAt);
        squad->members[0]->body->heading = 0;
    }
    void TearDown() override {
        mt::gfx().video().dropLayers();
        mt::render::setLayerActivator(nullptr);
        mt::render::hudBackingReset();
        HudRig::TearDown();
    }
    // The enhanced preset at native scale with the 3D view over the whole
    // window, or the original preset; a fresh page and an empty coverage.
    mt::HiResLayer* prepare(bool over, int view) {
        mt::settings().preset = over ? mt::Preset::Enhanced : mt::Preset::Original;
        mt::settings().render_scale = 0;
        mt::settings().full_screen_3d = true;
        s().viewMode = uint8_t(view);
        lp::ls().current = view == 0 ? &lp::ls().firstPersonCamera : &lp::ls().outsideCamera;
        clearPage(kBackingPage);
        mt::HiResLayer* layer = over ? mt::render::hiResLayerForDrawPage() : nullptr;
        if (layer) {
            std::fill(layer->coverage.begin(), layer->coverage.end(), uint8_t(0));
            layer->backingMask = 0;
        }
        return layer;
    }
    static bool inside(const std::vector<BackingRect>& rects, int x, int y) {
        return std::any_of(rects.begin(), rects.end(),
                           [&](const BackingRect& r) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; });
    }

    Team* squad = nullptr;
};

TEST_F(HudBackingScene, EachElementDarkensItsOwnRectangleOverTheScene) {
    const int fpTop = 8, fpBase = 8 + 171;  // the first-person view's rectangle
    const int outTop = 24, outBase = 24 + 139;
    const Vec3 ahead{kBackingSquadAt.x, 0, kBackingSquadAt.z + 100 * 256};
    const Vec3 behind{kBackingSquadAt.x, 0, kBackingSquadAt.z - 100 * 256};
    const struct {
        const char* what;
        int view;
        std::function<void()> draw;
        std::vector<BackingRect> rects;
    } cases[] = {
        {"4x6 text", 0, [] { lp::text(50, 22, "AB"); }, {{19, 50, 11, 7}}},
        {"compass", 0, [] { lp::hudDrawCompass(); }, {{64, fpTop + 5, 192, 13}}},
        {"chevron in first person: the whole strip", 0,
         [&] {
             s().map.squadWaypoint = ahead;
             lp::hudDrawObjectiveMarker();
         },
         {{64, fpTop + 18, 192, 7}}},
        {"chevron in the chase view: behind itself", 2,
         [&] {
             s().map.squadWaypoint = ahead;
             lp::hudDrawObjectiveMarker();
         },
         {{155, outTop + 17, 9, 6}}},
        {"arrow in the chase view", 2,
         [&] {
             s().map.squadWaypoint = behind;
             lp::hudDrawObjectiveMarker();
         },
         {{68, outTop + 16, 6, 9}}},
        {"waypoint reached: nothing", 0,
         [&] {
             s().map.squadWaypoint = kBackingSquadAt;
             lp::hudDrawObjectiveMarker();
         },
         {}},
        {"clock box", 2, [] { lp::hudDrawClockBox(); }, {{146, outBase + 1, 34, 8}}},
        // Centred on the page's centre column 159: (159 - 2 x 3 + 1) & ~3 = 152.
        {"fly-in caption", 7, [] { lp::hudText4x6Centered(outBase + 7, "ABC"); },
         {{151, outBase + 7, 4 * 3 + 3, 7}}},
        {"detail line", 0,
         [&] {
             mt::game::g().detail = 2;
             mt::game::g().detailShownUntil = s().clock + 100;
             lp::hudDrawTextLines();
             mt::game::g().detailShownUntil = 0;
         },
         {{255, fpBase - 7, 4 * int(fx::loopText(1430).size() + 1) + 3, 7}}},
    };
    for (const bool over : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (over ? ", over the scene" : ", on the page"));
            mt::HiResLayer* layer = prepare(over, c.view);
            EXPECT_EQ(lp::hudOverScene(), over);
            if (over) {
                ASSERT_NE(layer, nullptr);
            }
            c.draw();
            if (!layer) continue;
            // Covered inside the rectangles, except where the page was drawn
            // over (there the page shows); nothing covered outside them.
            int wrong = 0, covered = 0;
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x) {
                    const bool on = layer->coverageRow(y)[x] != 0;
                    covered += on;
                    const bool want = inside(c.rects, x, y) && px(x, y) == kBackingPage;
                    wrong += on != want;
                }
            EXPECT_EQ(wrong, 0) << covered << " covered";
        }
    }
}

TEST_F(HudBackingScene, TextOverTheSceneHasABlackShadow) {
    // Both routines put "A" at column 20 of row 50: the caption centred in a
    // clip whose centre column is 22.
    const struct {
        const char* what;
        int view;
        std::function<void()> draw;
    } cases[] = {
        {"4x6 text", 0, [] { lp::text(50, 22, "A"); }},
        {"fly-in caption", 7,
         [] {
             mt::gfx().setClip(0, 0, 45, 200);
             lp::hudText4x6Centered(50, "A");
             mt::gfx().setClip(0, 0, 320, 200);
         }},
    };
    for (const auto& c : cases) {
        for (const bool over : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (over ? ", over the scene" : ", on the page"));
            prepare(over, c.view);
            c.draw();
            EXPECT_EQ(read(20, 50), "A");  // 0x41: the low nibble's last bit sits at column 3 of row 2
            // The shadow, one pixel right and down, shows where the text leaves it.
            EXPECT_EQ(px(20 + 1 + 3, 50 + 1 + 2), over ? 0 : kBackingPage);
            EXPECT_EQ(px(20 + 1, 50 + 1 + 5), kBackingPage);
        }
    }
}

}  // namespace

}  // namespace viewtest
