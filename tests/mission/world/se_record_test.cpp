// A soldier file's bytes into the record, field by field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/soldier_files.h"
#include "mission/world/se_record.h"

namespace {

// c_str stops the string at the first NUL, so the padding after a name is dropped.
std::string text(const auto& field) { return std::string(field.begin(), field.end()).c_str(); }

TEST(SeRecordFile, EveryFieldLandsWhereTheFileHoldsIt) {
    fx::SeFixture f = fx::seRecord(17);
    // The last name fills its field with no NUL, so it is compared over the whole field instead of
    // through text().
    f.lastName = "ExactlyTwentyLetters";  // no NUL in its field
    mt::game::SeRecord r;
    ASSERT_TRUE(mt::game::decodeSeRecord(fx::seFile(f, 30), r));
    EXPECT_EQ(text(r.firstName), "First17");
    EXPECT_EQ(std::string(r.lastName.begin(), r.lastName.end()), "ExactlyTwentyLetters");
    EXPECT_EQ(text(r.leaderName), "Leader17");
    EXPECT_EQ(text(r.bioText), "Bio17");
    EXPECT_EQ(r.bioNumbers, f.bioNumbers);
    EXPECT_EQ(r.bioTable, 17);
    EXPECT_EQ(r.rankLine, 5);
    EXPECT_EQ(r.shownNumber, 27);
    EXPECT_EQ(r.byte96, 0x96);
    EXPECT_EQ(r.rank, 9);
    EXPECT_EQ(r.tableIndex, 17);
    EXPECT_EQ(r.weapons, (std::array<int8_t, 8>{17, 18, 19, 20, -1, -1, -1, -1}));
    EXPECT_EQ(r.items, (std::array<int8_t, 8>{1, 2, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(r.byte115, 0x73);
    const mt::game::Status& s = r.status;
    // The first eight personnel bytes are the fixture's skills, in the same order.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(s.personnel[size_t(k)], f.skills[size_t(k)]) << k;
    EXPECT_EQ(s.personnel[8], 57);
    EXPECT_EQ(s.personnel[9], 67);
    EXPECT_EQ(s.personnel[10], 0x7E);
    EXPECT_EQ(s.personnel[11], 0x7F);
    EXPECT_EQ(s.personnel[12], 37);
    EXPECT_EQ(s.personnel[13], 0x81);
    EXPECT_EQ(s.wounds, 0x0111);
    EXPECT_EQ(s.wounds2, 0x0211);
    EXPECT_EQ(s.lightWounds, 1);
    EXPECT_EQ(s.heavyWounds, 2);
    EXPECT_EQ(s.bleeding, 3);
    EXPECT_EQ(s.health21, 4);
    EXPECT_EQ(s.bleedOut, -117);
    EXPECT_EQ(s.load, 317);
    EXPECT_EQ(s.classWord, 2);
}

TEST(SeRecordFile, AShortFileLeavesTheRecordAlone) {
    auto bytes = fx::seFile(fx::seRecord(3));
    // One byte short of a full record, so decoding must fail.
    bytes.pop_back();
    mt::game::SeRecord r, before;
    // Rank 42 serves as a sentinel: if it is still there after both failed decodes, they wrote
    // nothing into the record.
    r.rank = before.rank = 42;
    EXPECT_FALSE(mt::game::decodeSeRecord(bytes, r));
    EXPECT_FALSE(mt::game::decodeSeRecord({}, r));
    EXPECT_EQ(r, before);
}

}  // namespace
