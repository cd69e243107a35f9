/*
 * Loads a timbre library by name through the game file system and checks that a copy inside a
 * registered archive wins over the loose file in the game folder, and that a missing or empty
 * library is refused. Each test starts from a reset file system and resource list rooted in a
 * fresh temporary folder that holds an mt.exe file.
 */
#include <gtest/gtest.h>

#include "audio/timbre_bank.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/temp_dir.h"
#include "fixtures/timbre_writer.h"
#include "platform/files/gamefs.h"
#include "platform/files/krlib.h"

using mt::audio::TimbreBank;

namespace {

class TimbreBankLoad : public ::testing::Test {
   protected:
    void SetUp() override {
        mt::gameFS().reset();
        mt::resources().clear();
        dir.write("mt.exe", "MZ");
        // Whatever init prints to standard output is captured and thrown away to keep the test log
        // quiet.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(mt::gameFS().init(dir.str(), ""));
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        mt::gameFS().reset();
        mt::resources().clear();
    }
    fx::TempDir dir;
};

TEST_F(TimbreBankLoad, ReadsTheArchivesFirstThenTheFolder) {
    dir.write("sample.opl", fx::timbreLibrary({{1, 0, fx::OplTimbre{}.bytes()}}));
    TimbreBank bank;
    ASSERT_TRUE(bank.load("SAMPLE.OPL"));
    uint64_t size = 0;
    EXPECT_NE(bank.find(0, 1, size), nullptr);

    mt::KRLib lib;
    fx::KrlibWriter w;
    w.add("SAMPLE.OPL", fx::timbreLibrary({{2, 0, fx::OplTimbre{}.bytes()}}));
    ASSERT_TRUE(lib.parse("SND.LIB", w.bytes()));
    mt::resources().add(std::move(lib));
    // Loading again after the archive is added replaces the bank: patch 1 from the folder is gone
    // and patch 2 from the archive is found.
    ASSERT_TRUE(bank.load("SAMPLE.OPL"));
    EXPECT_EQ(bank.find(0, 1, size), nullptr);
    EXPECT_NE(bank.find(0, 2, size), nullptr);
}

TEST_F(TimbreBankLoad, MissingOrEmptyLibraryFails) {
    TimbreBank bank;
    EXPECT_FALSE(bank.load("SAMPLE.AD"));
    dir.write("SAMPLE.AD", std::vector<uint8_t>{0xFF, 0xFF});
    // Two 0xFF bytes are a directory end mark with no entries before it, which the bank also
    // refuses.
    EXPECT_FALSE(bank.load("SAMPLE.AD"));
}

}  // namespace
