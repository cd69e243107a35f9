// Reading patched model data through farWord, and the time-of-day colours.
#include <gtest/gtest.h>

#include "model_world.h"
#include "platform/files/byte_reader.h"

namespace r = mt::render;

namespace {

TEST(ModelPatch, FarWordReadsTheDsImageWhereItCoversTheAddress) {
    fx::ScopedExe restore;
    test::ModelWorld w;
    fx::putModelTable(w.exe, {{w.simpleModel("A"), 0, 0}});
    w.exe.image().resize(fx::ExeBuilder::kImageSize + 16, 0);
    w.exe.dg16(0xFFFE, 0x1111);
    w.exe.put16(0x66BF, 0x0000, 0xCDAB);  // the two bytes right after the data group
    w.exe.dg16(0x3000, 0x3333);
    w.exe.put16(0x56BE, 0x000E, 0x4444);  // the last word below the data group
    ASSERT_TRUE(w.load());
    r::dsImage()[0xFFFE] = 0x22;
    r::dsImage()[0xFFFF] = 0x22;
    r::dsImage()[0x3000] = 0x55;

    EXPECT_EQ(r::farWord(0x56BF, 0xFFFE), 0x2222);
    EXPECT_EQ(r::farWord(0x66BE, 0x000E), 0x2222);  // the same address, another segment
    EXPECT_EQ(r::farWord(0x56BF, 0x3000), 0x3355);
    // A word with only one byte inside the data group comes from the executable.
    EXPECT_EQ(r::farWord(0x56BF, 0xFFFF), 0xAB11);
    EXPECT_EQ(r::farWord(0x56BE, 0x000E), 0x4444);
    // Outside the image: 0.
    EXPECT_EQ(r::farWord(0x0FFF, 0x0000), 0);
    EXPECT_EQ(r::farWord(0xFFFF, 0xFFFF), 0);
    EXPECT_EQ(r::farWord(0x66BF, 0x000F), 0);
}

TEST(ModelPatch, TimeOfDayColours) {
    fx::ScopedExe restore;
    test::ModelWorld w;
    fx::putModelTable(w.exe, {{w.simpleModel("A"), 0, 0}});
    w.exe.dgBytes(0x07B6, {40, 41, 42, 43, 50, 51, 52, 53});
    ASSERT_TRUE(w.load());
    const uint8_t* ds = r::dsImage();
    // The load applies hour 12.
    EXPECT_EQ(mt::loadLE16(ds + 0xC5DE), 0x7800);
    EXPECT_EQ(ds[0xAEE7], 40);
    EXPECT_EQ(ds[0xAEE8], 0x5A);

    const int cases[][3] = {{12, 40, 50}, {0, 43, 53}, {15, 40, 50}, {16, 41, 51}, {23, 42, 52}, {8, 41, 51}};
    for (auto& c : cases) {
        r::modelsSetTimeOfDay(c[0]);
        EXPECT_EQ(ds[0xAEE7], c[1]) << c[0];
        for (int at : {0xC493, 0xC49A, 0xC4A1}) {
            EXPECT_EQ(ds[at], c[2]) << c[0];
            EXPECT_EQ(ds[at + 1], 0xFF) << c[0];
        }
    }
}

TEST(ModelPatch, NothingIsPatchedWhileTheModelsAreNotLoaded) {
    fx::ScopedExe restore;
    test::ModelWorld w;
    fx::putModelTable(w.exe, {{w.simpleModel("A"), 0, 0}});
    w.pnt.clear();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(w.load());
    testing::internal::GetCapturedStderr();
    r::modelsSetTimeOfDay(0);
    EXPECT_EQ(r::dsImage()[0xAEE8], 0);
    EXPECT_EQ(r::dsImage()[0xC494], 0);
}

}  // namespace
