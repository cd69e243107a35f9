// Soldier records read by the names the game builds from its data segment:
// campaign soldiers by id, and the cached records of the other characters.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "campaign/soldier_files.h"
#include "campaign_rig.h"
#include "fixtures/krlib_writer.h"
#include "platform/files/krlib.h"

namespace campaigntest {
namespace {

using SoldierFiles = CampaignTest;

// An archive with soldier record `n` under each name.
fx::KrlibWriter filesNamed(const std::vector<std::pair<std::string, int>>& files) {
    fx::KrlibWriter lib;
    for (const auto& [name, n] : files) lib.add(name, fx::seFile(fx::seRecord(n)));
    return lib;
}

std::string lastName(const mt::game::SeRecord* r) { return r ? std::string(r->lastName.data()) : "(none)"; }

TEST_F(SoldierFiles, CampaignSoldiersAreNamedByTheirIdPlusOne) {
    useArchive(filesNamed({{"MORV01.SE", 1}, {"MORV48.SE", 48}, {"MORV00.SE", 99}, {"MORV52.SE", 52}}));
    EXPECT_EQ(lastName(c::loadMorvSe(0).get()), "Last1");
    EXPECT_EQ(lastName(c::loadMorvSe(47).get()), "Last48");
    EXPECT_EQ(lastName(c::loadMorvSe(99).get()), "Last99") << "100 keeps its last two digits";
    EXPECT_EQ(lastName(c::loadMorvSe(-5).get()), "Last52") << "-5 is stored as 251: 252";
    EXPECT_EQ(c::loadMorvSe(5), nullptr);
    EXPECT_EQ(c::morvSeStem(-5), "MORV52");
}

TEST_F(SoldierFiles, TheStemIsPaddedToSixCharactersOrKeepsItsTail) {
    const struct {
        const char* stem;
        const char* name;
    } cases[] = {{"", "000012"}, {"MV", "MV0012"}, {"ABCDEFGH", "ABCD12GH"}};
    for (const auto& k : cases) {
        ExeParts p;
        p.names.soldier = k.stem;
        install(buildExe(p));
        EXPECT_EQ(c::morvSeStem(11), k.name) << k.stem;
    }
}

TEST_F(SoldierFiles, CharactersAreNamedByTheirGroup) {
    useArchive(filesNamed({{"CH01.SE", 0}, {"CH21.SE", 20}, {"VCL01.SE", 21}, {"FRIE01.SE", 22}, {"FRIE09.SE", 30}}));
    const struct {
        int n;
        const char* last;
    } cases[] = {{0, "Last0"},   {20, "Last20"}, {21, "Last21"}, {22, "Last22"},
                 {30, "Last30"}, {1, "(none)"},  {31, "(none)"}, {-1, "(none)"}};
    for (const auto& k : cases) EXPECT_EQ(lastName(c::npcSe(k.n)), k.last) << k.n;
}

TEST_F(SoldierFiles, ShortNameTextsGiveWhatTheyHave) {
    ExeParts p;
    p.names.character = "C";
    p.names.vcLeader = "";
    p.names.friendly = "FR";
    install(buildExe(p));
    useArchive(filesNamed({{"C05.SE", 4}, {"01.SE", 21}, {"FR03.SE", 24}}));
    EXPECT_EQ(lastName(c::npcSe(4)), "Last4");
    EXPECT_EQ(lastName(c::npcSe(21)), "Last21");
    EXPECT_EQ(lastName(c::npcSe(24)), "Last24");
}

TEST_F(SoldierFiles, ACharacterIsReadOnceAndAMissingOneAgainNextTime) {
    const mt::game::SeRecord* first = c::npcSe(3);
    ASSERT_NE(first, nullptr);
    useArchive(fx::KrlibWriter{});
    EXPECT_EQ(c::npcSe(3), first);
    EXPECT_EQ(c::npcSe(4), nullptr);

    useArchive(soldierArchive());
    EXPECT_NE(c::npcSe(4), nullptr) << "a missing record is not cached";
    c::npcSeCacheFree();
    useArchive(fx::KrlibWriter{});
    EXPECT_EQ(c::npcSe(3), nullptr);
}

// A missing file is the roster's quiet "no record"; a short one is told
// with its archive and size, an unreadable one by the archive's line alone.
TEST_F(SoldierFiles, ARecordNeedsAllOf144Bytes) {
    fx::KrlibWriter lib;
    auto bytes = fx::seFile(fx::seRecord(8));
    auto packed = fx::packMethod1(bytes);
    packed.resize(packed.size() - 3);
    lib.add("LONG.SE", fx::seFile(fx::seRecord(8), 20));
    lib.add("SHORT.SE", std::vector<uint8_t>(bytes.begin(), bytes.end() - 1));
    lib.add("TINY.SE", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 35));
    lib.addStored("PACKED.SE", 1, packed);
    useArchive(lib);
    // The archive's own line for the entry it cannot unpack.
    std::vector<uint8_t> out;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mt::resources().read("PACKED.SE", out));
    const std::string archiveLine = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(archiveLine.starts_with("[error] SOLDIERS.LIB/PACKED.SE: ")) << archiveLine;
    const struct {
        const char* name;
        const char* lastName;
        std::string log;
    } cases[] = {
        {"LONG.SE", "Last8", ""},
        {"NONE.SE", "(none)", ""},
        {"SHORT.SE", "(none)", "[warn] soldier file SHORT.SE in SOLDIERS.LIB is damaged: 143 bytes, not 144\n"},
        {"tiny.se", "(none)", "[warn] soldier file tiny.se in SOLDIERS.LIB is damaged: 35 bytes, not 144\n"},
        {"PACKED.SE", "(none)", archiveLine},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(lastName(c::loadSe(k.name).get()), k.lastName);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.log);
    }
}

