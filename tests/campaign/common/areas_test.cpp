// Mission areas and the scenes' team types.
#include <gtest/gtest.h>

#include "../screen_rig.h"
#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "fixtures/area_files.h"

namespace screentest {
namespace {

namespace f = mt::game::front;
namespace c = mt::game::campaign;

using Areas = ScreenTest;

TEST_F(Areas, NamesRegionsAndCampFramesComeFromTheTablesAndFiles) {
    const auto list = fx::areas();
    for (int a = 0; a < fx::kAreaCount; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(f::areaRegion(a), list[size_t(a)].region);
        EXPECT_EQ(f::areaCampFrame(a), list[size_t(a)].campFrame);
    }
    EXPECT_EQ(f::areaName(0), "Area 0");
    EXPECT_EQ(f::areaName(22), "Area 22");
    EXPECT_EQ(f::areaName(23), "Area 23");  // no NUL: to the file's end
    EXPECT_EQ(f::areaName(24), "");         // one byte
    EXPECT_EQ(f::areaName(25), "");         // no file
    EXPECT_EQ(f::areaName(26), "");         // no stem
    EXPECT_EQ(f::areaName(27), "Z");
    EXPECT_EQ(f::areaCampFrame(27), -170);
}

// The area is a mission file's i16: the tables' offsets wrap in 16 bits as
// the original's did, and every read stays inside the image.
TEST_F(Areas, OffsetsWrapInSixteenBits) {
    exe_.dg16(0, 0x8123);
    installExe();
    EXPECT_EQ(f::areaRegion(26464), int16_t(0x8123));     // 12608 + 52928 = 65536
    EXPECT_EQ(f::areaRegion(-6304), int16_t(0x8123));     // 12608 - 12608
    EXPECT_EQ(f::areaCampFrame(26436), int16_t(0x8123));  // 12664 + 52872 = 65536
    EXPECT_EQ(f::areaRegion(26463), 0);                   // the data segment's last word
    EXPECT_EQ(f::areaName(-3688), "");  // the stem word at offset 0 names no file
    for (int a : {-32768, -1, 32767, 65535, 1 << 30}) {
        f::areaName(a);
        f::areaRegion(a);
        f::areaCampFrame(a);
    }
}

class TeamTypes : public ScreenTest {
   protected:
    void TearDown() override {
        c::mci() = c::MissionInfo{};
        ScreenTest::TearDown();
    }
};

TEST_F(TeamTypes, FromTheMissionsKinds) {
    struct Case {
        int16_t insertion, extraction, fireSupport, breakContact;
        int in, out, fire, brk;
    } cases[] = {
        {8, 8, 0, 0, 2, 2, 2, -1},  {1, 1, 1, 1, 1, 1, 3, 3},   {0, 8, 8, 8, 1, 2, 2, -1},
        {8, 0, 0, 8, 2, 1, 2, 2},   {3, 3, 5, 5, 1, 1, 1, 1},   {2, 2, 0, 0, 1, 1, 2, -1},
        {2, 3, 0, 1, 1, 1, 2, 3},   {2, 3, 1, 1, 1, 1, 3, -1},
    };
    for (const Case& k : cases) {
        c::MissionInfo& m = c::mci();
        m.insertionKind = k.insertion;
        m.extractionKind = k.extraction;
        m.fireSupportKind = k.fireSupport;
        m.breakContactKind = k.breakContact;
        SCOPED_TRACE(testing::Message() << k.insertion << " " << k.extraction << " " << k.fireSupport << " "
                                        << k.breakContact);
        EXPECT_EQ(f::insertionTeamType(), k.in);
        EXPECT_EQ(f::extractionTeamType(), k.out);
        EXPECT_EQ(f::fireSupportTeamType(), k.fire);
        EXPECT_EQ(f::breakContactTeamType(), k.brk);
    }
}

}  // namespace
}  // namespace screentest
