// The sky tables, the time-of-day palette and levels, the colours along the
// gradients and the dawn advance of the levels.
#include "render/sky.h"

#include <gtest/gtest.h>

#include "fixtures/exe_builder.h"
#include "fixtures/sky_files.h"
#include "platform/files/krlib.h"
#include "platform/gfx/palette.h"
#include "render/camera.h"

namespace r = mt::render;

namespace {

class SkyTest : public testing::Test {
   protected:
    void SetUp() override { r::skyReset(); }
    void TearDown() override {
        r::skyReset();
        mt::resources().clear();
    }
    static void install(std::initializer_list<std::string_view> skip = {}) {
        fx::KrlibWriter lib;
        fx::addSkyFiles(lib, skip);
        fx::installArchive("SKY.LIB", lib);
    }
};

TEST_F(SkyTest, LoadNeedsAllSixFiles) {
    install({"remap4.bin"});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(r::skyLoad());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] sky: remap4.bin is missing\n");
    EXPECT_EQ(r::gradSkyTable(), nullptr);
    EXPECT_EQ(r::gradGroundTable(), nullptr);
    EXPECT_EQ(r::remapTable(0), nullptr);
    // The files read before the missing one are not taken either.
    EXPECT_EQ(r::skyColourAt(128, 0), 128);  // zeros, clamped into the sky range

    fx::KrlibWriter shortFile;
    fx::addSkyFiles(shortFile, {"gradgrn1.bin"});
    shortFile.add("gradgrn1.bin", std::vector<uint8_t>(255, 40));
    fx::installArchive("SKY.LIB", shortFile);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(r::skyLoad());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[error] sky: gradgrn1.bin in SKY.LIB is damaged: 255 bytes, fewer than 256\n");

    install();
    EXPECT_TRUE(r::skyLoad());
    mt::resources().clear();
    EXPECT_TRUE(r::skyLoad()) << "loaded once, kept for the process";
    ASSERT_NE(r::gradSkyTable(), nullptr);
    EXPECT_EQ(r::gradSkyTable()[40], fx::skyGradientAt(40));
    EXPECT_EQ(r::gradGroundTable()[200], fx::groundGradientAt(200));
}

TEST_F(SkyTest, RemapTables) {
    install();
    ASSERT_TRUE(r::skyLoad());
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(r::remapTable(k), nullptr) << k;
        EXPECT_EQ(r::remapTable(k)[0], fx::remapAt(k, 0)) << k;
        EXPECT_EQ(r::remapTable(k)[255], fx::remapAt(k, 255)) << k;
    }
    EXPECT_EQ(r::remapTable(-1), nullptr);
    EXPECT_EQ(r::remapTable(4), nullptr);
}

TEST_F(SkyTest, PaletteIndexAndLevelsByTimeOfDay) {
    const struct {
        int hour, minute, index, level;
    } cases[] = {
        // clang-format off
        {4, 59, 1, 0}, {5, 0, 2, 32}, {8, 58, 2, 157}, {9, 0, 0, 128}, {17, 59, 0, 128}, {18, 0, 2, 128},
        {20, 59, 2, 128}, {21, 0, 1, 0}, {0, 0, 1, 0}, {23, 30, 1, 0},
        // Minutes of 128 and more are negative signed bytes: -56 gives 32 - 28,
        // -126 makes the levels negative, -1 halved downwards stays -1.
        {5, 200, 2, 4}, {5, 130, 2, -31}, {6, 255, 2, 63},
        // clang-format on
    };
    for (const auto& c : cases) {
        r::skyState() = {7, 9, 0};
        EXPECT_EQ(r::todPaletteIndex(c.hour, c.minute), c.index) << c.hour << ":" << c.minute;
        EXPECT_EQ(r::skyState().skyLevel, c.level) << c.hour << ":" << c.minute;
        EXPECT_EQ(r::skyState().groundLevel, c.level) << c.hour << ":" << c.minute;
    }
}

