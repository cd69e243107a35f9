// Reading a mission's two files: the size rules of each, the error lines,
// what the mission state keeps, and the map points they give.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/krlib_writer.h"
#include "fixtures/mission_units.h"
#include "fixtures/mission_world.h"
#include "fixtures/render_world.h"
#include "mission/world/build.h"
#include "mission/world/mission_file_decode.h"
#include "mission_build_support.h"
#include "platform/files/krlib.h"

namespace m = mt::game::mission;

namespace {

// Uses MissionBuildTest as it stands: each test installs the world and writes the control file and
// the team file itself.
class MissionLoad : public test::MissionBuildTest {};

struct LoadCase {
    const char* name;
    int mciExtra;  // bytes added to (negative: cut from) the 374
    // Whole team records written to the .mtm. Each is 102 bytes, as the cases show: 15 of them
    // plus 101 more make 1631.
    int mtmRecords;
    // Filler bytes after the records, which form part of a record when there are fewer than 102.
    int mtmTrailing;
    bool ok;
    // Teams kept in mtmTeams; 0 whenever the load fails.
    size_t teams;
    // The exact text expected on stderr, empty when nothing is logged.
    const char* error;
    // The team count in the control file. With 3 named, a team file holding fewer whole records is
    // refused as damaged.
    int16_t named = 0;  // the teams the .mci names
};

TEST_F(MissionLoad, SizesOfBothFiles) {
    ASSERT_TRUE(w->install());
    // The .mci must be exactly 374 bytes, and the .mtm must stay under 16 records, that is below
    // 1632 bytes. A trailing part record is not counted: 2 records and 50 bytes give 2 teams. Two
    // records and 60 bytes are 264 bytes holding 2 teams, which is refused when 3 are named.
    const LoadCase cases[] = {
        {"mci 374, mtm 0", 0, 0, 0, true, 0, ""},
        {"mci 373", -1, 1, 0, false, 0, "[error] mission: c3m06.mci missing or wrong size\n"},
        {"mci 375", 1, 1, 0, false, 0, "[error] mission: c3m06.mci missing or wrong size\n"},
        {"mtm 1631: 15 records and a part", 0, 15, 101, true, 15, ""},
        {"mtm 1632", 0, 16, 0, false, 0, "[error] mission: c3m06.mtm missing or too large\n"},
        {"mtm of a part record", 0, 2, 50, true, 2, ""},
        {"3 teams named, 3 there", 0, 3, 0, true, 3, "", 3},
        {"3 teams named, cut to 50 bytes", 0, 0, 50, false, 0,
         "[error] mission: c3m06.MTM in MISSION.LIB is damaged: 50 bytes hold 0 teams, c3m06.MCI names 3\n", 3},
        {"3 teams named, cut inside the third", 0, 2, 60, false, 0,
         "[error] mission: c3m06.MTM in MISSION.LIB is damaged: 264 bytes hold 2 teams, c3m06.MCI names 3\n", 3},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        fx::MciFixture mci = mission();
        mci.world = 2;
        mci.teamCount = c.named;
        auto bytes = fx::mciFile(mci);
        // Pads with 0xAB, or cuts, to 374 plus mciExtra bytes, so only the size differs from a
        // valid control file.
        bytes.resize(size_t(374 + c.mciExtra), 0xAB);
        std::vector<fx::MtmTeamFixture> teams(size_t(c.mtmRecords), fx::MtmTeamFixture{.side = 2});
        // Clears what the previous case left, so the state after a failed load shows only what
        // that load kept.
        m::resetMission();
        // Every record is of side 2 and every filler byte is 0x11.
        putFiles(bytes, fx::mtmFile(teams, std::vector<uint8_t>(size_t(c.mtmTrailing), 0x11)));
        testing::internal::CaptureStderr();
        EXPECT_EQ(m::msnLoad(kMission), c.ok);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
        EXPECT_EQ(s().missionNumber, kMission);
        EXPECT_EQ(s().mtmTeams.size(), c.teams);
        EXPECT_EQ(s().worldNumber, c.ok ? 2 : 0) << "nothing but the number is kept on failure";
    }
}

TEST_F(MissionLoad, MissingFilesAndNumbersBeyondTheMissions) {
    ASSERT_TRUE(w->install());
    // Neither file exists. Numbers beyond the missions, and below them, still give a file name,
    // and the load fails on the missing .mci.
    putFiles(std::nullopt, std::nullopt);
    const struct {
        int mission;
        const char* error;
    } cases[] = {
        {44, "[error] mission: c3m05.mci missing or wrong size\n"},
        {-1, "[error] mission: c1m00.mci missing or wrong size\n"},
        {80, "[error] mission: c5m01.mci missing or wrong size\n"},
    };
    // 44 and 80 give c3m05 and c5m01, and -1 gives c1m00. Each is still stored as the mission
    // number.
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(m::msnLoad(c.mission)) << c.mission;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
        EXPECT_EQ(s().missionNumber, c.mission);
    }

