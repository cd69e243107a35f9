// The front end's copy of a mission's files, and the narrative and chatter
// texts: names, every field in its place, the size limits the original
// stopped at and damaged files, fixed-width text fields.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "campaign/config.h"
#include "campaign/game_state.h"
#include "campaign/mission_data.h"
#include "campaign/text_files.h"
#include "campaign_rig.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/text_files.h"
#include "platform/files/byte_reader.h"
#include "platform/files/krlib.h"

namespace campaigntest {
namespace {

using mt::game::MciObjective;
using mt::game::MtmTeam;
using mt::game::Vec3;

// A run of n copies of c; the 40-character runs fill a fixed-width text field to its end, so that
// field is left with no NUL.
std::string repeat(char c, size_t n) { return std::string(n, c); }

using MissionData = CampaignTest;

// Mission index i names campaign i / 20 + 1 and mission i % 20 + 1. For example 45 gives campaign
// 3 and mission 6, so "c3m06". Indices outside 0..79 give an empty name.
TEST_F(MissionData, BaseNames) {
    const std::pair<int, const char*> cases[] = {{0, "c1m01"},  {19, "c1m20"}, {20, "c2m01"}, {45, "c3m06"},
                                                 {79, "c4m20"}, {-1, ""},      {80, ""}};
    for (const auto& [i, want] : cases) EXPECT_EQ(c::missionBaseName(i), want) << i;

    // The stem comes from the mission-name table of the exe built from p, so each install replaces
    // it for the calls that follow.
    ExeParts p;
    p.missionNames.stem = "X";
    install(buildExe(p));
    // "X" is padded to "X0000". Position 1 then takes the campaign digit and positions 3 and 4
    // take the mission number: X,3,0,0,6.
    EXPECT_EQ(c::missionBaseName(45), "X3006") << "padded with '0' to five characters";
    p.missionNames.stem = "ABCDEFG";
    install(buildExe(p));
    // A stem longer than five keeps its length, and only positions 1, 3 and 4 are overwritten:
    // A,3,C,06,FG.
    EXPECT_EQ(c::missionBaseName(45), "A3C06FG");
}

// A mission whose every field tells where it stands.
fx::MciFixture recognisableMci() {
    // Every field gets a value no other field has, so a value read from the wrong offset shows up
    // in the comparison.
    fx::MciFixture m;
    m.startHour = 5;
    m.startMinute = 45;
    m.world = 12;
    m.insertionMethod = 2;
    m.extractionMethod = 8;
    m.insertionPoint = {100000, -200, 300000};
    m.extractionPoint = {-400000, 500, 600000};
    // Block bytes run 1..40 and 0xC0..0xE7, so a shift of even one byte inside either block breaks
    // the match.
    for (size_t k = 0; k < 40; ++k) m.blocks[0][k] = uint8_t(k + 1), m.blocks[1][k] = uint8_t(0xC0 + k);
    m.support1 = 1;
    m.support2 = 4;
    // The first objective's first text fills all 40 characters. Both other texts stay shorter, so
    // truncation and NUL handling are seen on the same record.
    m.objectives[0] = {3, {1, 2, 3}, -1, 17, repeat('A', 40), "Second text"};
    m.objectives[1] = {6, {-4, 5, -6}, 1, -1, "Snatch him", repeat('b', 40)};
    // The third objective's second text is set but, as the expected copy shows, the file never
    // carries it; the third block is the short form without a second text.
    m.objectives[2] = {2, {7, 8, 9}, 0, 3, repeat('C', 40), "not in the file"};
    // The count must match the two team records the test writes to the .MTM, or the loader reports
    // the team file as damaged.
    m.teamCount = 2;  // the two teams the file holds
    return m;
}

// Builds the decoded objective the loader should produce. Texts are copied into the fixed arrays
// without a terminator, so the rest of each array keeps what a default MciObjective holds.
MciObjective objective(int16_t kind, Vec3 pos, int16_t team, int16_t structure, const std::string& t1,
                       const std::string& t2) {
    MciObjective o;
    o.kind = kind;
    o.pos = pos;
    o.targetTeam = team;
    o.targetStructure = structure;
    std::copy(t1.begin(), t1.end(), o.text1.begin());
    std::copy(t2.begin(), t2.end(), o.text2.begin());
    return o;
}

// Each value is derived from n so that two teams never agree on a field. For example n = 1 gives
// side 1, pos {1001, 1002, -1003}, three members, soldiers 2..9 and order 0x2004.
fx::MtmTeamFixture recognisableTeam(int n) {
    fx::MtmTeamFixture t;
    t.side = int16_t(n % 4);
    t.pos = {1000 * n + 1, 1000 * n + 2, -1000 * n - 3};
    t.memberCount = int16_t(n + 2);
    for (size_t k = 0; k < 8; ++k) t.soldiers[k] = int16_t(n + int(k) + 1);
    t.formation = int16_t(n % 5);
    t.order = int16_t(0x2003 + n);
    t.delay = int16_t(n % 10);
    t.word38 = int16_t(-n - 1);
    t.heading = int16_t(10 * n + 5);
    for (size_t w = 0; w < 5; ++w) t.waypoints[w] = {int32_t(100 * n + w), int32_t(w), int32_t(-100 * n - int32_t(w))};
    return t;
}

// Copies the fixture field by field into the in-memory team, giving the exact value the loader
// must decode from the written bytes.
MtmTeam decoded(const fx::MtmTeamFixture& f) {
    MtmTeam t;
    t.side = f.side;
    t.pos = {f.pos.x, f.pos.y, f.pos.z};
    t.memberCount = f.memberCount;
    t.soldiers = f.soldiers;
    t.formation = f.formation;
    t.order = f.order;
    t.delay = f.delay;
    t.word38 = f.word38;
    t.heading = f.heading;
    for (size_t w = 0; w < 5; ++w) t.waypoints[w] = {f.waypoints[w].x, f.waypoints[w].y, f.waypoints[w].z};
    return t;
}

// Installs an archive holding the world files and, for each pointer given, the mission's control
// or team file. A null pointer leaves that entry out, which tests a missing file. Method 0 stores
// the file raw; any other method is written as given, so an unpackable or unknown entry can be
// tested. The mission index is set so that missionLoad reads this mission.
class MissionLoad : public CampaignTest {
   protected:
    // The mission's files as stored in the archive: raw, or as `method` says.
    void use(int mission, const std::vector<uint8_t>* mci, const std::vector<uint8_t>* mtm, uint8_t mciMethod = 0,
             uint8_t mtmMethod = 0) {
        fx::KrlibWriter lib;
        addWorldFiles(lib);
        if (mci) lib.addStored(fx::missionStem(mission) + ".MCI", mciMethod, *mci);
        if (mtm) lib.addStored(fx::missionStem(mission) + ".MTM", mtmMethod, *mtm);
        useArchive(lib);
        mt::game::g().missionIndex = uint32_t(mission);
    }
};

// Mission 45 is used so that a stem other than the first one is looked up.
TEST_F(MissionLoad, EveryFieldInItsPlace) {
    const auto mci = fx::mciFile(recognisableMci());
    const auto mtm = fx::mtmFile({recognisableTeam(1), recognisableTeam(2)});
    use(45, &mci, &mtm);
    ASSERT_TRUE(c::missionLoad());

    c::MissionInfo want;
    want.startHour = 5;
    want.startMinute = 45;
    // The file's world, insertion and extraction methods and two support bytes land in fields
    // named area, insertionKind, extractionKind, fireSupportKind and breakContactKind.
    want.area = 12;
    want.insertionKind = 2;
    want.extractionKind = 8;
    want.insertionPoint = {100000, -200, 300000};
    want.extractionPoint = {-400000, 500, 600000};
    for (size_t k = 0; k < 40; ++k) want.block1[k] = uint8_t(k + 1), want.block2[k] = uint8_t(0xC0 + k);
    want.fireSupportKind = 1;
    want.breakContactKind = 4;
    // Full text fields have no NUL; the third objective has no second text.
    want.objectives[0] = objective(3, {1, 2, 3}, -1, 17, repeat('A', 40), "Second text");
    want.objectives[1] = objective(6, {-4, 5, -6}, 1, -1, "Snatch him", repeat('b', 40));
    want.objectives[2] = objective(2, {7, 8, 9}, 0, 3, repeat('C', 40), "");
    want.teamCount = 2;
    EXPECT_TRUE(c::mci() == want);
    // The third objective's second text is all zero, not the text the fixture set.
    EXPECT_EQ(c::mci().objectives[2].text2, (std::array<char, 40>{}));

    ASSERT_EQ(c::mtm().size(), 2u);
    EXPECT_TRUE(c::mtm()[0] == decoded(recognisableTeam(1)));
    EXPECT_TRUE(c::mtm()[1] == decoded(recognisableTeam(2)));

    // Freeing drops only the team list; the control copy stays for screens that still show it.
    c::missionFreeMtm();
    EXPECT_TRUE(c::mtm().empty());
    EXPECT_TRUE(c::mci() == want) << "the control copy stays";
}

// The sizes the original stopped at with "Not enough memory.", and the
// entries that cannot be read: each names the file, its archive and what is
// wrong, in a fatal error where nothing leads back and to the caller that
// can go back, which gets the few words of a notice as well.
TEST_F(MissionLoad, MissingAndDamagedFilesAreNamedWithTheirFault) {
    const std::string mciName = fx::missionStem(3) + ".MCI";
    const std::string mtmName = fx::missionStem(3) + ".MTM";
    // A default control file resized to exactly `size` bytes; 374 is the only size accepted.
    auto mciOf = [](size_t size) {
        auto b = fx::mciFile({});
        b.resize(size, 0);
        return b;
    };
    std::vector<fx::MtmTeamFixture> fifteen;
    for (int n = 0; n < 15; ++n) fifteen.push_back(recognisableTeam(n));
    // Team records followed by `extra` bytes of 0xEE, which make a trailing part record. A record
    // is 102 bytes: 15 of them plus 101 bytes give 1631.
    auto mtmOf = [](const std::vector<fx::MtmTeamFixture>& teams, size_t extra) {
        return fx::mtmFile(teams, std::vector<uint8_t>(extra, 0xEE));
    };
    // A packed stream that stops three bytes short.
    auto brokenStream = [](const std::vector<uint8_t>& content) {
        auto packed = fx::packMethod1(content);
        packed.resize(packed.size() - 3);
        return packed;
    };
    // The installed archive's line for an entry it cannot read.
    auto archiveLine = [](const std::string& name) {
        std::vector<uint8_t> out;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mt::resources().read(name, out));
        const std::string line = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(line.starts_with("[error] SOLDIERS.LIB/" + name + ": ")) << line;
        return line;
    };
    // A whole .mci that names `teams` teams.
    auto naming = [](int teams) {
        fx::MciFixture m;
        m.teamCount = int16_t(teams);
        return fx::mciFile(m);
    };
    const std::vector<fx::MtmTeamFixture> three = {recognisableTeam(0), recognisableTeam(1), recognisableTeam(2)};
    const auto brokenMci = brokenStream(mciOf(374));
    const auto brokenMtm = brokenStream(mtmOf({recognisableTeam(0)}, 0));
    const std::string damagedMci = mciName + " in SOLDIERS.LIB is damaged";
    const std::string damagedMtm = mtmName + " in SOLDIERS.LIB is damaged";
    struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> mci, mtm;
        uint32_t index;
        std::string account;  // what is wrong; none when it loads
        std::string brief;
        size_t teams;
        uint8_t mciMethod = 0, mtmMethod = 0;  // 1: the archive says what is wrong in its own line
    };
    const Case cases[] = {
        {"374 and 0", mciOf(374), mtmOf({}, 0), 3, "", "", 0},
        {"a part record", mciOf(374), mtmOf({}, 101), 3, "", "", 0},
        {"one record", mciOf(374), mtmOf({recognisableTeam(0)}, 0), 3, "", "", 1},
        {"1631 bytes: 15 records and a part", mciOf(374), mtmOf(fifteen, 101), 3, "", "", 15},
        {"1632 bytes", mciOf(374), mtmOf(fifteen, 102), 3, damagedMtm + ": 1632 bytes, more than 1631",
         mtmName + " is damaged", 0},
        {"3 teams named, 3 there", naming(3), mtmOf(three, 0), 3, "", "", 3},
        {"3 teams named, 3 there and a part", naming(3), mtmOf(three, 50), 3, "", "", 3},
        {"-1 teams named, none there", naming(-1), mtmOf({}, 0), 3, damagedMci + ": team count -1 is no number of teams",
         mciName + " is damaged", 0},
        {"3 teams named, cut to 50 bytes", naming(3), mtmOf({}, 50), 3,
         damagedMtm + ": 50 bytes hold 0 teams, " + mciName + " names 3", mtmName + " is damaged", 0},
        {"3 teams named, cut inside the third", naming(3), mtmOf({three[0], three[1]}, 60), 3,
         damagedMtm + ": 264 bytes hold 2 teams, " + mciName + " names 3", mtmName + " is damaged", 0},
        {"2 teams named, 1 there", naming(2), mtmOf({three[0]}, 0), 3,
         damagedMtm + ": 102 bytes hold 1 team, " + mciName + " names 2", mtmName + " is damaged", 0},
        {"16 teams named, 15 there", naming(16), mtmOf(fifteen, 101), 3,
         damagedMtm + ": 1631 bytes hold 15 teams, " + mciName + " names 16", mtmName + " is damaged", 0},
        {".mci of 373", mciOf(373), mtmOf({}, 0), 3, damagedMci + ": 373 bytes, not 374", mciName + " is damaged", 0},
        {".mci of 474", mciOf(474), mtmOf({}, 0), 3, damagedMci + ": 474 bytes, not 374", mciName + " is damaged", 0},
        {".mci that does not unpack", brokenMci, mtmOf({}, 0), 3, damagedMci, mciName + " is damaged", 0, 1},
        {".mtm that does not unpack", mciOf(374), brokenMtm, 3, damagedMtm, mtmName + " is damaged", 0, 0, 1},
        {"no .mci", std::nullopt, mtmOf({}, 0), 3, mciName + " missing", mciName + " is missing", 0},
        {"no .mtm", mciOf(374), std::nullopt, 3, mtmName + " missing", mtmName + " is missing", 0},
        {"index 80", mciOf(374), mtmOf({}, 0), 80, "index 80 has no mission files", "it has no files", 0},
        {"index far out", mciOf(374), mtmOf({}, 0), 0xFFFFFFFF, "index 4294967295 has no mission files",
         "it has no files", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        use(3, k.mci ? &*k.mci : nullptr, k.mtm ? &*k.mtm : nullptr, k.mciMethod, k.mtmMethod);
        mt::game::g().missionIndex = k.index;
        const std::string archiveLog = k.mciMethod   ? archiveLine(mciName)
                                       : k.mtmMethod ? archiveLine(mtmName)
                                                     : std::string();
        // Both copies are pre-filled with values no load would produce (4 teams, count 77), so
        // that a failed load can be seen to leave them unchanged.
        c::mtm().assign(4, MtmTeam{});
        c::mci().teamCount = 77;
        testing::internal::CaptureStderr();
        // Without a fault argument a failure ends in a fatal error; fatalOf gives back its
        // message, or "" when the load succeeds.
        const std::string fatal = fatalOf([] { EXPECT_TRUE(c::missionLoad()); });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), archiveLog) << "the fatal error is the loader's one line";
        if (k.account.empty()) {
            EXPECT_EQ(fatal, "");
            EXPECT_EQ(c::mtm().size(), k.teams);
            continue;
        }
        EXPECT_EQ(fatal, "mission: " + k.account);
        EXPECT_EQ(c::mtm().size(), 4u) << "no team decoded";