TEST_F(SkyTest, PaletteNamesFromTheDataSegment) {
    fx::ExeBuilder exe;
    fx::putTodPaletteNames(exe);
    fx::ScopedExe scoped(exe);
    EXPECT_EQ(r::todPaletteName(0), "DAYPAL.pal");
    EXPECT_EQ(r::todPaletteName(1), "NITEPAL.pal");
    EXPECT_EQ(r::todPaletteName(2), "DUSKPAL.pal");
    EXPECT_EQ(r::todPaletteName(-1), "");
    EXPECT_EQ(r::todPaletteName(3), "");
    // The names are the palette files' own.
    fx::KrlibWriter lib;
    fx::addTodPalettes(lib);
    fx::installArchive("PAL.LIB", lib);
    for (int i = 0; i < 3; ++i) {
        mt::Palette pal{};
        ASSERT_TRUE(mt::loadPalette(r::todPaletteName(i), pal)) << i;
        EXPECT_EQ(pal[0], 20 + 10 * i) << i;
    }
}

// Colours step along the gradients away from the centre line: the sky down
// to a quarter of its level and no further, the ground up to the table's end.
TEST_F(SkyTest, ColoursByStep) {
    install();
    ASSERT_TRUE(r::skyLoad());
    for (int k = 0; k < 40; ++k) {
        const int i = std::max(40 - k, 10);
        EXPECT_EQ(r::skyColourAt(40, k), fx::skyGradientAt(i)) << k;
    }
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(r::groundColourAt(250, k), fx::groundGradientAt(std::min(250 + k, 255))) << k;

    // Negative levels (minutes 128..255) stay inside the tables: the sky
    // index wraps into 0..255, the ground index is held at 0.
    EXPECT_EQ(r::skyColourAt(-31, 0), fx::skyGradientAt(248));  // max(-31, -8) = -8
    EXPECT_EQ(r::skyColourAt(-31, 30), fx::skyGradientAt(248));
    EXPECT_EQ(r::groundColourAt(-31, 0), fx::groundGradientAt(0));
    EXPECT_EQ(r::groundColourAt(-31, 40), fx::groundGradientAt(9));
    EXPECT_EQ(r::skyColourAt(INT32_MIN, 5), fx::skyGradientAt(0));
    EXPECT_EQ(r::groundColourAt(INT32_MAX, 5), fx::groundGradientAt(255));

    // Entries outside the sky and ground ranges are clamped into them.
    fx::KrlibWriter lib;
    fx::addSkyFiles(lib, {"gradsky1.bin", "gradgrn1.bin"});
    lib.add("gradsky1.bin", std::vector<uint8_t>(256, 250)).add("gradgrn1.bin", std::vector<uint8_t>(256, 3));
    fx::installArchive("SKY.LIB", lib);
    r::skyReset();
    ASSERT_TRUE(r::skyLoad());
    EXPECT_EQ(r::skyColourAt(100, 3), 159);
    EXPECT_EQ(r::groundColourAt(100, 3), 32);
    EXPECT_EQ(r::mapGroundColour(), 3) << "the map's ground is not clamped";
}

// The levels creep along once per 3840 ticks of mission clock during hours 5..7.
TEST_F(SkyTest, LevelAdvance) {
    install();
    ASSERT_TRUE(r::skyLoad());
    mt::game::Camera cam;
    const struct {
        const char* what;
        int32_t sky, ground, ref, clock;
        int hour;
        int32_t skyAfter, groundAfter, refAfter;
    } cases[] = {
        {"3839 ticks: not yet", 40, 40, 1000, 4839, 6, 40, 40, 1000},
        {"3840 ticks", 40, 40, 1000, 4840, 6, 41, 41, 4840},
        {"hour 5", 40, 40, 0, 5000, 5, 41, 41, 5000},
        {"hour 8: only the reference moves", 40, 40, 0, 5000, 8, 40, 40, 5000},
        {"hour 4", 40, 40, 0, 5000, 4, 40, 40, 5000},
        {"clock 0 moves the reference only", 40, 40, -5000, 0, 6, 40, 40, 0},
        {"dawn: the ground wraps", 100, 255, 0, 4000, 6, 101, 0, 4000},
        {"the sky stops at 255", 255, 255, 0, 4000, 7, 255, 0, 4000},
        {"a clock behind the reference", 40, 40, 2000000000, -2000000000, 6, 40, 40, 2000000000},
    };
    for (const auto& c : cases) {
        r::skyState() = {c.sky, c.ground, c.ref};
        r::todDrawSkyGround(cam, 0, c.clock, c.hour);
        EXPECT_EQ(r::skyState().skyLevel, c.skyAfter) << c.what;
        EXPECT_EQ(r::skyState().groundLevel, c.groundAfter) << c.what;
        EXPECT_EQ(r::skyState().clockRef, c.refAfter) << c.what;
    }
}

}  // namespace
