// A soldier's portrait index: the id less the executable's byte for it.
#include <gtest/gtest.h>

#include "fixtures/exe_builder.h"
#include "front/screens.h"

namespace {

TEST(PortraitSlot, IdLessItsTableByte) {
    constexpr uint16_t kPortraitSegment = 0x51D9;
    fx::ExeBuilder exe;
    exe.putBytes(kPortraitSegment, 320, {0, 1, 2, 3});
    exe.putBytes(kPortraitSegment, 320 + 40, {30});
    const fx::ScopedExe scoped(exe);
    EXPECT_EQ(mt::game::front::portraitSlotOf(0), 0);
    EXPECT_EQ(mt::game::front::portraitSlotOf(3), 0);
    EXPECT_EQ(mt::game::front::portraitSlotOf(40), 10);
    EXPECT_EQ(mt::game::front::portraitSlotOf(41), 41);  // a zero byte
}

}  // namespace
