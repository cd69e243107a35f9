// The vegetation scatter's blocker probe as the mission installs it: any
// world object under the point blocks a plant, also a hidden kind-5 one
// that other probes pass through.
#include "mission/loop/view_rig.h"
#include "mission/world/world.h"
#include "mission/world/wquery.h"
#include "render/veg_state.h"

namespace viewtest {

namespace {

class BlockerProbeTest : public ViewRig {
   protected:
    void moreExe() override {
        const int hidden = w.boxEntry("HIDE", 5, 0x0001);  // not met by other probes
        const int hut = w.boxEntry("HUT", 1, fx::kProbeGrid);
        w.setWorld(0, {{.x = 1000, .z = 1000, .model = uint8_t(hidden)}, {.x = 2000, .z = 1000, .model = uint8_t(hut)}});
    }
};

TEST_F(BlockerProbeTest, AnyWorldObjectBlocksHiddenOnesToo) {
    m::worldBegin();
    ASSERT_TRUE(m::wldLoad(0));
    m::fxCreatePools();
    m::worldEnd();
    lp::viewInstallRenderHooks();
    const auto probe = mt::render::vegState().probe;
    ASSERT_NE(probe, nullptr);
    const struct {
        int32_t x, z;  // distance units
        bool blocked;
    } cases[] = {{1000, 1000, true}, {1001, 999, true}, {2000, 1000, true}, {3000, 1000, false}};
    for (const auto& c : cases) EXPECT_EQ(probe(c.x * 256, c.z * 256), c.blocked) << c.x;
    // The kind-5 objects are hidden from other probes again afterwards.
    for (const mt::game::WorldObject* o : m::worldObjects())
        if (o->type == 5) {
            EXPECT_EQ(o->body->flags & mt::game::kObjProbe, 0);
        }
    Vec3 p{1000 * 256, 0, 1000 * 256};
    EXPECT_FALSE(m::wldProbeKind(p, 5 + 1));
    mt::render::setBlockerProbe(nullptr);
}

}  // namespace

}  // namespace viewtest