        // Where the flow can go back: the same account and a notice's words
        // for the flow to tell, both copies as they were.
        c::MissionFault fault;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c::missionLoad(fault));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), archiveLog);
        EXPECT_EQ(fault.account, k.account);
        EXPECT_EQ(fault.brief, k.brief);
        EXPECT_EQ(c::mtm().size(), 4u);
        EXPECT_EQ(c::mci().teamCount, 77);
    }
}

// A value the game does not have in either file, or a world it cannot
// load, is told as a damaged file is: the file, its archive and the fault,
// and the few words of a notice; neither copy changes.
TEST_F(MissionLoad, ValuesTheGameDoesNotHaveAreToldAsDamaged) {
    const std::string mciName = fx::missionStem(3) + ".MCI";
    const std::string mtmName = fx::missionStem(3) + ".MTM";
    const std::string mciDamaged = mciName + " in SOLDIERS.LIB is damaged";
    const std::string world5 = mciName + " in SOLDIERS.LIB names world 5, whose file W05.w";
    // 0x7FFFFF00 is 2147483392, the x the account prints. The z of -3 is recognisableTeam(0)'s
    // own.
    constexpr int32_t kFar = 0x7FFFFF00;
    struct Case {
        const char* name;
        int16_t world;
        int16_t startHour;
        int32_t teamX;
        // nullopt leaves W05.w out of the archive; 9 is a method the archive cannot read.
        std::optional<uint8_t> worldMethod;  // world 5's file: none, or stored by this method
        std::string account;                 // "" when it loads
        std::string brief;
        std::function<void(fx::MciFixture&)> change{};
        std::function<void(std::vector<fx::WorldRec>&)> worldChange{};  // of world 5's objects
        // Written to difficulty().values[5] before each load, because thinning the teams changes
        // how many objects the mission adds.
        int16_t fullTeams = 1;  // the campaign's difficulty option 5: the second soldier of each team spared
    };
    const std::string world5Damaged = world5 + " in SOLDIERS.LIB is damaged: ";
    // Objects take 24 bytes each in the block: 818 × 24 = 19632 and 817 × 24 = 19608. With 19597
    // bytes at most 816 fit, so beside 294 others at most 522 world objects fit.
    const std::string block = ", more than the game's object block holds beside the mission's 294 others: the ";
    const auto outByBoat = [](fx::MciFixture& m) { m.extractionMethod = 4; };
    const Case cases[] = {
        {"as given", 5, 5, 0, 0, "", ""},
        {"world 257", 257, 5, 0, 0, mciDamaged + ": world 257 names no world", mciName + " is damaged"},
        {"world 5 without its file", 5, 5, 0, std::nullopt, world5 + " is missing", "W05.w is missing"},
        {"world 5's file of an unknown method", 5, 5, 0, 9, world5 + " in SOLDIERS.LIB is damaged", "W05.w is damaged"},
        {"hour 300", 5, 300, 0, 0, mciDamaged + ": start hour 300 is no hour of the day", mciName + " is damaged"},
        {"a team far out", 5, 5, kFar, 0,
         mtmName + " in SOLDIERS.LIB is damaged: team 0's position (x 2147483392, z -3) lies on no map",
         mtmName + " is damaged"},
        {"objective 1 of kind 8", 5, 5, 0, 0, mciDamaged + ": objective 1's kind 8 is no kind of objective",
         mciName + " is damaged", [](fx::MciFixture& m) { m.objectives[0].kind = 8; }},
        // The world file may have lost it, cut on a record's end.
        {"a structure to demolish past world 5's objects", 5, 5, 0, 0,
         world5Damaged + "360 bytes hold 20 objects, 0..19; objective 1's target structure is object 20",
         "W05.w is damaged", [](fx::MciFixture& m) { m.objectives[0].targetStructure = 20; }},
        {"a team to snatch past those spawned", 5, 5, 0, 0,
         mciDamaged + ": objective 2's target team 2 is no team the mission spawns: it spawns 2 teams, 0..1",
         mciName + " is damaged", [](fx::MciFixture& m) { m.objectives[1].targetTeam = 2; }},
        {"break-contact kind 3", 5, 5, 0, 0, mciDamaged + ": support craft 2's type 3 is no craft",
         mciName + " is damaged", [](fx::MciFixture& m) { m.support2 = 3; }},
        {"team count -2", 5, 5, 0, 0, mciDamaged + ": team count -2 is no number of teams", mciName + " is damaged",
         [](fx::MciFixture& m) { m.teamCount = -2; }},
        {"an object of a model past the table", 5, 5, 0, 0,
         world5Damaged + "object 2's model 1 is past the model table's 1", "W05.w is damaged", {},
         [](std::vector<fx::WorldRec>& r) { r[2].model = 1; }},
        {"an object far out", 5, 5, 0, 0, world5Damaged + "object 19 (x 1000, z 16777216) lies on no map",
         "W05.w is damaged", {}, [](std::vector<fx::WorldRec>& r) { r[19].x = 1000, r[19].z = 1 << 24; }},
        // Out by boat: the emergency helicopters too. With the spares and
        // the effect pools the mission adds 294 objects; the game reads
        // 524 of the world's, and the block holds 816.
        {"a world of 600 objects", 5, 5, 0, 0,
         world5 + " in SOLDIERS.LIB holds 600 objects, of which the game reads 524" + block +
             "818 take 19632 bytes of its 19597",
         "W05.w is too large", outByBoat,
         [](std::vector<fx::WorldRec>& r) { r.resize(600, r[0]); }},
        {"one object more than the block holds beside them", 5, 5, 0, 0,
         world5 + " in SOLDIERS.LIB holds 523 objects" + block + "817 take 19608 bytes of its 19597",
         "W05.w is too large", outByBoat,
         [](std::vector<fx::WorldRec>& r) { r.resize(523, r[0]); }},
        // The campaign's difficulty thins the second team by one more.
        {"room for as many at the difficulty that thins the teams", 5, 5, 0, 0, "", "", outByBoat,
         [](std::vector<fx::WorldRec>& r) { r.resize(523, r[0]); }, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fx::MciFixture control = recognisableMci();
        control.world = k.world;
        control.startHour = k.startHour;
        if (k.change) k.change(control);
        std::vector<fx::MtmTeamFixture> teams = {recognisableTeam(0), recognisableTeam(1)};
        if (k.teamX) teams[0].pos.x = k.teamX;
        std::vector<fx::WorldRec> objects = worldRecords();
        if (k.worldChange) k.worldChange(objects);
        // Set per case because the last case alone uses 0 and the value would otherwise carry over
        // into later cases.
        mt::game::difficulty().values[5] = k.fullTeams;
        fx::KrlibWriter lib;
        addWorldFiles(lib, 5);
        if (k.worldMethod) lib.addStored("W05.w", *k.worldMethod, worldFileBytes(objects));
        lib.add(mciName, fx::mciFile(control));
        lib.add(mtmName, fx::mtmFile(teams));
        useArchive(lib);
        mt::game::g().missionIndex = 3;
        c::mtm().assign(4, MtmTeam{});
        c::mci().teamCount = 77;

        testing::internal::CaptureStderr();
        const std::string fatal = fatalOf([] { EXPECT_TRUE(c::missionLoad()); });
        const std::string log = testing::internal::GetCapturedStderr();
        if (k.account.empty()) {
            EXPECT_EQ(fatal, "");
            EXPECT_EQ(c::mtm().size(), 2u);
            EXPECT_EQ(c::mci().area, 5);
            continue;
        }
        EXPECT_EQ(fatal, "mission: " + k.account);
        // When W05.w is missing or readable the archive prints nothing, and the loader's account
        // goes only to the fatal error.
        EXPECT_EQ(log.empty(), k.worldMethod != 9) << "only an entry its archive cannot read is told by the archive";
        c::MissionFault fault;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c::missionLoad(fault));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(fault.account, k.account);
        EXPECT_EQ(fault.brief, k.brief);
        EXPECT_EQ(c::mtm().size(), 4u);
        EXPECT_EQ(c::mci().teamCount, 77);
    }
}