    // With the .mci present and no .mtm, the team file is the one reported.
    putFiles(fx::mciFile(mission()), std::nullopt);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m::msnLoad(kMission));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] mission: c3m06.mtm missing or too large\n");
}

// A value the game does not have in either file refuses the mission with
// the file, its archive and the fault; the same value where the game does
// not use it, and the edges of what it has, load.
TEST_F(MissionLoad, ValuesTheGameDoesNotHaveAreRefused) {
    // The world of twelve obstacles, its models the last of the table.
    const std::vector<fx::WorldRec> obstacles = fx::obstacleRecords(*w, kRow, kRow);
    ASSERT_TRUE(w->install());
    // The models begin at kFirstTestEntry and each obstacle adds one. So the last obstacle uses
    // models - 1, and models itself is past the table.
    const int models = fx::kFirstTestEntry + int(obstacles.size());
    ASSERT_EQ(obstacles.back().model, models - 1);
    constexpr int32_t kFar = 0x7FFFFF00;  // 2147483392
    // The largest coordinate accepted on the x and z axes, in world units. Its negative is
    // accepted too, while -(1 << 24) is refused.
    constexpr int32_t kEdge = (1 << 24) - 1;
    constexpr int32_t kEdgeDu = (1 << 16) - 1;  // the same edge in the world file's distance units
    using Change = std::function<void(fx::MciFixture&, std::vector<fx::MtmTeamFixture>&)>;
    using WorldChange = std::function<void(std::vector<fx::WorldRec>&)>;
    // Prefixes of the three kinds of refusal: a fault in the control file, in the team file, or in
    // the world file the control file names.
    const std::string mci = "[error] mission: c3m06.MCI in MISSION.LIB is damaged: ";
    const std::string mtm = "[error] mission: c3m06.MTM in MISSION.LIB is damaged: ";
    const std::string world = "[error] mission: c3m06.MCI in MISSION.LIB names world 1, whose file " +
                              fx::worldFileName(fx::kMissionWorldNames[1]) + " in MISSION.LIB is damaged: ";
    // Makes objective 1 a demolition, kind 3, of the given structure, so that index is checked
    // against the world's objects.
    const auto demolish = [](int16_t structure) {
        return [=](fx::MciFixture& m, auto&) { m.objectives[0].kind = 3, m.objectives[0].targetStructure = structure; };
    };
    // Sets the spawned team count and makes objective 2 a capture, kind 2, of the given team, so
    // that index is checked against the count.
    const auto capture = [](int16_t team, int16_t teams) {
        return [=](fx::MciFixture& m, auto&) {
            m.teamCount = teams, m.objectives[1].kind = 2, m.objectives[1].targetTeam = team;
        };
    };
    // Objects are 18-byte records, so 12 objects are 216 bytes. Object 523 is the last index a
    // world file can give; 524 and beyond are refused against the control file instead. The
    // accepted craft values here are 1, 2, 4 and 8.
    const struct {
        const char* name;
        Change change;
        std::string error;        // "" when the mission loads
        WorldChange worldChange{};  // of the obstacle world's records
    } cases[] = {
        {"as given", [](auto&, auto&) {}, ""},
        {"world 257", [](auto& m, auto&) { m.world = 257; }, mci + "world 257 names no world\n"},
        {"world -1", [](auto& m, auto&) { m.world = -1; }, mci + "world -1 names no world\n"},
        {"world 4, whose name is empty", [](auto& m, auto&) { m.world = 4; }, mci + "world 4 names no world\n"},
        {"23:59", [](auto& m, auto&) { m.startHour = 23, m.startMinute = 59; }, ""},
        {"0:00", [](auto& m, auto&) { m.startHour = 0, m.startMinute = 0; }, ""},
        {"hour 24", [](auto& m, auto&) { m.startHour = 24; }, mci + "start hour 24 is no hour of the day\n"},
        {"hour 300", [](auto& m, auto&) { m.startHour = 300; }, mci + "start hour 300 is no hour of the day\n"},
        {"hour -1, minute 200", [](auto& m, auto&) { m.startHour = -1, m.startMinute = 200; },
         mci + "start hour -1 is no hour of the day\n"},
        {"minute 60", [](auto& m, auto&) { m.startMinute = 60; }, mci + "start minute 60 is no minute of the hour\n"},
        {"minute -1", [](auto& m, auto&) { m.startMinute = -1; }, mci + "start minute -1 is no minute of the hour\n"},
        {"insertion at the map's far edges",
         [=](auto& m, auto&) {
             // The edge loads whether positive or negative, on x and on z alike.
             m.insertionPoint = {kEdge, 0, -kEdge};
         },
         ""},
        {"insertion point far out", [=](auto& m, auto&) { m.insertionPoint.x = kFar; },
         mci + "the insertion point (x 2147483392, z 768000) lies on no map\n"},
        {"extraction point a map's span below the origin", [](auto& m, auto&) { m.extractionPoint.z = -(1 << 24); },
         mci + "the extraction point (x 1024000, z -16777216) lies on no map\n"},
        {"extraction point far out",
         [=](auto& m, auto&) {
             // The message gives x and z as stored. The next case shows that a far y alone still
             // loads.
             m.extractionPoint = {kFar, 0, kFar};
         },
         mci + "the extraction point (x 2147483392, z 2147483392) lies on no map\n"},
        {"its height is no place on the map", [=](auto& m, auto&) { m.extractionPoint.y = kFar; }, ""},
        {"objective 1 of no kind far out", [=](auto& m, auto&) { m.objectives[0].pos.z = kFar; },
         mci + "objective 1's position (x 1536000, z 2147483392) lies on no map\n"},
        {"objective 3 of kind 7 far out",
         [=](auto& m, auto&) {
             // Kind 7 far out is refused for its position. In the case after this one, kind -1 far
             // out is also reported for its position rather than its kind, so positions are
             // checked first.
             m.objectives[2].kind = 7, m.objectives[2].pos = {5, 0, -kFar};
         },
         mci + "objective 3's position (x 5, z -2147483392) lies on no map\n"},
        {"objective 2 of kind -1 far out",
         [=](auto& m, auto&) { m.objectives[1].kind = -1, m.objectives[1].pos.x = kFar; },
         mci + "objective 2's position (x 2147483392, z 1536000) lies on no map\n"},
        {"objective 3 of no kind far out",
         [=](auto& m, auto&) {
             // The fixture's objective 3 has no kind, and then even kFar on every axis loads,
             // whereas objective 1 with no kind is still checked.
             m.objectives[2].pos = {kFar, kFar, kFar};
         },
         ""},
        {"a team far out", [=](auto& m, auto& t) { m.teamCount = 2, t[1].pos.x = kFar; },
         mtm + "team 1's position (x 2147483392, z 0) lies on no map\n"},
        {"a team far out that is not spawned", [=](auto& m, auto& t) { m.teamCount = 1, t[1].pos.x = kFar; }, ""},
        {"a patrol's waypoint far out",
         [=](auto& m, auto& t) {
             // Order 0x2001 makes the team a patrol whose waypoints are checked. Waypoints count
             // from 1 in the message, so index 3 is waypoint 4, while teams count from 0.
             m.teamCount = 1, t[0].order = 0x2001, t[0].waypoints[3] = {5, 0, kFar};
         },
         mtm + "team 0's waypoint 4 (x 5, z 2147483392) lies on no map\n"},
        {"a waiting team's waypoint far out",
         [=](auto& m, auto& t) {
             // Order 3, a waiting team, leaves its waypoints unchecked.
             m.teamCount = 1, t[0].order = 3, t[0].waypoints[3] = {5, 0, kFar};
         },
         ""},
        {"objective 1 of kind 8", [](auto& m, auto&) { m.objectives[0].kind = 8; },
         mci + "objective 1's kind 8 is no kind of objective\n"},
        {"objective 3 of kind -1 on the map", [](auto& m, auto&) { m.objectives[2].kind = -1; },
         mci + "objective 3's kind -1 is no kind of objective\n"},
        {"objective 2 of kind 7 naming no structure",
         [](auto& m, auto&) { m.objectives[1].kind = 7, m.objectives[1].targetStructure = -1; }, ""},
        {"a structure to demolish, the last object", demolish(11), ""},
        // The world file may have lost them, cut on a record's end.
        {"a structure to demolish in a world of one object", demolish(1),
         world + "18 bytes hold one object, object 0; objective 1's target structure is object 1\n",
         [](auto& r) { r.resize(1); }},
        {"a structure to demolish in a world of no object", demolish(0),
         world + "0 bytes hold no object; objective 1's target structure is object 0\n", [](auto& r) { r.clear(); }},
        {"a structure to demolish past the objects", demolish(12),
         world + "216 bytes hold 12 objects, 0..11; objective 1's target structure is object 12\n"},
        {"a structure to demolish, the last a world file can give", demolish(523),
         world + "216 bytes hold 12 objects, 0..11; objective 1's target structure is object 523\n"},
        // No world file gives the game so many.
        {"a structure to demolish, the first no world file can give", demolish(524),
         mci + "objective 1's target structure 524 is no object of world 1, which has 12 objects, 0..11\n"},
        {"a structure to demolish, 32767", demolish(32767),
         mci + "objective 1's target structure 32767 is no object of world 1, which has 12 objects, 0..11\n"},
        {"a structure to demolish, -2", demolish(-2),
         mci + "objective 1's target structure -2 is no object of world 1, which has 12 objects, 0..11\n"},
        {"a structure to reach, -32768",
         [](auto& m, auto&) { m.objectives[2].kind = 1, m.objectives[2].targetStructure = -32768; },
         mci + "objective 3's target structure -32768 is no object of world 1, which has 12 objects, 0..11\n"},
        {"a capture's structure is not read",
         [](auto& m, auto&) { m.objectives[0].kind = 2, m.objectives[0].targetStructure = 300; }, ""},
        {"a team to capture, the last spawned", capture(1, 2), ""},
        {"a team to capture past those spawned", capture(2, 2),
         mci + "objective 2's target team 2 is no team the mission spawns: it spawns 2 teams, 0..1\n"},
        {"a team to capture that is not spawned", capture(1, 1),
         mci + "objective 2's target team 1 is no team the mission spawns: it spawns one team, team 0\n"},
        {"a team to snatch, -3",
         [](auto& m, auto&) { m.objectives[0].kind = 6, m.objectives[0].targetTeam = -3; },
         mci + "objective 1's target team -3 is no team the mission spawns: it spawns no team\n"},
        {"a demolition's team is not read",
         [](auto& m, auto&) { m.objectives[0].kind = 3, m.objectives[0].targetTeam = 9; }, ""},
        {"team count -1", [](auto& m, auto&) { m.teamCount = -1; }, mci + "team count -1 is no number of teams\n"},
        {"every craft of the game",
         [](auto& m, auto&) { m.insertionMethod = 1, m.extractionMethod = 4, m.support1 = 2, m.support2 = 8; }, ""},
        {"insertion method 3", [](auto& m, auto&) { m.insertionMethod = 3; },
         mci + "insertion method 3 is no craft\n"},
        {"insertion method 0", [](auto& m, auto&) { m.insertionMethod = 0; },
         mci + "insertion method 0 is no craft\n"},
        {"extraction method 16", [](auto& m, auto&) { m.extractionMethod = 16; },
         mci + "extraction method 16 is no craft\n"},
        {"support craft 1 of type 5", [](auto& m, auto&) { m.support1 = 5; },
         mci + "support craft 1's type 5 is no craft\n"},
        {"support craft 2 of type -1", [](auto& m, auto&) { m.support2 = -1; },
         mci + "support craft 2's type -1 is no craft\n"},
        {"an object of the last model, at the map's far edges", [](auto&, auto&) {}, "",
         [=](auto& r) { r[4].model = uint8_t(models - 1), r[4].x = kEdgeDu, r[4].z = -kEdgeDu; }},
        {"an object of a model past the table", [](auto&, auto&) {},
         world + "object 4's model " + std::to_string(models) + " is past the model table's " +
             std::to_string(models) + "\n",
         [=](auto& r) { r[4].model = uint8_t(models); }},
        {"an object a map's span from the origin", [](auto&, auto&) {},
         world + "object 11 (x 65536, z 1000) lies on no map\n", [](auto& r) { r[11].x = 1 << 16; }},
        {"an object far out", [](auto&, auto&) {}, world + "object 0 (x 1000, z -8388608) lies on no map\n",
         [](auto& r) { r[0].z = -(1 << 23); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fx::MciFixture control = mission();
        // Two stored teams let the team-count cases either spawn the second team or leave it
        // unspawned.
        std::vector<fx::MtmTeamFixture> teams(2, fx::MtmTeamFixture{.side = 2});
        // Each change works on fresh copies, and world changes work on a copy of the twelve
        // obstacle records, so no case leaks into the next.
        c.change(control, teams);
        std::vector<fx::WorldRec> records = obstacles;
        if (c.worldChange) c.worldChange(records);
        w->setWorld(0, records);
        m::resetMission();
        putFiles(fx::mciFile(control), fx::mtmFile(teams));
        testing::internal::CaptureStderr();
        EXPECT_EQ(m::msnLoad(kMission), c.error.empty());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error);
        // The start hour is kept only when the load succeeds, and then it is the control file's;
        // otherwise it is 0.
        EXPECT_EQ(s().startHour, c.error.empty() ? control.startHour : 0) << "nothing but the number is kept";
        EXPECT_EQ(s().mtmTeams.size(), c.error.empty() ? 2u : 0u);
    }
}

// The world the control file names must be there to read, whole, and fit
// the game's object block. One cut inside a record plays with the records
// before the cut, as the original's did; the mission is refused, naming the
// control file, when an objective names an object the cut left out, or one
// a cut on a record's end left out. A world the block cannot hold beside
// the mission's objects is refused, not left to end the program with "Not
// enough memory.".
TEST_F(MissionLoad, AWorldFileThatCannotBeReadRefusesTheMission) {
    ASSERT_TRUE(w->install());
    const std::string world = fx::worldFileName(fx::kMissionWorldNames[1]);
    const std::string account = "[error] mission: c3m06.MCI in MISSION.LIB names world 1, whose file HILL.w ";
    // The world of `records` objects (4: 72 bytes), or its first
    // `worldBytes`; objective 1 destroys the object `target`; two teams of
    // seven stored, six played, beside the squad, its helicopter and the
    // hidden grenadier: with the spares and the effect pools, 298 objects.
    const auto archive = [&](std::optional<uint8_t> worldMethod, size_t worldBytes = 72, int16_t target = -1,
                             int records = 4) {
        // Builds a fresh archive on each call. It holds the control file (objective 1 demolishes
        // target when one is given), the team file with two seven-member teams of side 2, and the
        // world file last.
        fx::KrlibWriter lib;
        fx::MciFixture control = mission();
        if (target >= 0)
            control.objectives[0] = {.kind = 3, .pos = control.objectives[0].pos, .targetStructure = target};
        control.teamCount = 2;
        lib.add(fx::missionStem(kMission) + ".MCI", fx::mciFile(control));
        lib.add(fx::missionStem(kMission) + ".MTM",
                fx::mtmFile(std::vector<fx::MtmTeamFixture>(2, fx::MtmTeamFixture{.side = 2, .memberCount = 7})));
        std::vector<uint8_t> file = fx::worldFile(fx::numberedWorldRecords(records));
        // Whole records are written first, then cut to worldBytes. 72 keeps the four whole, 63
        // cuts inside object 3 (bytes 54..71), and 54 ends on object 2's end.
        file.resize(worldBytes);
        // Stores the world with the given method: 0 is read and 9 is a method the archive cannot
        // read. With no method the world is left out.
        if (worldMethod) lib.addStored(world, *worldMethod, file);
        return lib.bytes();
    };
    // Whole 18-byte records only, with no objective naming an object.
    const auto crowded = [&](int records) { return archive(0, size_t(records) * 18, -1, records); };
    // The 298 others plus 518 objects make 816, which fit. With 519 objects, 817 take 817 × 24 =
    // 19608 bytes, past 19597. Of 600 objects 524 are read, and 298 + 524 = 822 take 19728.
    const std::string block = ", more than the game's object block holds beside the mission's 298 others: the ";
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool archiveTells;  // the archive's own line says why it cannot read the world
        std::string error;  // the mission's line
    } cases[] = {
        {"there", archive(0), false, ""},
        {"missing", archive(std::nullopt), false, account + "is missing\n"},
        {"unknown method", archive(9), true, account + "in MISSION.LIB is damaged\n"},
        // Whole in its archive, cut inside a record: the objects it lost
        // must not be taken for objects the objectives do not name.
        {"cut inside a record an objective names", archive(0, 63, 3), false,
         account + "in MISSION.LIB is damaged: 63 bytes, cut at byte 63 inside object 3 (bytes 54..71)\n"},
        {"cut inside its first record, named", archive(0, 5, 0), false,
         account + "in MISSION.LIB is damaged: 5 bytes, cut at byte 5 inside object 0 (bytes 0..17)\n"},
        {"cut inside a record no objective names", archive(0, 63, 2), false, ""},
        // Whole records all: what the cut lost cannot be told from a whole
        // world's end, and the control file is whole.
        {"emptied, an objective naming its first object", archive(0, 0, 0), false,
         account + "in MISSION.LIB is damaged: 0 bytes hold no object; objective 1's target structure is object 0\n"},
        {"cut on a record's end, an objective naming an object it lost", archive(0, 54, 3), false,
         account + "in MISSION.LIB is damaged: 54 bytes hold 3 objects, 0..2; objective 1's target structure is "
                   "object 3\n"},
        // 816 objects of 24 bytes end at 19586; the 817th would pass 19599.
        {"as many objects as the block holds beside the mission's", crowded(518), false, ""},
        {"one object more than the block holds", crowded(519), false,
         account + "in MISSION.LIB holds 519 objects" + block + "817 take 19608 bytes of its 19597\n"},
        // The game reads 524 of them: the count of the file and the bytes of those read.
        {"600 objects", crowded(600), false,
         account + "in MISSION.LIB holds 600 objects, of which the game reads 524" + block +
             "822 take 19728 bytes of its 19597\n"},
        // The world stands last: the archive's end cuts it short.
        {"cut by the archive's end",
         [&] {
             // The world was added last, so cutting 5 bytes off the archive cuts the world's data,
             // and the archive reports that itself.
             auto b = archive(0);
             b.resize(b.size() - 5);
             return b;
         }(),
         true, account + "in MISSION.LIB is damaged\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mt::KRLib lib;
        testing::internal::CaptureStderr();
        // The archive's index parses even when the world entry is damaged or cut; the fault only
        // shows when the world is read.
        ASSERT_TRUE(lib.parse("MISSION.LIB", c.bytes));
        mt::resources().clear();
        // This archive is the only one in the resources, so msnLoad reads every file from it.
        mt::resources().add(std::move(lib));
        m::resetMission();
        const bool loaded = m::msnLoad(kMission);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, c.error.empty());
        // The mission's line always ends the log. When the archive also reports, its line comes
        // first and names MISSION.LIB and the world file.
        EXPECT_TRUE(log.ends_with(c.error)) << log;
        if (!c.archiveTells) {
            EXPECT_EQ(log, c.error);
        }
        EXPECT_EQ(log.starts_with("[error] MISSION.LIB/" + world + ": "), c.archiveTells) << log;
        // World 1 is kept only when the load succeeds.
        EXPECT_EQ(s().worldNumber, c.error.empty() ? 1 : 0);
    }
}

