// The campaign file's fields against the fixture writer, which lays them out
// by its own hand.
#include <gtest/gtest.h>

#include "campaign/campaign_file.h"
#include "fixtures/save_files.h"

namespace {

using mt::game::CampaignHeader;
using mt::game::RosterEntry;

// Parses a fixture with negative signed fields and a name that fills its field, checks each field,
// then writes the whole file back byte for byte.
TEST(CampaignFile, EveryFieldComesFromItsBytesAndGoesBack) {
    fx::CampaignFixture c = fx::campaignFixture(6, 3, 20);
    c.name = "A name of twenty-eight chars";  // fills the field: no NUL
    c.leaderId = -2;
    c.score = -70000;
    c.entries[2].extraWord = -300;
    const auto file = fx::campaignFile(c);
    // The file is a 332-byte header followed by 24 bytes per roster entry, with three entries
    // here.
    ASSERT_EQ(file.size(), 332u + 3 * 24);

    CampaignHeader h;
    // The vector starts with five entries; parsing resizes it to the file's three.
    std::vector<RosterEntry> entries(5);
    ASSERT_TRUE(mt::game::parseCampaign(file.data(), file.size(), h, entries));
    EXPECT_EQ(h.slot, 6);
    EXPECT_EQ(h.campaign, 1);
    EXPECT_EQ(h.mission, 7);
    EXPECT_EQ(h.lastWon, 1);
    EXPECT_EQ(h.leaderId, -2);
    EXPECT_EQ(h.score, -70000);
    EXPECT_EQ(h.bestScore, 2345);
    EXPECT_EQ(mt::game::campaignName(h), "A name of twenty-eight chars");
    // Spot-checks the first, a middle and the last mission log record.
    for (size_t i : {size_t(0), size_t(13), size_t(23)}) {
        SCOPED_TRACE(i);
        const fx::CampaignLogFixture& want = c.log[i];
        const mt::game::MissionLogRecord& got = h.missionLog[i];
        EXPECT_EQ(got.missionNumber, want.missionNumber);
        EXPECT_EQ(got.points, want.points);
        EXPECT_EQ(got.awards, want.awards);
        EXPECT_EQ(got.casualty, want.casualty);
        EXPECT_EQ(got.rank, want.rank);
        EXPECT_EQ(got.won, want.won);
    }
    EXPECT_EQ(h.preferredWeapons, (std::array<uint8_t, 2>{3, 17}));

    ASSERT_EQ(entries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const fx::CampaignEntryFixture& want = c.entries[i];
        const RosterEntry& got = entries[i];
        EXPECT_EQ(got.soldierId, want.soldierId);
        EXPECT_EQ(got.missions, want.missions);
        EXPECT_EQ(got.wins, want.wins);
        EXPECT_EQ(got.rank, want.rank);
        EXPECT_EQ(got.awards, want.awards);
        EXPECT_EQ(got.extraWord, want.extraWord);
        EXPECT_EQ(got.status, want.status);
        EXPECT_EQ(got.skills, want.skills);
        EXPECT_EQ(got.flags, want.flags);
        EXPECT_EQ(got.extraByte, want.extraByte);
        EXPECT_EQ(got.extraLong, want.extraLong);
        // Parsing leaves each entry's record pointer null.
        EXPECT_EQ(got.record, nullptr);
    }

    // The output starts with junk bytes. serializeCampaign replaces them rather than appending, so
    // the result equals the input file.
    std::vector<uint8_t> out{1, 2, 3};
    mt::game::serializeCampaign(h, entries, out);
    EXPECT_EQ(out, file);
}

TEST(CampaignFile, ShortFilesLeaveTheOutputsAlone) {
    CampaignHeader h;
    h.score = 99;
    std::vector<RosterEntry> entries(2);
    const auto file = fx::campaignFile(fx::campaignFixture(0, 0));
    // 331 bytes is one short of the header, so parsing fails. A failed parse leaves the header's
    // score and the entry vector untouched.
    EXPECT_FALSE(mt::game::parseCampaign(file.data(), 331, h, entries));
    EXPECT_FALSE(mt::game::parseCampaign(nullptr, 0, h, entries));
    EXPECT_EQ(h.score, 99);
    EXPECT_EQ(entries.size(), 2u);
}

// A default header reads as empty. The copied text puts "hidden" after an embedded NUL, and the
// name stops at that NUL.
TEST(CampaignFile, NameReadsToItsFirstNulWithinTheField) {
    CampaignHeader h;
    EXPECT_EQ(mt::game::campaignName(h), "");
    const char text[] = "Tet\0hidden";
    std::copy(std::begin(text), std::end(text), h.name.begin());
    EXPECT_EQ(mt::game::campaignName(h), "Tet");
}

}  // namespace
