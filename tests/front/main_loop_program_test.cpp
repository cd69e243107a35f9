// The title, the menu, the difficulty screen and the screen commands run by
// a private copy of the real program on the synthetic Game folder:
// screenshots checked by palette index, usage errors and exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_file.h"
#include "fixtures/bmp_reader.h"
#include "fixtures/button_tables.h"
#include "fixtures/front_flow.h"
#include "fixtures/mission_files.h"
#include "fixtures/run_program.h"
#include "fixtures/save_files.h"
#include "fixtures/screen_files.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

namespace {

constexpr uint8_t kFlowWhite = 15;
constexpr uint8_t kGreyColour = 0x14;

// Whether the 0x5A dither pattern sets pixel (x, y) of a filled span.
bool greyDither(int x, int y) {
    const unsigned nibble = (y & 1) ? 0x5 : 0xA;
    return (nibble >> (3 - (x & 3))) & 1;
}

class MainLoopProgram : public testing::Test {
   protected:
    void SetUp() override {
        // No saved campaign: continue is greyed.
        game.files().erase("s.cnf");
        game.writeTo(cwd.path() / "Game");
        program = fx::privateProgram(ZV_BINARY, cwd.path() / "bin").string();
    }

    fx::ProgramRun run(std::vector<std::string> args, double* seconds = nullptr) {
        args.insert(args.begin(), {"--data", (cwd.path() / "Game").string()});
        const auto start = std::chrono::steady_clock::now();
        fx::ProgramRun r = fx::runProgram(program, args, cwd.path(), 180);
        if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return r;
    }
    std::optional<fx::IndexedBmp> shotAt(double seconds, std::vector<std::string> command) {
        std::filesystem::remove(cwd.path() / "shot.bmp");
        command.insert(command.begin(), {"--shot", "shot.bmp", "--shot-after", std::to_string(seconds)});
        const fx::ProgramRun r = run(command);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return fx::readIndexedBmp(cwd.path() / "shot.bmp");
    }
    // The program's time to reach a point a key script leaves at once.
    double timeTo(const std::string& keys) {
        double seconds = 0;
        const fx::ProgramRun r = run({"--main-loop", "--keys", keys}, &seconds);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return seconds;
    }

    // A road to a mission whose file is damaged: the file as the folder
    // holds it, the command, and the line that names the file.
    struct DamagedRoad {
        const char* what;
        std::string file;
        std::optional<std::vector<uint8_t>> bytes;  // none: the file is not in the archive
        std::vector<std::string> args;
        std::string error;  // the line naming the file
        bool toldOnScreen;
    };
    // Each road on a folder of its own: it ends with 1, names the file, and
    // tells it on the screen where a mission number led to it.
    void runDamagedRoads(const std::vector<DamagedRoad>& roads) {
        const std::string mission = std::to_string(fx::SyntheticGame::kMission + 1);
        for (const DamagedRoad& c : roads) {
            SCOPED_TRACE(c.what);
            fx::SyntheticGame damaged;
            damaged.files().erase("s.cnf");
            damaged.archive(fx::SyntheticGame::kRenderArchive).remove(c.file);
            if (c.bytes) damaged.archive(fx::SyntheticGame::kRenderArchive).add(c.file, *c.bytes);
            damaged.writeTo(cwd.path() / "Game");
            const fx::ProgramRun r = run(c.args);
            EXPECT_EQ(r.exitCode, 1) << r.err;
            EXPECT_NE(r.err.find("[error] " + c.error + "\n"), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("Not enough memory"), std::string::npos) << r.err;
            EXPECT_EQ(
                r.err.find("[error] main loop: mission " + mission + " (" +
                           fx::missionStem(fx::SyntheticGame::kMission) + ") did not start\n") != std::string::npos,
                c.toldOnScreen)
                << r.err;
            EXPECT_EQ(r.out.find("mission loop: start"), std::string::npos) << r.out;
        }
    }