TEST_F(MissionLoad, EveryFieldReachesTheState) {
    fx::MciFixture mci = mission();
    // Every field differs from the default fixture, so each one can be traced into the state.
    mci.startHour = 17;
    mci.startMinute = 45;
    mci.insertionMethod = 2;
    mci.extractionMethod = 8;
    mci.support1 = 1;
    mci.support2 = 4;
    mci.teamCount = 2;
    mci.objectives[1] = {.kind = 2, .pos = {1, 2, 3}, .targetTeam = 1, .targetStructure = -1, .text1 = "Capture"};
    // A 40-character text fills the field with no room for a terminator, and text2 is left empty.
    mci.objectives[2] = {.kind = 3, .targetStructure = 5, .text1 = std::string(40, 'x')};
    // Order 0x1003 and delay 7 are kept as given; only the first waypoint is set.
    const fx::MtmTeamFixture team{.side = 3, .pos = {10, 20, 30}, .memberCount = 4, .soldiers = {1, 2, 3, 4},
                                  .formation = 2, .order = 0x1003, .delay = 7, .heading = 90,
                                  .waypoints = {fx::Point{100, 0, 200}}};
    w->setWorld(0, fx::obstacleRecords(*w, kRow, kRow));  // the structure objective 3 names
    ASSERT_TRUE(w->install());
    // Two equal records and three trailing bytes: the trailing part is not counted, and both teams
    // are kept.
    putFiles(fx::mciFile(mci), fx::mtmFile({team, team}, {1, 2, 3}));
    ASSERT_TRUE(m::msnLoad(kMission));
    EXPECT_EQ(s().startHour, 17);
    EXPECT_EQ(s().startMinute, 45);
    EXPECT_EQ(s().worldNumber, 1);
    EXPECT_EQ(s().insertionMethod, 2);
    EXPECT_EQ(s().extractionMethod, 8);
    EXPECT_EQ(s().insertionPoint, test::du(3000, 0, 3000));
    EXPECT_EQ(s().extractionPoint, test::du(4000, 0, 3000));
    EXPECT_EQ(s().supportCraft1, 1);
    EXPECT_EQ(s().supportCraft2, 4);
    EXPECT_EQ(s().mtmTeamCount, 2);
    EXPECT_EQ(s().objectives[1].kind, 2);
    EXPECT_EQ(s().objectives[1].pos, (mt::game::Vec3{1, 2, 3}));
    EXPECT_EQ(s().objectives[1].targetTeam, 1);
    EXPECT_EQ(mt::game::mciText(s().objectives[1].text1), "Capture");
    EXPECT_EQ(mt::game::mciText(s().objectives[2].text1), std::string(40, 'x')) << "read to the field's width";
    EXPECT_EQ(s().objectives[2].text2, (std::array<char, 40>{}));
    ASSERT_EQ(s().mtmTeams.size(), 2u);
    const mt::game::MtmTeam& t = s().mtmTeams[1];
    EXPECT_EQ(t.side, 3);
    EXPECT_EQ(t.pos, (mt::game::Vec3{10, 20, 30}));
    EXPECT_EQ(t.memberCount, 4);
    EXPECT_EQ(t.soldiers[3], 4);
    EXPECT_EQ(t.order, 0x1003);
    EXPECT_EQ(t.delay, 7);
    EXPECT_EQ(t.heading, 90);
    EXPECT_EQ(t.waypoints[0], (mt::game::Vec3{100, 0, 200}));
}

