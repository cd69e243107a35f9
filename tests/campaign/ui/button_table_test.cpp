// Button lists read from the executable's tables.
#include <gtest/gtest.h>

#include <chrono>

#include "../screen_rig.h"
#include "fixtures/button_tables.h"

namespace screentest {
namespace {

namespace g = mt::game;

using ButtonTable = ScreenTest;

// A labels argument of 0 means no label table, so every label comes back empty while the other
// fields match the table's records in order.
TEST_F(ButtonTable, RecordsAndLabelsComeInTableOrder) {
    const auto expected = fx::sampleButtons();
    for (bool labelled : {true, false}) {
        SCOPED_TRACE(labelled);
        const auto list = g::loadButtonList(fx::kSampleButtonSegment, labelled ? fx::kSampleButtonLabels.table : 0,
                                            fx::kSampleButtonOffset);
        ASSERT_EQ(list.size(), expected.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].x, expected[i].x);
            EXPECT_EQ(list[i].y, expected[i].y);
            EXPECT_EQ(list[i].w, expected[i].w);
            EXPECT_EQ(list[i].h, expected[i].h);
            EXPECT_EQ(list[i].key, expected[i].key);
            EXPECT_EQ(list[i].hotKey, expected[i].hotKey);
            EXPECT_EQ(list[i].flags, expected[i].flags);
            EXPECT_EQ(list[i].label, labelled ? expected[i].label : "");
        }
    }
}

// Coordinates read as signed 16-bit values (-300), the key keeps all 16 bits (0x4400), and the
// unknown flag bit 0x80 survives. The label comes through the label words the fixture placed at
// 0x6200.
TEST_F(ButtonTable, FieldsAreSignedAndUnknownFlagsAreKept) {
    fx::putButtonTable(exe_, 0x4100, 0x30, {{-5, -300, 20, 12, 0x4400, 7, 0x85, "F10"}}, {0x6200, 0x6210});
    installExe();
    const auto list = g::loadButtonList(0x4100, 0x6200, 0x30);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].x, -5);
    EXPECT_EQ(list[0].y, -300);
    EXPECT_EQ(list[0].key, 0x4400);
    EXPECT_EQ(list[0].hotKey, 7);
    EXPECT_EQ(list[0].flags, 0x85);
    EXPECT_EQ(list[0].label, "F10");
}

// A table holding only its end record yields an empty list, which draws nothing and is never hit.
TEST_F(ButtonTable, AnEmptyTableDrawsNothingAndHitsNothing) {
    fx::putButtonTable(exe_, 0x4100, 0x20, {});
    installExe();
    const auto list = g::loadButtonList(0x4100, 0x6200, 0x20);
    EXPECT_TRUE(list.empty());
    g::loadFonts();
    const uint32_t before = pageChecksum(mt::gfx().drawPage);
    g::uiDrawButtons(list);
    EXPECT_EQ(pageChecksum(mt::gfx().drawPage), before);
    EXPECT_EQ(g::uiButtonHitTest(list), -1);
}

// A table that never ends inside its segment and the image: the original
// wrapped to offset 0 (or read past the image) and went on.
TEST_F(ButtonTable, TablesWithoutAnEndStopTheProgram) {
    const fx::ButtonRecord b{1, 2, 3, 4, 'k', 0xFF, 1, "K"};
    // Offset 0 of this segment holds a good table the wrap would have read.
    fx::putButtonTable(exe_, 0x4200, 0x0000, {b, b});
    // Four 16-byte records fill the segment's last 64 bytes exactly with no end record after them.
    fx::putButtonTable(exe_, 0x4200, 0xFFC0, {b, b, b, b}, {}, false);
    // The image ends at 0x66B0:00F0 (the data segment's last byte is 0x56BF:FFFF).
    fx::putButtonTable(exe_, 0x66B0, 0x0000, std::vector<fx::ButtonRecord>(15, b), {}, false);
    fx::putButtonTable(exe_, 0x4300, 0x0000, {b, b});
    installExe();
    struct Case {
        const char* name;
        uint16_t segment, labels, offset;
        const char* message;
    } cases[] = {
        {"runs to the segment's end", 0x4200, 0, 0xFFC0, "button table 4200 missing from mt.exe"},
        {"runs to the image's end", 0x66B0, 0, 0x0000, "button table 66b0 missing from mt.exe"},
        {"record cut by the image's end", 0x66B0, 0, 0x0008, "button table 66b0 missing from mt.exe"},
        {"below the image", 0x0800, 0, 0x0000, "button table 0800 missing from mt.exe"},
        {"labels past the data segment", 0x4300, 0xFFFE, 0x0000, "button table 4300 missing from mt.exe"},
    };
    // The time limit turns a reader that wraps or walks on into a failure rather than a hung test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(fatalOf([&] { g::loadButtonList(c.segment, c.labels, c.offset); }), c.message);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    }
    // Two records need two label words, 0xFFFC..0xFFFF, which still fit inside the segment;
    // starting at 0xFFFE the second word would fall past its end.
    EXPECT_EQ(g::loadButtonList(0x4200, 0, 0x0000).size(), 2u);
    EXPECT_EQ(g::loadButtonList(0x4300, 0xFFFC, 0x0000).size(), 2u);  // the last label word fits
}

}  // namespace
}  // namespace screentest