    fx::TempDir cwd;
    fx::SyntheticGame game;
    std::string program;
};

// The autosave written on leaving the campaign screen holds the slot's
// campaign as it was loaded: no mission in it, and (`soldiers`) each
// soldier as he was but for his team flags.
void expectAutosaveIsTheSlotAsLoaded(const std::vector<uint8_t>& slotFile, const std::vector<uint8_t>& autosaveFile,
                                     bool soldiers) {
    mt::game::CampaignHeader slot, autosave;
    std::vector<mt::game::RosterEntry> slotSoldiers, autosaveSoldiers;
    ASSERT_TRUE(mt::game::parseCampaign(slotFile.data(), slotFile.size(), slot, slotSoldiers));
    ASSERT_TRUE(mt::game::parseCampaign(autosaveFile.data(), autosaveFile.size(), autosave, autosaveSoldiers));
    autosave.slot = slot.slot;
    EXPECT_TRUE(autosave == slot);
    if (!soldiers) return;
    ASSERT_EQ(autosaveSoldiers.size(), slotSoldiers.size());
    for (size_t i = 0; i < slotSoldiers.size(); ++i) {
        autosaveSoldiers[i].flags = slotSoldiers[i].flags;
        EXPECT_TRUE(autosaveSoldiers[i] == slotSoldiers[i]) << "soldier " << i;
    }
}

// Picture n drawn at the top-left corner of the shot.
bool showsPicture(const fx::IndexedBmp& b, int n) {
    for (int y = 0; y < fx::pictureHeight(n); ++y)
        for (int x = 0; x < fx::pictureWidth(n); ++x)
            if (b.at(x, y) != fx::picturePixel(n, x, y)) return false;
    return true;
}

TEST_F(MainLoopProgram, TitleMenuDifficultyAndQuit) {
    double seconds = 0;
    const fx::ProgramRun r =
        run({"--main-loop", "--keys", "Enter@title+0.5,F10@menu+0.5,q@difficulty+0.5,AltX@menu+0.5"}, &seconds);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    // The logo's five seconds and the title's three before its keys.
    EXPECT_GT(seconds, 8.0);
}

// A new campaign through every screen and a mission ended by keys, back to
// the campaign screen of the now continued campaign: the autosave holds the
// mission as the debrief recorded it.
TEST_F(MainLoopProgram, ANewCampaignThroughAMissionBackToTheCampaignScreen) {
    const std::string keys =
        "s@menu+0.5,"
        "n@recruit+0.5,s@recruit+1.0,N@prompt+0,a@prompt+0,m@prompt+0,e@prompt+0,Enter@prompt+0,"
        "n@intel+1,n@briefing+1,n@bull+1,Esc@insertion+1,"
        "Esc@mission+2,Esc@mission+4,y@mission+5,"  // the insertion view left, the mission ended
        "Esc@extraction+1,n@debrief+1,"
        "AltX@campaign+1.5";  // the campaign screen of a new campaign shows nothing and sets no anchor
    const fx::ProgramRun r = run({"t", "--main-loop", "--keys", keys});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto at = [&](const std::string& line) { return r.out.find(line); };
    size_t last = 0;
    for (const char* step : {"step 0 (mode 2", "step 1 (mode 2", "step 2 (mode 2", "step 3 (mode 2",
                             "step 4 (mode 2", "step 5 (mode 2", "step 6 (mode 2", "mission loop: start",
                             "done 1 quit 0", "step 7 (mode 2", "step 8 (mode 2", "step 1 (mode 1"}) {
        SCOPED_TRACE(step);
        const size_t p = at(step);
        ASSERT_NE(p, std::string::npos) << r.out;
        EXPECT_GT(p, last);
        last = p;
    }
    EXPECT_EQ(at("step 2 (mode 1"), std::string::npos) << r.out;  // Alt-X on the campaign screen
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;

    const std::vector<uint8_t> bytes = fx::readAll(cwd.path() / "Game" / "c8.cmp");
    mt::game::CampaignHeader h;
    std::vector<mt::game::RosterEntry> entries;
    ASSERT_TRUE(mt::game::parseCampaign(bytes.data(), bytes.size(), h, entries));
    EXPECT_EQ(mt::game::campaignName(h), "Name");
    const auto leader = std::find_if(entries.begin(), entries.end(),
                                     [&](const mt::game::RosterEntry& e) { return e.soldierId == h.leaderId; });
    ASSERT_NE(leader, entries.end());
    EXPECT_EQ(leader->missions, 1);
    EXPECT_EQ(h.missionLog[0].missionNumber, fx::SyntheticGame::kMission);
    EXPECT_EQ(h.missionLog[0].won, 0);
    EXPECT_EQ(h.campaign, 0);
    EXPECT_EQ(h.mission, fx::SyntheticGame::kMissionAfterLoss);
}

// Continue from the menu with the last slot naming a campaign the game does
// not have: the load fails naming the file, the notice on the campaign
// screen waits for Enter, and with no campaign "n" is refused (never going
// on with an empty campaign to the intelligence screen of mission 1); Esc
// goes back to the menu, whose Alt-X ends the game.
TEST_F(MainLoopProgram, ContinuingADamagedCampaignSaysSoAndPlaysNothing) {
    fx::SlotConfigFixture cnf = fx::slotConfigFixture();
    cnf.lastSlot = 0;
    fx::writeFile(cwd.path() / "Game" / "s.cnf", fx::slotConfigFile(cnf));
    fx::CampaignFixture damaged = fx::campaignFixture(0, 18);
    damaged.campaign = 0xFF;
    fx::writeFile(cwd.path() / "Game" / "c0.cmp", fx::campaignFile(damaged));
    const std::vector<uint8_t> autosave = fx::readAll(cwd.path() / "Game" / "c8.cmp");
    const fx::ProgramRun r = run({"--main-loop", "--keys",
                                  "Enter@title+0.2,c@menu+0.5,Enter@prompt+0,n@campaign+2,Enter@prompt+0,"
                                  "Esc@campaign+4,AltX@menu+1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("[error] could not load c0.cmp: the file is damaged (campaign 255 is not 0..3)\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Not enough memory"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("step 2 (mode 1"), std::string::npos) << r.out;
    EXPECT_EQ(fx::readAll(cwd.path() / "Game" / "c8.cmp"), autosave);
}

// A mission named on the command line: no title and no screen but the
// mission's, campaign steps 1 to 8 in mode 6, then the program ends.
TEST_F(MainLoopProgram, AMissionNumberPlaysItAndEnds) {
    const fx::ProgramRun r = run({std::to_string(fx::SyntheticGame::kQuietMission + 1), "--main-loop", "--keys",
                                  "Esc@mission+0.5,Esc@mission+1,y@mission+1.5,n@debrief+1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    size_t last = 0;
    for (const char* step : {"step 1 (mode 6", "step 2 (mode 6", "step 3 (mode 6", "step 4 (mode 6", "step 5 (mode 6",
                             "step 6 (mode 6", "mission loop: start", "done 1 quit 0", "step 7 (mode 6",
                             "step 8 (mode 6"}) {
        SCOPED_TRACE(step);
        const size_t p = r.out.find(step);
        ASSERT_NE(p, std::string::npos) << r.out;
        EXPECT_GT(p, last);
        last = p;
    }
    EXPECT_EQ(r.out.find("step 0 "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("campaign step", last + 1), std::string::npos) << r.out;  // nothing after step 8
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
}

// A mission file grown, cut or missing inside its archive, or an .MTM short
// of the teams its .MCI names (the original played on without them): every
// road that loads the mission names the file, its archive and what is wrong
// (the original said "Not enough memory."). A mission named on the command
// line tells it on the screen first; the commands that open one mission, the
// intelligence screen's too, have no road back. --sim-mission reads the
// files as the mission does, and tells a size in the mission's own words.
TEST_F(MainLoopProgram, DamagedMissionFilesAreNamedOnEveryRoad) {
    const std::string lib = game.libraryName(fx::SyntheticGame::kRenderArchive);
    const std::string mci = fx::missionStem(fx::SyntheticGame::kMission) + ".MCI";
    const std::string mtm = fx::missionStem(fx::SyntheticGame::kMission) + ".MTM";
    const std::string mission = std::to_string(fx::SyntheticGame::kMission + 1);
    auto grown = [](size_t size) { return std::vector<uint8_t>(size, 0); };
    // Short of the three teams the .MCI names: only the size counts.
    auto cut = grown;
    const std::vector<DamagedRoad> cases = {
        {"--play-mission, an .MCI 100 bytes too long",
         mci,
         grown(474),
         {"--play-mission", mission},
         "mission: " + mci + " in " + lib + " is damaged: 474 bytes, not 374",
         false},
        {"--play-mission, an .MTM too large",
         mtm,
         grown(1632),
         {"--play-mission", mission},
         "mission: " + mtm + " in " + lib + " is damaged: 1632 bytes, more than 1631",
         false},
        {"--play-mission, a short .MCI",
         mci,
         grown(300),
         {"--play-mission", mission},
         "mission: " + mci + " in " + lib + " is damaged: 300 bytes, not 374",
         false},
        {"a mission number, an .MCI 100 bytes too long",
         mci,
         grown(474),
         {mission, "--main-loop", "--keys", "Enter@prompt+0"},
         "mission: " + mci + " in " + lib + " is damaged: 474 bytes, not 374",
         true},
        {"the briefing screen command",
         mtm,
         grown(1700),
         {"--screen", "briefing", "--mission", std::to_string(fx::SyntheticGame::kMission)},
         "mission: " + mtm + " in " + lib + " is damaged: 1700 bytes, more than 1631",
         false},
        {"the bulletin screen command, no .MCI",
         mci,
         std::nullopt,
         {"--screen", "bull", "--mission", std::to_string(fx::SyntheticGame::kMission)},
         "mission: " + mci + " missing",
         false},
        {"the intelligence screen command, an .MCI 100 bytes too long",
         mci,
         grown(474),
         {"--screen", "intel", "--mission", std::to_string(fx::SyntheticGame::kMission), "--keys", "n@intel+1"},
         "mission: " + mci + " in " + lib + " is damaged: 474 bytes, not 374",
         false},
        {"--play-mission, an .MTM cut to 50 bytes",
         mtm,
         cut(50),
         {"--play-mission", mission},
         "mission: " + mtm + " in " + lib + " is damaged: 50 bytes hold 0 teams, " + mci + " names 3",
         false},
        {"a mission number, an .MTM cut to 50 bytes",
         mtm,
         cut(50),
         {mission, "--main-loop", "--keys", "Enter@prompt+0"},
         "mission: " + mtm + " in " + lib + " is damaged: 50 bytes hold 0 teams, " + mci + " names 3",
         true},
        {"the briefing screen command, an .MTM cut inside its third team",
         mtm,
         cut(250),
         {"--screen", "briefing", "--mission", std::to_string(fx::SyntheticGame::kMission)},
         "mission: " + mtm + " in " + lib + " is damaged: 250 bytes hold 2 teams, " + mci + " names 3",
         false},
        {"the intelligence screen command, an .MTM cut to 50 bytes",
         mtm,
         cut(50),
         {"--screen", "intel", "--mission", std::to_string(fx::SyntheticGame::kMission), "--keys", "n@intel+1"},
         "mission: " + mtm + " in " + lib + " is damaged: 50 bytes hold 0 teams, " + mci + " names 3",
         false},
        {"--sim-mission, an .MTM too large",
         mtm,
         grown(1632),
         {"--sim-mission", mission},
         "mission: " + fx::missionStem(fx::SyntheticGame::kMission) + ".mtm missing or too large",
         false},
        {"--sim-mission, an .MTM cut to 50 bytes",
         mtm,
         cut(50),
         {"--sim-mission", mission},
         "mission: " + mtm + " in " + lib + " is damaged: 50 bytes hold 0 teams, " + mci + " names 3",
         false},
        {"the intelligence screen command in practice, no .MTM",
         mtm,
         std::nullopt,
         {"--screen", "intel", "--practice", "--mission", std::to_string(fx::SyntheticGame::kMission), "--keys",
          "n@intel+1"},
         "mission: " + mtm + " missing",
         false},
    };
    runDamagedRoads(cases);
}

// A mission whose files hold what the game does not have (a world it has
// not, or whose file it cannot read, a start time outside the day, a
// position on no map) is damaged, told on every road as a damaged file is,
// and never starts: --play-mission and --sim-mission end with 1 before the
// mission loop, a mission number tells it on the screen first.
TEST_F(MainLoopProgram, ValuesTheGameDoesNotHaveStopTheMissionOnEveryRoad) {
    const std::string lib = game.libraryName(fx::SyntheticGame::kRenderArchive);
    const std::string mci = fx::missionStem(fx::SyntheticGame::kMission) + ".MCI";
    const std::string mtm = fx::missionStem(fx::SyntheticGame::kMission) + ".MTM";
    const std::string mission = std::to_string(fx::SyntheticGame::kMission + 1);
    const std::string missionIndex = std::to_string(fx::SyntheticGame::kMission);
    constexpr int32_t kFar = 0x7FFFFF00;  // 2147483392
    const fx::MciFixture control = fx::SyntheticGame::missionControl();
    const auto changed = [&](void (*change)(fx::MciFixture&)) {
        fx::MciFixture m = control;
        change(m);
        return fx::mciFile(m);
    };
    std::vector<fx::MtmTeamFixture> farTeam = fx::SyntheticGame::missionTeams();
    farTeam[0].pos.x = kFar;
    const std::string damagedMci = "mission: " + mci + " in " + lib + " is damaged: ";
    // W01.w of 600 objects, its first repeated: the game reads 524, which
    // with the 293 the mission adds (spares, effect pools, the squad, its
    // craft and teams) take 817 nodes of 24 bytes; the block holds 816.
    std::vector<fx::WorldRec> crowded = fx::SyntheticGame::missionWorld();
    crowded.resize(600, crowded[0]);
    const std::vector<uint8_t> crowdedWorld = fx::worldFile(crowded);
    const std::string worldFile = "mission: " + mci + " in " + lib + " names world 1, whose file W01.w in " + lib;
    const std::string tooLarge = worldFile +
                                 " holds 600 objects, of which the game reads 524, more than the game's object "
                                 "block holds beside the mission's 293 others: the 817 take 19608 bytes of its 19597";
    // Cut on a record's end: the hut, objective 3's, is gone.
    std::vector<fx::WorldRec> cut = fx::SyntheticGame::missionWorld();
    cut.resize(fx::SyntheticGame::kHutObject);
    const std::string where = " (x " + std::to_string(kFar) + ", z " + std::to_string(control.insertionPoint.z) + ")";
    // Should the mission start after all, it ends at once.
    const std::string quitAtOnce = "AltX@mission+0.5,y@mission+1";
    const std::vector<DamagedRoad> cases = {
        // Byte 5 of the .MCI set to 1: world 257.
        {"--play-mission, world 257",
         mci,
         changed([](fx::MciFixture& m) { m.world = 257; }),
         {"--play-mission", mission, "--keys", quitAtOnce},
         damagedMci + "world 257 names no world",
         false},
        {"--sim-mission, world 257",
         mci,
         changed([](fx::MciFixture& m) { m.world = 257; }),
         {"--sim-mission", mission},
         damagedMci + "world 257 names no world",
         false},
        {"--play-mission, the world's file gone",
         "W01.w",
         std::nullopt,
         {"--play-mission", mission, "--keys", quitAtOnce},
         "mission: " + mci + " in " + lib + " names world 1, whose file W01.w is missing",
         false},
        {"a mission number, start hour 300",
         mci,
         changed([](fx::MciFixture& m) { m.startHour = 300; }),
         {mission, "--main-loop", "--keys", "Enter@prompt+0"},
         damagedMci + "start hour 300 is no hour of the day",
         true},
        {"the briefing screen command, hour -1 and minute 200",
         mci,
         changed([](fx::MciFixture& m) { m.startHour = -1, m.startMinute = 200; }),
         {"--screen", "briefing", "--mission", missionIndex},
         damagedMci + "start hour -1 is no hour of the day",
         false},
        {"the intelligence screen command, the insertion point far out",
         mci,
         changed([](fx::MciFixture& m) { m.insertionPoint.x = 0x7FFFFF00; }),
         {"--screen", "intel", "--mission", missionIndex, "--keys", "n@intel+1"},
         damagedMci + "the insertion point" + where + " lies on no map",
         false},
        {"--play-mission, the extraction point far out",
         mci,
         changed([](fx::MciFixture& m) {
             m.extractionPoint = {0x7FFFFF00, 0, 0x7FFFFF00};
         }),
         {"--play-mission", mission, "--keys", quitAtOnce},
         damagedMci + "the extraction point (x " + std::to_string(kFar) + ", z " + std::to_string(kFar) +
             ") lies on no map",
         false},
        {"--sim-mission, a team far out",
         mtm,
         fx::mtmFile(farTeam),
         {"--sim-mission", mission},
         "mission: " + mtm + " in " + lib + " is damaged: team 0's position (x " + std::to_string(kFar) + ", z " +
             std::to_string(farTeam[0].pos.z) + ") lies on no map",
         false},
        // Bytes 118-119 of the .MCI: objective 1's kind.
        {"--play-mission, objective 1 of kind 8",
         mci,
         changed([](fx::MciFixture& m) { m.objectives[0].kind = 8; }),
         {"--play-mission", mission, "--keys", quitAtOnce},
         damagedMci + "objective 1's kind 8 is no kind of objective",
         false},
        // Bytes 134-135: the structure objective 1 is to reach.
        {"a mission number, objective 1's structure -2",
         mci,
         changed([](fx::MciFixture& m) { m.objectives[0].targetStructure = -2; }),
         {mission, "--main-loop", "--keys", "Enter@prompt+0"},
         damagedMci + "objective 1's target structure -2 is no object of world " + std::to_string(control.world) +
             ", which has 3 objects, 0..2",
         true},
        {"--sim-mission, objective 3's structure 32767",
         mci,
         changed([](fx::MciFixture& m) { m.objectives[2].targetStructure = 32767; }),
         {"--sim-mission", mission},
         damagedMci + "objective 3's target structure 32767 is no object of world " + std::to_string(control.world) +
             ", which has 3 objects, 0..2",
         false},
        // A world the game's object block cannot hold is refused on every
        // road, where the original ended with "Not enough memory.".
        {"--play-mission, a world of 600 objects",
         "W01.w",
         crowdedWorld,
         {"--play-mission", mission, "--keys", quitAtOnce},
         tooLarge,
         false},
        {"--sim-mission, a world of 600 objects", "W01.w", crowdedWorld, {"--sim-mission", mission}, tooLarge, false},
        {"the briefing screen command, a world of 600 objects",
         "W01.w",
         crowdedWorld,
         {"--screen", "briefing", "--mission", missionIndex},
         tooLarge,
         false},
        {"a mission number, a world of 600 objects",
         "W01.w",
         crowdedWorld,
         {mission, "--main-loop", "--keys", "Enter@prompt+0"},
         tooLarge,
         true},
        // The .MCI is whole: the world file lost the objects it names.
        {"--sim-mission, the world's file emptied",
         "W01.w",
         std::vector<uint8_t>{},
         {"--sim-mission", mission},
         worldFile + " is damaged: 0 bytes hold no object; objective 1's target structure is object 0",
         false},
        {"a mission number, the world's file cut on a record's end",
         "W01.w",
         fx::worldFile(cut),
         {mission, "--main-loop", "--keys", "Enter@prompt+0"},
         worldFile + " is damaged: 36 bytes hold 2 objects, 0..1; objective 3's target structure is object 2",
         true},
    };
    runDamagedRoads(cases);
}

// Continuing a campaign whose mission names a world the game does not have:
// the player is told on leaving the intelligence screen, the campaign screen
// opens again, and nothing is played or recorded: the slot and the slot list
// keep their bytes, the autosave holds the slot's campaign as loaded.
TEST_F(MainLoopProgram, ContinuingToAMissionTheGameCannotPlayTellsItAndRecordsNothing) {
    fx::SyntheticGame damaged;
    fx::CampaignFixture onMission1 = fx::campaignFixture(0, 18);
    onMission1.campaign = 0;
    onMission1.mission = uint8_t(fx::SyntheticGame::kMission);
    damaged.files()["c0.cmp"] = fx::campaignFile(onMission1);
    fx::MciFixture control = fx::SyntheticGame::missionControl();
    control.world = 257;
    const std::string mci = fx::missionStem(fx::SyntheticGame::kMission) + ".MCI";
    damaged.archive(fx::SyntheticGame::kRenderArchive).remove(mci);
    damaged.archive(fx::SyntheticGame::kRenderArchive).add(mci, fx::mciFile(control));
    damaged.writeTo(cwd.path() / "Game");
    const auto saves = [&] {
        std::vector<std::vector<uint8_t>> bytes;
        for (const char* name : {"c0.cmp", "c8.cmp", "s.cnf"}) bytes.push_back(fx::readAll(cwd.path() / "Game" / name));
        return bytes;
    };
    const auto before = saves();

    const fx::ProgramRun r =
        run({"--main-loop", "--keys",
             "Enter@title+0.2,c@menu+0.5,n@campaign+1,n@intel+1,Enter@prompt+0,AltX@campaign+1.5"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("[error] mission: " + mci + " in " + damaged.libraryName(fx::SyntheticGame::kRenderArchive) +
                         " is damaged: world 257 names no world\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("[error] main loop: mission 1 (" + fx::missionStem(fx::SyntheticGame::kMission) +
                         ") did not start\n"),
              std::string::npos)
        << r.err;
    const size_t first = r.out.find("step 1 (mode 1");
    ASSERT_NE(first, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("step 1 (mode 1", first + 1), std::string::npos) << "the campaign screen again\n" << r.out;
    EXPECT_EQ(r.out.find("step 3 (mode 1"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("mission loop"), std::string::npos) << r.out;
    const auto after = saves();
    EXPECT_EQ(after[0], before[0]) << "c0.cmp";
    EXPECT_EQ(after[2], before[2]) << "s.cnf";
    // Leaving the campaign screen keeps the slot's campaign as the autosave
    // (its soldiers out of the team).
    expectAutosaveIsTheSlotAsLoaded(before[0], after[1], true);
}

// The renderer's data (a model's ".pnt" file, a sky or remap table) that
// cannot be read keeps every mission from starting: each road stops before
// the mission loop with a line naming the file, its archive and what is
// wrong, a mission number telling it on the screen first.
TEST_F(MainLoopProgram, DamagedRendererDataStopsTheMissionOnEveryRoad) {
    const std::string lib = game.libraryName(fx::SyntheticGame::kRenderArchive);
    const std::string mission = std::to_string(fx::SyntheticGame::kMission + 1);
    const std::vector<uint8_t> cutPnt(9, 0);
    const std::string cutPntFault = " in " + lib + " is damaged: 28 bytes at offset 0 lie beyond its end (9 bytes)";
    const std::string quitAtOnce = "AltX@mission+0.5,y@mission+1";
    const std::vector<DamagedRoad> cases = {
        {"--play-mission, remap4.bin emptied",
         "remap4.bin",
         std::vector<uint8_t>{},
         {"--play-mission", mission, "--keys", quitAtOnce},
         "mission: remap4.bin in " + lib + " is damaged: 0 bytes, fewer than 256",
         false},
        {"--play-mission, a model's file cut",
         "FX27926.pnt",
         cutPnt,
         {"--play-mission", mission, "--keys", quitAtOnce},
         "mission: FX27926.pnt" + cutPntFault,
         false},
        {"--sim-mission, a model's file cut",
         "PLANT82.pnt",
         cutPnt,
         {"--sim-mission", mission},
         "mission: PLANT82.pnt" + cutPntFault,
         false},
        {"a mission number, a sky table missing",
         "gradsky1.bin",
         std::nullopt,
         {mission, "--main-loop", "--keys", "Enter@prompt+0"},
         "mission: gradsky1.bin is missing",
         true},
    };
    runDamagedRoads(cases);
}

// A campaign going on to a mission the renderer's data cannot draw, or
// whose world the renderer's object block cannot hold, is told on leaving
// the intelligence screen, naming the file, its archive and what
// is wrong, and goes back as from there (a continued one to the campaign
// screen, a new one to recruiting): nothing is played, nothing of the
// mission recorded, and the game does not end.
TEST_F(MainLoopProgram, ACampaignWhoseMissionTheRendererCannotDrawGoesBackAndRecordsNothing) {
    const std::string lib = game.libraryName(fx::SyntheticGame::kRenderArchive);
    std::vector<fx::WorldRec> crowded = fx::SyntheticGame::missionWorld();
    crowded.resize(600, crowded[0]);
    const std::string recruit =
        "Enter@title+0.2,s@menu+0.5,n@recruit+0.5,s@recruit+1.0,N@prompt+0,a@prompt+0,m@prompt+0,e@prompt+0,"
        "Enter@prompt+0,";
    const struct {
        const char* what;
        std::string file;
        std::vector<uint8_t> bytes;
        std::string keys;
        int mode;          // the flow's game mode
        int firstStep;     // where the campaign goes back to
        std::string line;  // the log's account
    } cases[] = {
        {"continued, remap4.bin emptied", "remap4.bin", {},
         "Enter@title+0.2,c@menu+0.5,n@campaign+1,n@intel+1,Enter@prompt+0,AltX@campaign+1.5", 1, 1,
         "remap4.bin in " + lib + " is damaged: 0 bytes, fewer than 256"},
        {"a new campaign, a model's file cut", "PLANT82.pnt", std::vector<uint8_t>(20, 0),
         recruit + "n@intel+1,Enter@prompt+0,AltX@recruit+1.5", 2, 0,
         "PLANT82.pnt in " + lib + " is damaged: 28 bytes at offset 0 lie beyond its end (20 bytes)"},
        // One the game's object block cannot hold is refused, where the
        // original ended with "Not enough memory." at the briefing.
        {"continued, a world of 600 objects", "W01.w", fx::worldFile(crowded),
         "Enter@title+0.2,c@menu+0.5,n@campaign+1,n@intel+1,Enter@prompt+0,AltX@campaign+1.5", 1, 1,
         fx::missionStem(fx::SyntheticGame::kMission) + ".MCI in " + lib + " names world 1, whose file W01.w in " +
             lib + " holds 600 objects, of which the game reads 524, more than the game's object block holds "
                   "beside the mission's 293 others: the 817 take 19608 bytes of its 19597"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fx::SyntheticGame damaged;
        fx::CampaignFixture onMission1 = fx::campaignFixture(0, 18);
        onMission1.campaign = 0;
        onMission1.mission = uint8_t(fx::SyntheticGame::kMission);
        damaged.files()["c0.cmp"] = fx::campaignFile(onMission1);
        ASSERT_TRUE(damaged.archive(fx::SyntheticGame::kRenderArchive).remove(c.file));
        damaged.archive(fx::SyntheticGame::kRenderArchive).add(c.file, c.bytes);
        damaged.writeTo(cwd.path() / "Game");
        const auto saves = [&] {
            std::vector<std::vector<uint8_t>> bytes;
            for (const char* name : {"c0.cmp", "c8.cmp", "s.cnf"})
                bytes.push_back(fx::readAll(cwd.path() / "Game" / name));
            return bytes;
        };
        const auto before = saves();

        const fx::ProgramRun r = run({"--main-loop", "--keys", c.keys});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("[error] mission: " + c.line + "\n"), std::string::npos) << r.err;
        const std::string stem = fx::missionStem(fx::SyntheticGame::kMission);
        EXPECT_NE(r.err.find("[error] main loop: mission 1 (" + stem + ") did not start\n"), std::string::npos)
            << r.err;
        const std::string mode = " (mode " + std::to_string(c.mode);
        const std::string first = "step " + std::to_string(c.firstStep) + mode;
        const size_t intel = r.out.find("step 2" + mode);
        ASSERT_NE(intel, std::string::npos) << r.out;
        EXPECT_NE(r.out.find(first, intel), std::string::npos) << "back to step " << c.firstStep << "\n" << r.out;
        EXPECT_EQ(r.out.find("step 3" + mode), std::string::npos) << "no briefing, no team built\n" << r.out;
        EXPECT_EQ(r.out.find("mission loop"), std::string::npos) << r.out;
        const auto after = saves();
        EXPECT_EQ(after[0], before[0]) << "c0.cmp";
        if (c.mode == 1) {
            EXPECT_EQ(after[2], before[2]) << "s.cnf";
            expectAutosaveIsTheSlotAsLoaded(before[0], after[1], false);
        }
    }
}

TEST_F(MainLoopProgram, ShotsOfLogoTitleAndMenu) {
    // The logo, whatever is pressed.
    auto logo = shotAt(3.0, {"--main-loop", "--keys", "Enter@0.5,Esc@1"});
    ASSERT_TRUE(logo);
    EXPECT_TRUE(showsPicture(*logo, 20));

    // The title 1.2 seconds in: its picture and the first pair of lines
    // rising through the band, nothing of the text outside it.
    const double title = timeTo("AltX@title+0");
    bool titleSeen = false;
    for (int attempt = 0; attempt < 2 && !titleSeen; ++attempt) {
        auto shot = shotAt(title + 1.2 + attempt * 0.5, {"--main-loop"});
        ASSERT_TRUE(shot);
        if (!showsPicture(*shot, 1)) continue;  // a slower start: once more, later
        titleSeen = true;
        const int w = fx::pictureWidth(1), h = fx::pictureHeight(1);
        int inBand = 0, outside = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                if ((x < w && y < h) || shot->at(x, y) != kFlowWhite) continue;
                (y >= 150 && y < 190 && x >= 120 && x < 200 ? inBand : outside) += 1;
            }
        EXPECT_GT(inBand, 20);
        EXPECT_EQ(outside, 0);
    }
    EXPECT_TRUE(titleSeen);

    // The menu: its picture, continue greyed under 0x5A14, the others not.
    const double menu = timeTo("Enter@title+0.2,AltX@menu+0");
    auto shot = shotAt(menu + 1.0, {"--main-loop", "--keys", "Enter@title+0.2"});
    ASSERT_TRUE(shot);
    EXPECT_TRUE(showsPicture(*shot, 4));
    const auto buttons = fx::menuButtons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        const fx::ButtonRecord& b = buttons[i];
        bool allGrey = true;
        int label = 0;
        for (int y = b.y + 2; y < b.y + b.h - 2; ++y)
            for (int x = b.x + 2; x < b.x + b.w - 2; ++x) {
                if (greyDither(x, y) && shot->at(x, y) != kGreyColour) allGrey = false;
                label += shot->at(x, y) == 0 || shot->at(x, y) == kFlowWhite;
            }
        EXPECT_EQ(allGrey, i == 0);
        EXPECT_GT(label, 0);  // the label shows between the dither's dots
    }
}

TEST_F(MainLoopProgram, ScreenCommandUsage) {
    const std::string names =
        "screens: difficulty recruit campaign intel briefing patrol marching bull insertion extraction debrief "
        "report historic speech\n";
    const std::string notADir = (cwd.path() / "Game" / "mt.exe").string();
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* out;  // in standard output
        const char* err;  // in standard error
    } cases[] = {
        {{"--screen"}, 1, names.c_str(), ""},
        {{"--screen", "nosuch"}, 1, "", "[error] unknown screen nosuch\n"},
        {{"--screen", "intel", "--mission", "80"}, 1, "", "[error] --mission 80: missions are 0..79\n"},
        {{"--screen", "speech", "--kind", "6"}, 1, "", "[error] --kind 6: speech kinds are 0..5\n"},
        {{"--screen", "briefing", "--mission", "99999999999999"}, 1, "", "missions are 0..79\n"},
        {{"--screen", "intel", "--save-dir", notADir + "/saves"}, 1, "", "cannot create the save directory"},
        {{"--screen", "recruit", "--keys", "Esc@recruit+0.3"}, 0, "[info] screen recruit returned 1\n", ""},
        {{"--screen", "difficulty", "--keys", "q@difficulty+0.3"}, 0, "[info] screen difficulty returned 1\n", ""},
        {{"--screen", "difficulty", "--keys", "AltX@difficulty+0.3"}, 0, "[info] screen difficulty returned 0\n", ""},
        // Any negative mission is none, as -1 is.
        {{"--screen", "intel", "--mission", "-2", "--keys", "AltX@intel+0.3"},
         0,
         "[info] screen intel returned 0\n",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const fx::ProgramRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

TEST_F(MainLoopProgram, DifficultySavesIntoTheSaveDirectory) {
    const auto saves = cwd.path() / "my saves" / "deep";
    const fx::ProgramRun r = run({"--screen", "difficulty", "--save-dir", saves.string(), "--keys",
                                  "a@difficulty+0.2,r@difficulty+0.4,s@difficulty+0.6"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto values = fx::SyntheticGame::kDifficulty;
    values[0] = 1;
    EXPECT_EQ(fx::readAll(saves / "mt1.dfr"), fx::difficultyFile(values));
    // The Game folder's file is not touched.
    EXPECT_EQ(fx::readAll(cwd.path() / "Game" / "mt1.dfr"), fx::difficultyFile(fx::SyntheticGame::kDifficulty));
}

// The slot list cut short and a pipe in place of "mt1.dfr": each told once
// in the log (mt1.dfr read, and told, once under --main-loop too) and on
// the screen where the player meets it, the menu and the difficulty
// screen; the difficulty screen's save refused, the pipe left as it is.
TEST_F(MainLoopProgram, SlotListAndDifficultyThatCannotBeReadAreToldOnceAndKept) {
    namespace fs = std::filesystem;
    const fs::path data = cwd.path() / "Game";
    std::vector<uint8_t> list = fx::slotConfigFile(fx::SyntheticGame::slotConfig());
    list.resize(100);
    fx::writeFile(data / "s.cnf", list);
    fs::remove(data / "mt1.dfr");
    ASSERT_EQ(mkfifo((data / "mt1.dfr").c_str(), 0644), 0);
    // Enter closes each notice: the menu's, the difficulty screen's, and
    // the refusal of its save.
    const fx::ProgramRun r = run({"--main-loop", "--keys",
                                  "Enter@title+0.5,Enter@prompt+0,F10@menu+1.0,Enter@prompt+0,"
                                  "s@difficulty+0.6,Enter@prompt+0,AltX@menu+0.5"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string at = (data / "mt1.dfr").string();
    EXPECT_EQ(r.err,
              "[error] s.cnf in the Game folder is damaged: the file is too short (100 bytes); the slots it lists "
              "whole are kept, each slot with a campaign file counts as used, and the next save writes it whole\n"
              "[error] could not read mt1.dfr in the Game folder: the file is not a regular file (" +
                  at +
                  "); the difficulty keeps its values, and no save writes over it\n"
                  "[error] could not save mt1.dfr in the Game folder: the file could not be read\n");
    EXPECT_EQ(fs::status(data / "mt1.dfr").type(), fs::file_type::fifo);
    EXPECT_EQ(fx::readAll(data / "s.cnf"), list);
}

TEST_F(MainLoopProgram, F12TestWritesBesideTheProgram) {
    const auto file = std::filesystem::path(program).parent_path() / "zuveride-shot-test.bmp";
    fx::ProgramRun r = run({"--test-f12"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto bmp = fx::readIndexedBmp(file);
    ASSERT_TRUE(bmp);
    EXPECT_EQ(bmp->count(0, 0, 320, 200, 0), 320 * 200);  // the cleared start-up page
    // Nothing written: 1, told once.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    r = run({"--test-f12"});
    EXPECT_EQ(r.exitCode, 1);
    // One line, with the reason.
    EXPECT_EQ(r.err, "[error] cannot write " + file.string() + ": the file is a folder\n");
}

}  // namespace