TEST_F(MissionLoad, MapPointsFollowTheObjectives) {
    populate(mission());
    // Objective 2 gets kind 0, -1 or 4 in turn. Only kind 4 puts its position at the route's third
    // point; the others put the extraction point there.
    for (int kind : {0, -1, 4}) {
        SCOPED_TRACE(kind);
        s().objectives[1].kind = int16_t(kind);
        // Cleared so that every point comes from mapInitMarkers.
        s().map = {};
        m::mapInitMarkers();
        const m::MapPoints& p = s().map;
        // Objective 1's position gives the squad waypoint and both split points. The craft target
        // and the route's start are the insertion point, and the route's end is the extraction
        // point.
        const mt::game::Vec3 objective1 = test::du(6000, 0, 6000), objective2 = test::du(6500, 0, 6000);
        EXPECT_EQ(p.squadWaypoint, objective1);
        EXPECT_EQ(p.craftTarget, test::du(3000, 0, 3000));
        EXPECT_EQ(p.extraction, test::du(4000, 0, 3000));
        EXPECT_EQ(p.splitA, objective1);
        EXPECT_EQ(p.splitB, objective1);
        EXPECT_EQ(p.route[0], test::du(3000, 0, 3000));
        EXPECT_EQ(p.route[1], objective1);
        EXPECT_EQ(p.route[2], kind == 4 ? objective2 : test::du(4000, 0, 3000));
        EXPECT_EQ(p.route[3], test::du(4000, 0, 3000));
    }
}

}  // namespace