// Objective blocks come in two lengths: the full 98 bytes with both texts, or 58 without the
// second text. The third objective of a written file starts at offset 314 and is the short form.
TEST_F(MissionData, ObjectiveBlocksOfEitherLength) {
    fx::MciFixture m;
    m.objectives[2] = {6, {1, 2, 3}, 4, 5, "Third", ""};
    const auto file = fx::mciFile(m);
    const std::span<const uint8_t> third(file.data() + 314, 58);
    MciObjective o;
    // Pre-filled with 'x' so the short read is seen clearing the second text rather than leaving
    // it.
    o.text2.fill('x');
    c::mciObjective(third, o, false);
    EXPECT_TRUE(o == objective(6, {1, 2, 3}, 4, 5, "Third", ""));
    // Asking for the full form on 58 bytes throws, and so does the short form on 57; neither throw
    // may change o.
    EXPECT_THROW(c::mciObjective(third, o, true), mt::ReadError) << "a full block is 98 bytes";
    EXPECT_THROW(c::mciObjective(third.first(57), o, false), mt::ReadError);
    EXPECT_TRUE(o == objective(6, {1, 2, 3}, 4, 5, "Third", "")) << "unchanged by a failed read";
}

// loadMorvChatter(n) reads MORV(n+1).C, the same numbering as the soldier files (id 0 is MORV01).
TEST_F(MissionData, ChatterLines) {
    fx::KrlibWriter lib = soldierArchive();
    // The 80-character line fills its field without a NUL. The trailing 83 bytes form a part line
    // that the reader drops.
    lib.add("MORV04.C", fx::chatterFile({{"Short line", 0x01020304}, {repeat('z', 80), 0xFFFFFFFF}}, 83));
    lib.add("MORV05.C", fx::chatterFile({}, 0));
    useArchive(lib);

    // The vector starts with three entries to show that the call replaces its contents instead of
    // appending.
    std::vector<mt::game::MorvChatterLine> out(3);
    ASSERT_TRUE(c::loadMorvChatter(3, out));
    ASSERT_EQ(out.size(), 2u) << "the part line at the end is dropped";
    EXPECT_EQ(out[0].line(), "Short line");
    EXPECT_EQ(out[0].word, 0x01020304u);
    EXPECT_EQ(out[1].line(), repeat('z', 80)) << "a full line has no NUL";
    EXPECT_EQ(out[1].word, 0xFFFFFFFFu);

    EXPECT_TRUE(c::loadMorvChatter(4, out));
    EXPECT_TRUE(out.empty());
    out.resize(2);
    // Index 6 names MORV07.C, which this archive does not hold: the call returns false and the
    // output is cleared.
    EXPECT_FALSE(c::loadMorvChatter(6, out));
    EXPECT_TRUE(out.empty());
}