// A soldier file that is there but damaged is kept with what is wrong with
// it, as its last read found it, for the screens that tell the player; a
// missing one is not damaged, and a mended one is whole again.
TEST_F(SoldierFiles, ADamagedFileIsKeptWithWhatIsWrongUntilItReadsWhole) {
    fx::KrlibWriter lib;
    lib.addStored(fx::soldierFileName(0), 9, fx::seFile(fx::seRecord(0)));
    lib.add(fx::soldierFileName(1), std::vector<uint8_t>(100, 1));
    lib.add(fx::soldierFileName(2), fx::seFile(fx::seRecord(2)));
    lib.addStored(fx::soldierFileName(30), 9, fx::seFile(fx::seRecord(30)));
    useArchive(lib);
    testing::internal::CaptureStderr();
    const std::vector<std::string> firstPool = c::poolFileDamage(5);
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string unknownMethod = "MORV01.SE in SOLDIERS.LIB is damaged: unknown method 9";
    const std::string short100 = "MORV02.SE in SOLDIERS.LIB is damaged: 100 bytes, not 144";
    EXPECT_EQ(firstPool, (std::vector<std::string>{unknownMethod, short100}));
    // The archive tells what it cannot read; the short one is told here.
    EXPECT_EQ(log, "[error] SOLDIERS.LIB/MORV01.SE: unknown method 9\n[warn] soldier file " + short100 + "\n");
    const struct {
        int id;
        std::string damage;
    } cases[] = {{0, unknownMethod}, {1, short100}, {2, ""}, {3, ""}, {0x100, unknownMethod}, {30, ""}};
    for (const auto& k : cases) EXPECT_EQ(c::soldierFileDamage(k.id), k.damage) << k.id;
    testing::internal::CaptureStderr();
    EXPECT_EQ(c::poolFileDamage(24),
              (std::vector<std::string>{"MORV31.SE in SOLDIERS.LIB is damaged: unknown method 9"}));
    testing::internal::GetCapturedStderr();

    useArchive(soldierArchive());
    EXPECT_NE(c::loadMorvSe(0), nullptr);
    EXPECT_EQ(c::soldierFileDamage(0), "");
    EXPECT_EQ(c::soldierFileDamage(1), short100) << "not read again";
    EXPECT_TRUE(c::poolFileDamage(0).empty());
    EXPECT_EQ(c::soldierFileDamage(1), "");
}

TEST_F(SoldierFiles, ANoticeNamesTheFirstDamagedFileAndCountsTheRest) {
    EXPECT_EQ(c::soldierFileNotice({}), "");
    EXPECT_EQ(c::soldierFileNotice({"A is damaged"}), "A is damaged");
    EXPECT_EQ(c::soldierFileNotice({"A is damaged", "B is damaged", "C is damaged"}), "A is damaged (and 2 more)");
}

}  // namespace
}  // namespace campaigntest
