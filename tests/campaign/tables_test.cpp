// The campaign's tables out of mt.exe: where each one is read, what stops
// the game when the image lacks one, and the reload counts of the loadouts.
#include <gtest/gtest.h>

#include <vector>

#include "campaign_rig.h"
#include "platform/files/exeimage.h"

namespace campaigntest {
namespace {

using Tables = CampaignTest;

// The fixture's image seeds each weapon and tool from its id, so weapon 33's stat k reads back as
// 3300 + k and tool 11's value as 1011. A wrong record size or field offset in the reader would
// land on a neighbour's numbers and show up here.
TEST_F(Tables, EveryTableIsReadFromItsAddress) {
    EXPECT_EQ(c::weapon(7).name, "WEAPON7");
    EXPECT_EQ(c::weapon(7).description, "weapon7");
    for (int k = 0; k < 15; ++k) EXPECT_EQ(c::weapon(33).stat[size_t(k)], 3300 + k) << k;
    EXPECT_EQ(c::tool(11).name, "ITEM11");
    EXPECT_EQ(c::tool(11).description, "item11");
    EXPECT_EQ(c::tool(11).value, 1011);

    // fx::campaignTables() is the data the fixture laid into the image, so comparing against it
    // covers every flow row (4 campaigns × 20 missions × 7 words) and all 9 medal records.
    const auto want = fx::campaignTables();
    for (int k = 0; k < 4; ++k)
        for (int m = 0; m < 20; ++m)
            for (int w = 0; w < 7; ++w)
                ASSERT_EQ(c::flow(k, m).word[size_t(w)], want.flow[size_t(k)][size_t(m)][size_t(w)]) << k << m << w;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(c::mohRecords()[size_t(i)].campaign, want.medals[size_t(i)].campaign);
        EXPECT_EQ(c::mohRecords()[size_t(i)].mission, want.medals[size_t(i)].mission);
        EXPECT_EQ(c::mohRecords()[size_t(i)].points, want.medals[size_t(i)].points);
    }
    EXPECT_EQ(c::promotionThreshold(0), 500);
    EXPECT_EQ(c::promotionThreshold(11), 6000);
}

// Each index is clamped on its own, campaign to 0..3 and mission to 0..19. Comparing addresses
// shows (-1, 25) returns the very row stored for (0, 19), not a copy.
TEST_F(Tables, FlowIndicesAreClampedToTheTable) {
    EXPECT_EQ(&c::flow(-1, 25), &c::flow(0, 19));
    EXPECT_EQ(&c::flow(7, -3), &c::flow(3, 0));
    EXPECT_EQ(c::flow(-1, 25).word[1], 19);
}

// An empty image lacks every table yet names the tool table, so tools are reported before flow.
// Each flow case moves only the fourth flow pointer, so the other tables still read and the flow
// check alone fails.
TEST_F(Tables, AMissingTableStopsTheGameNamingIt) {
    const fx::ExeBuilder whole = buildExe();
    const auto& image = whole.image();
    // Cutting the image 5 bytes after the start of this last tool record leaves that record
    // incomplete, which must already count as missing.
    const uint32_t lastTool = fx::ExeBuilder::index(c::kToolSegment, 6 * 11);

    // The fourth flow pointer is set to storedSegment:offset, and the image is zero-padded up to
    // imageSize when that is larger. This lets a case show that a segment past 0xFFFF is refused
    // even when the bytes exist.
    const auto flowAt = [](uint16_t storedSegment, uint16_t offset, size_t imageSize = 0) {
        ExeParts p;
        p.tables.flowSegments[3] = storedSegment;
        p.tables.flowOffsets[3] = offset;
        auto image = buildExe(p).image();
        if (imageSize > image.size()) image.resize(imageSize);
        return image;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> image;
        const char* message;
    } cases[] = {
        {"no image", {}, "tool table missing from mt.exe"},
        {"image ends in the last tool",
         {image.begin(), image.begin() + lastTool + 5},
         "tool table missing from mt.exe"},
        {"segment beyond the image", flowAt(0x5700, 0), "campaign flow table missing from mt.exe"},
        // Even where a module that large would hold bytes at 0xF000 x 16.
        {"segment past 0xFFFF", flowAt(0xF000, 0, 0xF1000), "campaign flow table missing from mt.exe"},
        {"offset running off the image", flowAt(0x46BF, 0xFFF0), "campaign flow table missing from mt.exe"},
    };
    // fatalOf gives the message of the fatal stop that readTables raised, or an empty string if it
    // returned normally.
    for (const auto& k : cases) EXPECT_EQ(fatalOf([&] { c::readTables(k.image); }), k.message) << k.what;

    // Through tables(), on the executable the game runs.
    mt::exe() = mt::ExeImage{};
    // This drops what tables() has kept, so the next call reads the now empty executable and stops
    // on the tool table.
    c::tablesReset();
    EXPECT_EQ(fatalOf([] { c::tables(); }), "tool table missing from mt.exe");
}

// Weapon ids are accepted only in 0..33 and tool ids in 0..11; the last case runs both upper
// bounds through a comma expression and expects no stop.
TEST_F(Tables, IdsOutsideTheTablesAreFatal) {
    EXPECT_EQ(fatalOf([] { c::weapon(34); }), "bad weapon id 34");
    EXPECT_EQ(fatalOf([] { c::weapon(-1); }), "bad weapon id -1");
    EXPECT_EQ(fatalOf([] { c::tool(12); }), "bad tool id 12");
    EXPECT_EQ(fatalOf([] { c::tool(-1); }), "bad tool id -1");
    EXPECT_EQ(fatalOf([] { c::weapon(33), c::tool(11); }), "");
}

// promotionThreshold indexes words from the thresholds' start with no range check. Rank -1 reads
// the word written at offset 0 of the award segment, and rank 13 runs into the medal records. With
// no executable installed it returns 0xFFFF.
TEST_F(Tables, ThresholdsAreReadWhereverTheRankPoints) {
    fx::ExeBuilder exe = buildExe();
    exe.put16(c::kAwardSegment, 0, 0x1234);  // rank -1 reads the word before the thresholds
    install(exe);
    EXPECT_EQ(c::promotionThreshold(3), 2000);
    EXPECT_EQ(c::promotionThreshold(-1), 0x1234);
    EXPECT_EQ(c::promotionThreshold(13), 10) << "rank 13 reads the first medal's mission word";
    mt::exe() = mt::ExeImage{};
    EXPECT_EQ(c::promotionThreshold(3), 0xFFFF);
}

// Weapon 1: rule stat 30, reloads 70; weapon 2: rule stat 4, reloads 3; weapon 9: reloads 5.
ExeParts reloadWeapons(int16_t weapon2Rule) {
    ExeParts p;
    auto& w = p.data.weapons;
    w[1].v[c::WeaponInfo::kReloadRule] = 30;
    w[1].v[c::WeaponInfo::kReloads] = 70;
    w[2].v[c::WeaponInfo::kReloadRule] = weapon2Rule;
    w[2].v[c::WeaponInfo::kReloads] = 3;
    w[9].v[c::WeaponInfo::kReloads] = 0x0105;  // the low byte counts
    return p;
}

// The reload byte of id 34 is set one record past the table to show ids are not range checked, and
// it reads as 0x44 under every setting. A non-default count appears only for Enhanced with
// modern_gameplay on; for example 525 keeps its low 8 bits, 525 - 512 = 13.
TEST_F(Tables, ReloadCountsFollowThePresetAndTheModernRules) {
    fx::ExeBuilder exe = buildExe(reloadWeapons(4));
    exe.dg8(uint16_t(c::kWeaponReloads + 34 * 34), 0x44);  // past the table: the original read it too
    install(exe);
    const struct {
        mt::Preset preset;
        bool modern;
        int id;
        int reloads;
    } cases[] = {
        {mt::Preset::Original, true, 2, 3},  {mt::Preset::Enhanced, false, 2, 3}, {mt::Preset::Original, true, 9, 5}, {mt::Preset::Enhanced, false, 9, 5},
        {mt::Preset::Enhanced, true, 2, 13},  // 30 x 70 / 4 = 525, cut to 8 bits
        {mt::Preset::Enhanced, true, 9, 20}, {mt::Preset::Enhanced, true, 1, 70}, {mt::Preset::Enhanced, true, 34, 0x44}, {mt::Preset::Original, false, 34, 0x44},
    };
    for (const auto& k : cases) {
        // Both settings are global and stay as the last case left them.
        mt::settings().preset = k.preset;
        mt::settings().modern_gameplay = k.modern;
        EXPECT_EQ(c::morvWeaponReloads(k.id), k.reloads) << int(k.preset) << k.modern << " weapon " << k.id;
    }

    // The settings still hold the last case's Original preset without modern rules when this check
    // runs.
    install(buildExe(reloadWeapons(0)));
    EXPECT_EQ(c::morvWeaponReloads(2), 3) << "weapon 2 without a rule stat keeps its own count";
}

// The byte read is data-segment offset 18718 + 34 × id, kept to 16 bits. For example, id 2000
// gives 86718 - 65536 = 21182, and id -1 gives 18718 - 34 = 18684.
TEST_F(Tables, TheReloadByteOffsetWrapsInsideTheDataSegment) {
    fx::ExeBuilder exe = buildExe();
    exe.dg8(21182, 0x5A);  // 18718 + 34 x 2000 = 86718, 21182 in 16 bits
    exe.dg8(18684, 0x3C);  // id -1
    install(exe);
    EXPECT_EQ(c::weaponReloadsByte(2000), 0x5A);
    EXPECT_EQ(c::weaponReloadsByte(-1), 0x3C);
    EXPECT_EQ(c::weaponReloadsByte(5), 2) << "weapon 5's last word is 514 = 0x202";
}

}  // namespace
}  // namespace campaigntest
