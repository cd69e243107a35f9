// The game data tables out of a fixture executable, their row rules and the
// wound scan.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "fixtures/ds_texts.h"
#include "game_data_support.h"
#include "platform/base/error.h"

namespace m = mt::game::mission;

namespace {

// Returns the FatalError's message, or an empty string if the read succeeds; other exception types
// pass through.
std::string fatalOf(std::span<const uint8_t> image) {
    try {
        m::readGameData(image);
    } catch (const mt::FatalError& e) {
        return e.what();
    }
    return {};
}

TEST(GameData, EveryFieldLandsWhereItsTableHoldsIt) {
    fx::ExeBuilder exe;
    fx::putGameData(exe);
    const m::GameData d = m::readGameData(exe.image());
    EXPECT_EQ(d.weapons[7].name, "WEAPON7");
    EXPECT_EQ(d.weapons[7].name2, "weapon7");
    // The fixture's values encode row and column, so 3300 + k in weapon row 33 shows that each of
    // the 15 columns lands at its own offset.
    for (int k = 0; k < 15; ++k) EXPECT_EQ(d.weapons[33].v[size_t(k)], 3300 + k) << k;
    EXPECT_EQ(d.items[11].name, "ITEM11");
    EXPECT_EQ(d.items[11].name2, "item11");
    EXPECT_EQ(d.items[11].value, 1011);
    EXPECT_EQ(d.wounds[87].lo, 87);
    EXPECT_EQ(d.wounds[87].hi, 87);
    EXPECT_EQ(d.wounds[87].value, 2087);
    EXPECT_EQ(d.noise[19], 519);
    EXPECT_EQ(d.sine[720], 16384);
    EXPECT_EQ(d.atan[512], 360);
    // readGameData alone leaves loaded false.
    EXPECT_FALSE(d.loaded) << "only loadGameData marks gd() loaded";
}

TEST(GameData, AnImageEndingInsideATableStopsAtThatRecord) {
    fx::ExeBuilder exe;
    fx::putGameData(exe);
    const auto& image = exe.image();
    const uint32_t weapons = fx::ExeBuilder::index(0x56BF, 0x48FE);
    const struct {
        size_t size;
        const char* message;
    } cases[] = {
        {0, "mt.exe table 56BF:48FE missing"},
        {weapons + 34 * 2 + 1, "mt.exe table 56BF:4942 missing"},
        {weapons + 34 * 34 - 1, "mt.exe table 56BF:4D60 missing"},
    };
    for (const auto& c : cases) EXPECT_EQ(fatalOf(std::span(image).first(c.size)), c.message) << c.size;
}

TEST(GameData, TypesOutsideATableReadRowZero) {
    auto data = fx::gameData();
    test::ScopedGameData scoped(data);
    // Weapons have rows 0 to 33; 34, 255 and negative types all fall back to row 0.
    for (int t : {34, 255, -1, -128}) {
        EXPECT_EQ(m::weaponRow(t).name, "WEAPON0") << t;
        EXPECT_EQ(m::itemRow(t).name, "ITEM0") << t;
        EXPECT_EQ(m::noiseLoudness(t), 500) << t;
    }
    EXPECT_EQ(m::weaponRow(33).name, "WEAPON33");
    // Items have rows 0 to 11, and noise has rows 0 to 19; row 0 of noise is 500.
    EXPECT_EQ(m::itemRow(12).name, "ITEM0");
    EXPECT_EQ(m::itemRow(11).name, "ITEM11");
    EXPECT_EQ(m::noiseLoudness(20), 500);
    EXPECT_EQ(m::noiseLoudness(19), 519);
}

TEST(GameData, WoundScanTakesTheFirstRowFromItsStart) {
    auto data = fx::gameData();
    for (auto& w : data.wounds) w = {255, 0, 9};  // matches nothing
    // Row 2 matches rolls 10 to 30, and row 5 matches 20 to 40, so a roll of 25 matches both.
    data.wounds[2] = {10, 30, 0x0004};
    data.wounds[5] = {20, 40, 0x4000};
    data.wounds[87] = {200, 255, -1};  // bounds are unsigned bytes
    test::ScopedGameData scoped(data);
    const struct {
        int start, roll, want;
    } cases[] = {
        {0, 25, 0x0004},    {3, 25, 0x4000},  {2, 10, 0x0004}, {0, 35, 0x4000},
        {0, 41, 0},         {-5, 25, 0x0004},  // a negative start scans from row 0
        {-100000, 250, -1}, {87, 255, -1},    {88, 250, 0},    {1000, 25, 0},
    };
    // The scan returns the value of the first row at or after the start whose bounds hold the
    // roll, and 0 if none does. Start 3 skips row 2 and finds row 5; roll 41 is past every bound.
    // Start 88 is past the last row and gives 0, while 1000 also gives 0.
    for (const auto& c : cases) EXPECT_EQ(m::woundScan(c.start, c.roll), c.want) << c.start << " " << c.roll;
}

TEST(GameData, ASecondLoadReadsNothing) {
    test::ScopedGameData keep;  // restores gd() afterwards
    m::gd() = m::GameData{};
    fx::ExeBuilder first;
    fx::putGameData(first);
    fx::ScopedExe a(first);
    // The first load reads the tables and marks gd() loaded.
    m::loadGameData();
    EXPECT_TRUE(m::gd().loaded);

    auto renamed = fx::gameData();
    renamed.weapons[0].name = "OTHER";
    fx::ExeBuilder second;
    fx::putGameData(second, renamed);
    fx::ScopedExe b(second);
    m::loadGameData();
    // The second executable renamed weapon 0, but the name is unchanged, so the second load read
    // nothing.
    EXPECT_EQ(m::gd().weapons[0].name, "WEAPON0");
}

TEST(GameData, DataSegmentTextsDirectAndThroughPointerTables) {
    fx::ExeBuilder exe;
    fx::putDsTexts(exe, {560, 571, 594}, {{7308, 8}, {7344, 3}});
    fx::ScopedExe installed(exe);
    // dsText reads a text directly at its data-segment offset.
    EXPECT_EQ(m::dsText(571), "[571]");
    // dsTextPtr reads through a pointer table whose entries are 2 bytes each, so entry 3 of the
    // table at 7308 is at 7314.
    EXPECT_EQ(m::dsTextPtr(7308 + 2 * 3), "[7314]");
    EXPECT_EQ(m::dsTextPtr(7344 + 2 * 2), "[7348]");
    EXPECT_EQ(m::dsTextPtr(7308), fx::dsTextOf(7308));
    // The fixture builder throws invalid_argument when asked to place texts only four bytes apart.
    EXPECT_THROW(fx::putDsTexts(exe, {14090, 14094}), std::invalid_argument) << "texts four bytes apart";
}

}  // namespace