// Text files are read in records of `width` bytes. Each record gives one line that ends at the
// record's end or at its first NUL, and a last short record still gives a line.
TEST_F(MissionData, TextLines) {
    std::vector<uint8_t> hundred(100, 'a');
    hundred[85] = 0;  // the second line ends there
    hundred[99] = 'b';
    fx::KrlibWriter lib;
    lib.add("PLAIN.T", std::vector<uint8_t>(100, 'p'));
    // The NUL at byte 85 ends the line in whichever record holds it. With width 80 that is bytes
    // 80..84, and no record begins after it. With width 30 it is bytes 60..84 (25 'a'), and bytes
    // 90..99 follow as 9 'a' and 'b'.
    lib.add("STORY.T", hundred);
    lib.add("EMPTY.T", std::vector<uint8_t>{});
    lib.addStored("BROKEN.T", 9, std::vector<uint8_t>(10, 'q'));
    lib.add(fx::missionStem(45) + ".T", fx::textLinesFile({"Line one", "", repeat('x', 80)}, 80));
    useArchive(lib);

    // Starts non-empty so each successful or failed call is seen to replace the whole vector.
    std::vector<std::string> out{"old"};
    ASSERT_TRUE(c::loadTextLines("PLAIN", out, 80));
    EXPECT_EQ(out, (std::vector<std::string>{repeat('p', 80), repeat('p', 20)}));
    ASSERT_TRUE(c::loadTextLines("STORY", out, 80));
    EXPECT_EQ(out, (std::vector<std::string>{repeat('a', 80), repeat('a', 5)}));
    ASSERT_TRUE(c::loadTextLines("STORY", out, 30));
    EXPECT_EQ(out, (std::vector<std::string>{repeat('a', 30), repeat('a', 30), repeat('a', 25), repeat('a', 9) + "b"}));
    ASSERT_TRUE(c::loadTextLines("EMPTY", out, 80));
    EXPECT_TRUE(out.empty());
    // A width of zero or below reads nothing: the call returns false and clears the output.
    for (int width : {0, -3}) {
        out = {"old"};
        EXPECT_FALSE(c::loadTextLines("STORY", out, width)) << width;
        EXPECT_TRUE(out.empty());
    }
    // A missing text is told by its name; one the archive cannot read, by the archive alone.
    out = {"old"};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c::loadTextLines("NOTHERE", out, 80));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warn] text NOTHERE.T missing\n");
    EXPECT_TRUE(out.empty());
    out = {"old"};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c::loadTextLines("BROKEN", out, 80));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] SOLDIERS.LIB/BROKEN.T: unknown method 9\n");
    EXPECT_TRUE(out.empty());

    // The mission's text is looked up by its base name, c3m06.T for mission 45.
    ASSERT_TRUE(c::loadMissionText(45, out));
    EXPECT_EQ(out, (std::vector<std::string>{"Line one", "", repeat('x', 80)}));
    out = {"old"};
    EXPECT_FALSE(c::loadMissionText(80, out));
    EXPECT_TRUE(out.empty());
    testing::internal::CaptureStderr();
    // Mission 44's name, c3m05, has no .T file here, so only the text loader's missing-file
    // warning is printed.
    EXPECT_FALSE(c::loadMissionText(44, out)) << "a mission without text";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warn] text c3m05.T missing\n");
}

}  // namespace
}  // namespace campaigntest
