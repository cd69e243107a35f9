// "s.cnf" and "mt1.dfr": their fields, the bytes kept behind each name, and
// round trips through real files.
#include <gtest/gtest.h>

#include "campaign/config_files.h"
#include "campaign/save_slots.h"
#include "fixtures/save_files.h"
#include "save_rig.h"

namespace campaigntest {
namespace {

namespace fs = std::filesystem;

using mt::game::ConfigFile;
using mt::game::SlotConfig;
using ConfigFiles = SaveTest;

std::array<char, 26> field(const std::string& bytes) {
    std::array<char, 26> f{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), f.size()), f.begin());
    return f;
}

TEST_F(ConfigFiles, SlotConfigurationFields) {
    const fx::SlotConfigFixture want = fx::slotConfigFixture();
    const auto file = fx::slotConfigFile(want);
    ASSERT_EQ(file.size(), 232u);
    ConfigFile f;
    ASSERT_TRUE(mt::game::parseConfig(file.data(), file.size(), f));
    EXPECT_EQ(f.word0, -2);
    EXPECT_EQ(f.byte2, 0x5A);
    EXPECT_EQ(f.lastSlot, 2);
    EXPECT_EQ(f.used, want.used);
    EXPECT_EQ(f.names[2], field(want.names[2]));
    EXPECT_EQ(f.tail, want.tail);
    EXPECT_EQ(f.tailLong, 0xDEADBEEFu);
    std::vector<uint8_t> out;
    mt::game::serializeConfig(f, out);
    EXPECT_EQ(out, file);

    fx::writeFile(game() / "s.cnf", file);
    SlotConfig& cfg = mt::game::slotConfig();
    ASSERT_TRUE(mt::game::cfgLoadSCnf(cfg));
    EXPECT_EQ(cfg.raw, f);
    EXPECT_EQ(c::lastSlot(), 2);
    EXPECT_TRUE(c::slotUsed(0));
    EXPECT_FALSE(c::slotUsed(1));
    EXPECT_EQ(c::slotName(0), "First campaign");
    EXPECT_EQ(c::slotName(2), "Second");
    EXPECT_EQ(c::slotName(3), "");
}

// Renaming writes the new name and one NUL over the old field: the rest of
// the old name, its NUL and whatever stood behind it stay.
TEST_F(ConfigFiles, ARenameKeepsTheBytesBehindTheNewName) {
    fx::SlotConfigFixture s = fx::slotConfigFixture();
    s.names[2] = std::string("ABCDEFGHI\0xyz", 13);
    fx::writeFile(game() / "s.cnf", fx::slotConfigFile(s));
    ASSERT_TRUE(mt::game::cfgLoadSCnf(mt::game::slotConfig()));
    EXPECT_EQ(c::slotName(2), "ABCDEFGHI");
    c::setSlotName(2, "AB");
    mt::game::slotConfig().names[5] = std::string(30, 'L');  // set past the setter
    ASSERT_TRUE(mt::game::cfgSaveSCnf(mt::game::slotConfig()));

    s.names[2] = std::string("AB\0DEFGHI\0xyz", 13);
    s.names[5] = std::string(25, 'L');
    EXPECT_EQ(fx::readAll(game() / "s.cnf"), fx::slotConfigFile(s));
    // The image read stays what the file held.
    EXPECT_EQ(mt::game::slotConfig().raw.names[2], field(std::string("ABCDEFGHI\0xyz", 13)));
}

TEST_F(ConfigFiles, AShortOrMissingFileLeavesNoLastSlot) {
    SlotConfig& cfg = mt::game::slotConfig();
    cfg.lastSlot = 3;
    cfg.used[3] = 1;
    cfg.names[3] = "kept";
    EXPECT_FALSE(mt::game::cfgLoadSCnf(cfg));
    EXPECT_EQ(cfg.lastSlot, 255);
    EXPECT_EQ(cfg.raw.lastSlot, 255);

    cfg.lastSlot = 3;
    auto file = fx::slotConfigFile(fx::slotConfigFixture());
    file.pop_back();
    fx::writeFile(game() / "s.cnf", file);
    EXPECT_FALSE(mt::game::cfgLoadSCnf(cfg));
    EXPECT_EQ(cfg.lastSlot, 255);
    EXPECT_EQ(cfg.used[3], 1);
    EXPECT_EQ(cfg.names[3], "kept");
    EXPECT_EQ(cfg.raw.word0, 0);
}

// Random files whose names are at most 25 characters, with random bytes
// behind each NUL, come back byte for byte, in both places.
TEST_F(ConfigFiles, SlotConfigurationComesBackByteForByte) {
    for (bool inSaveDir : {false, true}) {
        const fs::path dir = inSaveDir ? saves() : game();
        if (inSaveDir) useSaveDir();
        for (int draw = 0; draw < 8; ++draw) {
            SCOPED_TRACE(testing::Message() << inSaveDir << " " << draw);
            std::vector<uint8_t> file = randomBytes(232);
            for (size_t i = 0; i < 8; ++i) {
                uint8_t* name = &file[12 + 26 * i];
                const size_t length = (draw * 8 + i) % 26;  // 0..25
                for (size_t k = 0; k < length; ++k)
                    if (name[k] == 0) name[k] = 'x';
                name[length] = 0;
            }
            fx::writeFile(dir / "s.cnf", file);
            ASSERT_TRUE(mt::game::cfgLoadSCnf(mt::game::slotConfig()));
            ASSERT_TRUE(mt::game::cfgSaveSCnf(mt::game::slotConfig()));
            EXPECT_EQ(fx::readAll(dir / "s.cnf"), file);
        }
    }
}

TEST_F(ConfigFiles, DifficultyFile) {
    EXPECT_EQ(mt::game::difficulty().values, (std::array<int16_t, 8>{1, 2, 2, 2, 1, 1, 1, 1}));
    EXPECT_FALSE(mt::game::cfgLoadDifficulty());  // missing: the built-in values stay
    auto file = fx::difficultyFile({-1, 2, 3, 4, 5, 6, 7, 32767});
    file.pop_back();
    fx::writeFile(game() / "mt1.dfr", file);
    EXPECT_FALSE(mt::game::cfgLoadDifficulty());
    EXPECT_EQ(mt::game::difficulty().values, (std::array<int16_t, 8>{1, 2, 2, 2, 1, 1, 1, 1}));

    for (bool inSaveDir : {false, true}) {
        const fs::path dir = inSaveDir ? saves() : game();
        if (inSaveDir) useSaveDir();
        for (size_t size : {16, 20}) {
            SCOPED_TRACE(testing::Message() << inSaveDir << " " << size);
            file = randomBytes(size);
            fx::writeFile(dir / "mt1.dfr", file);
            ASSERT_TRUE(mt::game::cfgLoadDifficulty());
            EXPECT_EQ(uint16_t(mt::game::difficulty().values[7]), file[14] | file[15] << 8);
            ASSERT_TRUE(mt::game::cfgSaveDifficulty());
            file.resize(16);
            EXPECT_EQ(fx::readAll(dir / "mt1.dfr"), file);
        }
    }
}

}  // namespace
}  // namespace campaigntest
