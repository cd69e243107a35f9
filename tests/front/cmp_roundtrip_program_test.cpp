// --cmp-roundtrip in the real program on the synthetic Game folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/run_program.h"
#include "fixtures/save_files.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct RoundTrip {
    fx::ProgramRun result;
    fs::path out;  // the command's folder
};

// `environment` as runProgram takes it; ZUVERIDE_SAVE_DIR unset unless it names one.
RoundTrip roundTrip(fx::SyntheticGame& game, const fx::TempDir& cwd,
                    const std::vector<std::string>& environment = {"ZUVERIDE_SAVE_DIR"}) {
    const fs::path data = cwd.path() / "data";
    game.writeTo(data);
    const fs::path out = cwd.path() / "out" / "new";
    return {fx::runProgram(ZV_BINARY, {"--data", data.string(), "--cmp-roundtrip", out.string()}, cwd.path(),
                           environment),
            out};
}

std::string missingLines(int from, int to) {
    std::string s;
    for (int slot = from; slot <= to; ++slot) s += 'c' + std::to_string(slot) + ".cmp: missing\n";
    return s;
}

TEST(CmpRoundTripProgram, EverySaveOfTheGameFolderComesBackIdentical) {
    fx::TempDir cwd;
    fx::SyntheticGame game;
    const RoundTrip r = roundTrip(game, cwd);
    EXPECT_EQ(r.result.exitCode, 0) << r.result.out << r.result.err;
    const std::string expected = "c0.cmp: 764 bytes, year 1 mission 7 pm 3 score 123456 roster 18 -> identical\n" +
                                 missingLines(1, 7) +
                                 "c8.cmp: 908 bytes, year 1 mission 7 pm 27 score 123456 roster 24 -> identical\n"
                                 "s.cnf: 232 bytes -> identical\n"
                                 "mt1.dfr: 16 bytes -> identical\n"
                                 "0 failure(s)\n";
    EXPECT_NE(r.result.out.find(expected), std::string::npos) << r.result.out;
    for (const char* name : {"c0.cmp", "c8.cmp", "s.cnf", "mt1.dfr"})
        EXPECT_EQ(fx::readAll(r.out / name), game.files()[name]) << name;
}

// A file the load takes but cannot give back whole is reported with why: a
// campaign saved under another slot's name (the slot byte follows the slot,
// as in the original). One cut inside a soldier record, one past the 40
// records a roster holds (the original dropped the rest), or a slot list cut
// short, is refused, saying what is wrong.
TEST(CmpRoundTripProgram, AFileThatLosesBytesIsReported) {
    fx::TempDir cwd;
    fx::SyntheticGame game;
    game.files()["c3.cmp"] = fx::campaignFile(fx::campaignFixture(5, 18));  // saved as slot 5
    fx::CampaignFixture c4 = fx::campaignFixture(4, 0);
    c4.trailing.assign(8, 0x33);  // 340 bytes: cut inside the first record
    game.files()["c4.cmp"] = fx::campaignFile(c4);
    game.files()["c5.cmp"] = fx::campaignFile(fx::campaignFixture(5, 41));  // 1316 bytes
    fx::CampaignFixture c6 = fx::campaignFixture(6, 40);
    c6.trailing.assign(10, 0x66);
    game.files()["c6.cmp"] = fx::campaignFile(c6);
    game.files()["s.cnf"].resize(231);
    const RoundTrip r = roundTrip(game, cwd);
    EXPECT_EQ(r.result.exitCode, 1);
    for (const char* line :
         {"c3.cmp: 764 bytes, year 1 mission 7 pm 3 score 123456 roster 18 -> DIFFERENT: the file names slot 5, saved "
          "as slot 3\n",
          "c4.cmp: load failed: the file is cut inside a soldier record (340 bytes)\n",
          "c5.cmp: load failed: the file is longer than its 40 soldier records by 24 bytes\n",
          "c6.cmp: load failed: the file is longer than its 40 soldier records by 10 bytes\n",
          // The list cut short still lists slot 0; each slot it does not list
          // counts as used when its campaign file stands, and is named.
          "s.cnf: load failed: the file is too short (231 bytes); slots 3, 4, 5 and 6 count as used: their "
          "campaign files stand\n",
          "5 failure(s)\n"})
        EXPECT_NE(r.result.out.find(line), std::string::npos) << line << r.result.out;
    EXPECT_EQ(fx::readAll(r.out / "c3.cmp").size(), 764u);
    for (const char* name : {"c4.cmp", "c5.cmp", "c6.cmp"}) EXPECT_FALSE(fs::exists(r.out / name)) << name;
}

// A file that loads whole yet comes back otherwise says why, not a bare
// "DIFFERENT": names filling their 26-byte fields come back as 25 and a NUL.
// A slot list or difficulty file longer than its format is never passed as
// identical without a word.
TEST(CmpRoundTripProgram, AFileThatComesBackOtherwiseSaysWhy) {
    fx::TempDir cwd;
    fx::SyntheticGame game;
    fx::SlotConfigFixture longNames = fx::SyntheticGame::slotConfig();
    for (std::string& n : longNames.names) n = std::string(26, 'Z');
    game.files()["s.cnf"] = fx::slotConfigFile(longNames);
    RoundTrip r = roundTrip(game, cwd);
    EXPECT_EQ(r.result.exitCode, 1);
    EXPECT_NE(r.result.out.find("s.cnf: 232 bytes -> DIFFERENT: the name of slot 0 fills its field, and a name keeps "
                                "25 characters\n"),
              std::string::npos)
        << r.result.out;

    for (const char* name : {"s.cnf", "mt1.dfr"}) {
        SCOPED_TRACE(name);
        fx::SyntheticGame longer;
        longer.files()[name].resize(300, 0x77);
        fs::remove_all(cwd.path() / "data");
        fs::remove_all(cwd.path() / "out");
        r = roundTrip(longer, cwd);
        EXPECT_EQ(r.result.exitCode, 1);
        const std::string start = std::string("\n") + name + ": ";
        const size_t at = r.result.out.find(start);
        ASSERT_NE(at, std::string::npos) << r.result.out;
        const std::string line = r.result.out.substr(at + 1, r.result.out.find('\n', at + 1) - at);
        EXPECT_EQ(line.find("identical"), std::string::npos) << line;
        EXPECT_EQ(line.find("DIFFERENT\n"), std::string::npos) << line;
        EXPECT_NE(r.result.out.find("1 failure(s)\n"), std::string::npos) << r.result.out;
    }

    // The Game folder's list, read while saves go to a save folder that has
    // none, comes back with the save folder's slots that have a file as
    // used: each is named, the second as the first.
    const struct {
        std::vector<int> slots;  // with a campaign file in the save folder
        const char* verdict;
    } taken[] = {
        {{2}, "slot 2 is listed free, and its campaign file stands in the save folder\n"},
        {{2, 5}, "slots 2 and 5 are listed free, and their campaign files stand in the save folder\n"},
    };
    for (const auto& k : taken) {
        SCOPED_TRACE(k.verdict);
        fs::remove_all(cwd.path() / "data");
        fs::remove_all(cwd.path() / "out");
        fx::SyntheticGame plain;
        const fs::path saves = cwd.path() / "saves";
        fs::remove_all(saves);
        for (int slot : k.slots)
            fx::writeFile(saves / fx::slotFile(slot), fx::campaignFile(fx::campaignFixture(slot, 10, 24)));
        r = roundTrip(plain, cwd, {"ZUVERIDE_SAVE_DIR=" + saves.string()});
        EXPECT_EQ(r.result.exitCode, 1);
        EXPECT_NE(r.result.out.find(std::string("s.cnf: 232 bytes -> DIFFERENT: ") + k.verdict), std::string::npos)
            << r.result.out;
    }
}

// Difficulty values no choice of the difficulty screen has (an edited
// mt1.dfr) come back as they are, and are told, with what the game makes
// of each, not passed as "identical" without a word.
TEST(CmpRoundTripProgram, DifficultyValuesNoChoiceHasAreTold) {
    fx::TempDir cwd;
    fx::SyntheticGame game;
    game.files()["mt1.dfr"] = fx::difficultyFile({99, -5, 32767, 7, 1000, -1, 50, 12345});
    const RoundTrip r = roundTrip(game, cwd);
    EXPECT_EQ(r.result.exitCode, 0) << r.result.out << r.result.err;
    const std::string values =
        "byte 0 holds 99, not 0..1, played as 0; byte 2 holds -5, not 0..2, played as 2; byte 4 holds 32767, not "
        "0..2, played as 2; byte 6 holds 7, not 0..2, played as 2; byte 8 holds 1000, not 0..1, played as 0; byte 10 "
        "holds -1, not 0..2, played as 1; byte 12 holds 50, not 0..1, read by nothing; byte 14 holds 12345, not 0..1, "
        "played as 1";
    EXPECT_NE(r.result.out.find("mt1.dfr: 16 bytes -> identical (values no choice has: " + values + ")\n"),
              std::string::npos)
        << r.result.out;
    EXPECT_EQ(r.result.err, "[warn] mt1.dfr in the Game folder holds difficulty values no choice has: " + values +
                                "; each stays so until the difficulty screen sets it\n");
    EXPECT_EQ(fx::readAll(r.out / "mt1.dfr"), game.files()["mt1.dfr"]);
}

// s.cnf and mt1.dfr that cannot be loaded say why, in the line and the
// log, as the slots do: "load failed" alone would say nothing. The log has
// each once (s.cnf is read once, not twice, and told once).
TEST(CmpRoundTripProgram, SlotNamesOrDifficultyThatCannotBeLoadedFailWithWhy) {
    fx::TempDir cwd;
    fx::SyntheticGame game;
    game.files()["s.cnf"].clear();
    game.files()["mt1.dfr"].resize(15);
    const RoundTrip r = roundTrip(game, cwd);
    EXPECT_EQ(r.result.exitCode, 1);
    // The slots the game takes from their campaign files are named: c0.cmp's
    // (c8.cmp is the autosave, no slot of the list).
    for (const char* line :
         {"s.cnf: load failed: the file is empty; slot 0 counts as used: its campaign file stands\n",
          "mt1.dfr: load failed: the file is too short (15 bytes)\n", "2 failure(s)\n"})
        EXPECT_NE(r.result.out.find(line), std::string::npos) << line << r.result.out;
    EXPECT_EQ(r.result.err,
              "[error] s.cnf in the Game folder is damaged: the file is empty; it lists no slot, each slot with a "
              "campaign file counts as used, and the next save writes it whole\n[error] mt1.dfr in the Game folder "
              "is damaged: the file is too short (15 bytes); the values it holds whole are kept, and the next save "
              "writes it whole\n");
    EXPECT_FALSE(fs::exists(r.out / "s.cnf"));
    EXPECT_FALSE(fs::exists(r.out / "mt1.dfr"));
}

// A folder or a pipe where the Game folder's save stands is no missing
// save: told "missing", it would pass the check with exit 0.
TEST(CmpRoundTripProgram, AFolderOrAPipeInPlaceOfASaveFails) {
    fx::TempDir cwd;
    fx::SyntheticGame game;
    for (const char* name : {"c0.cmp", "s.cnf"}) game.files().erase(name);
    const fs::path data = cwd.path() / "data";
    fs::create_directories(data / "c0.cmp");
    game.writeTo(data);
    ASSERT_EQ(mkfifo((data / "s.cnf").c_str(), 0644), 0);
    const RoundTrip r = roundTrip(game, cwd);
    EXPECT_EQ(r.result.exitCode, 1) << r.result.out << r.result.err;
    EXPECT_EQ(r.result.out.find("c0.cmp: missing"), std::string::npos) << r.result.out;
    EXPECT_EQ(r.result.out.find("s.cnf: missing"), std::string::npos) << r.result.out;
    // Each line names the file it speaks of, as the log does; the slot list's
    // names the slot the game takes from its campaign file (a folder there
    // stands all the same).
    for (const std::string& line :
         {"\nc0.cmp: the file is a folder (" + (data / "c0.cmp").string() + ")\n",
          "\ns.cnf: the file is not a regular file (" + (data / "s.cnf").string() +
              "); slot 0 counts as used: its campaign file stands\n",
          std::string("c8.cmp: 908 bytes"), std::string("mt1.dfr: 16 bytes -> identical\n"),
          std::string("2 failure(s)\n")})
        EXPECT_NE(r.result.out.find(line), std::string::npos) << line << r.result.out;
    // Once each: s.cnf is read once, not twice, and told once.
    for (const char* file : {"c0.cmp", "s.cnf in the Game folder"}) {
        const std::string line = std::string("[error] could not read ") + file + ": ";
        const size_t at = r.result.err.find(line);
        EXPECT_NE(at, std::string::npos) << line << r.result.err;
        EXPECT_EQ(r.result.err.find(file, r.result.err.find('\n', at)), std::string::npos) << r.result.err;
    }
    EXPECT_FALSE(fs::exists(r.out / "c0.cmp"));
}

// The environment's save folder is settled as the other commands settle
// it: a missing one is made without an error line; one that cannot be a
// folder stops the command before anything is written.
TEST(CmpRoundTripProgram, TheEnvironmentsSaveFolderIsSettledFirst) {
    fx::TempDir cwd;
    fx::SyntheticGame game;
    const fs::path saves = cwd.path() / "saves" / "deep";
    RoundTrip r = roundTrip(game, cwd, {"ZUVERIDE_SAVE_DIR=" + saves.string()});
    EXPECT_EQ(r.result.exitCode, 0) << r.result.out << r.result.err;
    EXPECT_EQ(r.result.err, "");
    EXPECT_NE(r.result.out.find("0 failure(s)\n"), std::string::npos) << r.result.out;
    EXPECT_TRUE(fs::is_directory(saves));

    const fs::path file = cwd.write("afile", "a file, not a folder");
    fs::remove_all(cwd.path() / "out");
    r = roundTrip(game, cwd, {"ZUVERIDE_SAVE_DIR=" + file.string()});
    EXPECT_EQ(r.result.exitCode, 1);
    EXPECT_EQ(r.result.err,
              "[error] cannot create the save directory " + file.string() + " (ZUVERIDE_SAVE_DIR): Not a directory\n");
    EXPECT_EQ(r.result.out.find("failure(s)"), std::string::npos) << r.result.out;
    EXPECT_FALSE(fs::exists(r.out));
}

// With a save folder, named by ZUVERIDE_SAVE_DIR or --save-dir, the check
// takes the saves the game would load: the save folder's own, else the Game
// folder's. Damaged ones there fail it, not passed over for the Game
// folder's copies. Neither folder is written.
TEST(CmpRoundTripProgram, TheSaveFoldersSavesAreChecked) {
    fx::TempDir cwd;
    fx::SyntheticGame game;
    const fs::path data = cwd.path() / "data";
    game.writeTo(data);
    const fs::path saves = cwd.path() / "saves";
    std::vector<uint8_t> cut = game.files().at("c0.cmp");
    cut.resize(340);
    fx::writeFile(saves / "c0.cmp", cut);
    fx::writeFile(saves / "C2.CMP", fx::campaignFile(fx::campaignFixture(2, 10, 24)));
    fx::writeFile(saves / "s.cnf", std::vector<uint8_t>{});
    const std::vector<std::string> inSaves = fx::namesIn(saves);
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::vector<std::string> environment;
    };
    const Case cases[] = {
        {"ZUVERIDE_SAVE_DIR", {}, {"ZUVERIDE_SAVE_DIR=" + saves.string()}},
        {"--save-dir", {"--save-dir", saves.string()}, {"ZUVERIDE_SAVE_DIR=" + (cwd.path() / "other").string()}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const fs::path out = cwd.path() / "out" / k.what;
        std::vector<std::string> args = {"--data", data.string(), "--cmp-roundtrip", out.string()};
        args.insert(args.end(), k.words.begin(), k.words.end());
        const fx::ProgramRun r = fx::runProgram(ZV_BINARY, args, cwd.path(), k.environment);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        for (const char* line : {"c0.cmp: load failed: the file is cut inside a soldier record (340 bytes)\n",
                                 "c1.cmp: missing\n",
                                 "c2.cmp: 572 bytes, year 1 mission 7 pm 27 score 123456 roster 10 -> identical\n",
                                 "c8.cmp: 908 bytes, year 1 mission 7 pm 27 score 123456 roster 24 -> identical\n",
                                 "s.cnf: load failed: the file is empty; slots 0 and 2 count as used: their "
                                 "campaign files stand\n",
                                 "mt1.dfr: 16 bytes -> identical\n",
                                 "2 failure(s)\n"})
            EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
        EXPECT_NE(r.err.find("[error] could not load c0.cmp: the file is cut inside a soldier record (340 bytes)\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(fx::readAll(saves / "c0.cmp"), cut);
        EXPECT_EQ(fx::namesIn(saves), inSaves);
    }
    for (const auto& [name, bytes] : game.files()) EXPECT_EQ(fx::readAll(data / name), bytes) << name;
}

// DIR is written over: the save folder or the Game folder named as DIR
// would have its saves replaced by what the check wrote (from the Game
// folder's copies, before the check read the save folder). Refused, nothing
// written.
TEST(CmpRoundTripProgram, AFolderItReadsIsNoFolderToWriteIn) {
    fx::TempDir cwd;
    fx::SyntheticGame game;
    const fs::path data = cwd.path() / "data";
    game.writeTo(data);
    const fs::path saves = cwd.path() / "saves";
    fx::writeFile(saves / "c0.cmp", fx::campaignFile(fx::campaignFixture(3, 18)));  // saved as slot 3
    const std::vector<uint8_t> players = fx::readAll(saves / "c0.cmp");
    struct Case {
        const char* what;
        fs::path dir;
        std::string err;
    };
    const Case cases[] = {
        {"the save folder", saves,
         "[error] " + saves.string() + " is the save folder: the check would write over the saves it reads\n"},
        {"the Game folder", data,
         "[error] " + data.string() + " is the Game folder: the check would write over the saves it reads\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const fx::ProgramRun r = fx::runProgram(
            ZV_BINARY, {"--data", data.string(), "--cmp-roundtrip", k.dir.string(), "--save-dir", saves.string()},
            cwd.path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, k.err);
        EXPECT_EQ(r.out.find("failure(s)"), std::string::npos) << r.out;
        EXPECT_EQ(fx::readAll(saves / "c0.cmp"), players);
        EXPECT_EQ(fx::namesIn(saves), std::vector<std::string>{"c0.cmp"});
    }
    for (const auto& [name, bytes] : game.files()) EXPECT_EQ(fx::readAll(data / name), bytes) << name;
}

// A slot that cannot be loaded counts as a failure, its line and the log's
// saying why: empty, too short, or naming a campaign or mission the game
// does not have (damaged, with the field, as the log gives it). A slot
// without a file is only missing.
TEST(CmpRoundTripProgram, ASlotThatCannotBeLoadedFailsWithWhy) {
    struct Case {
        int slot;
        std::vector<uint8_t> file;
        const char* reason;
        const char* logged;  // the log's reason, when it says more
    };
    fx::CampaignFixture damaged = fx::campaignFixture(5, 2);
    damaged.mission = 0xFE;
    const Case cases[] = {
        {2, {}, "the file is empty", nullptr},
        {3, std::vector<uint8_t>(100, 3), "the file is too short (100 bytes)", nullptr},
        {5, fx::campaignFile(damaged), "the file is damaged", "the file is damaged (mission 254 is not 0..19 or 255)"},
    };
    fx::TempDir cwd;
    fx::SyntheticGame game;
    for (const Case& k : cases) game.files()[fx::slotFile(k.slot)] = k.file;
    const RoundTrip r = roundTrip(game, cwd);
    EXPECT_EQ(r.result.exitCode, 1);
    EXPECT_NE(r.result.out.find(missingLines(1, 1) +
                                "c2.cmp: load failed: the file is empty\n"
                                "c3.cmp: load failed: the file is too short (100 bytes)\n" +
                                missingLines(4, 4) +
                                "c5.cmp: load failed: the file is damaged (mission 254 is not 0..19 or 255)\n" +
                                missingLines(6, 7)),
              std::string::npos)
        << r.result.out;
    EXPECT_NE(r.result.out.find("3 failure(s)\n"), std::string::npos) << r.result.out;
    for (const Case& k : cases) {
        const std::string file = fx::slotFile(k.slot);
        SCOPED_TRACE(file);
        const std::string line = "[error] could not load " + file + ": " + (k.logged ? k.logged : k.reason) + "\n";
        EXPECT_NE(r.result.err.find(line), std::string::npos) << r.result.err;
        EXPECT_FALSE(fs::exists(r.out / file));
    }
}

// An older copy in DIR that happens to be identical must not hide a save
// that failed (here c8.cmp alone, the one file past a file-size limit).
TEST(CmpRoundTripProgram, AFailedSaveCounts) {
    fx::TempDir cwd;
    fx::SyntheticGame game;
    const fs::path data = cwd.path() / "data";
    game.writeTo(data);
    const fs::path out = cwd.path() / "out" / "new";
    fx::writeFile(out / "c8.cmp", game.files()["c8.cmp"]);
    // c8.cmp (908 bytes) goes past it; c0.cmp (764), s.cnf and mt1.dfr do not.
    const auto r = fx::runProgramWithFileSizeLimit(
        ZV_BINARY, {"--data", data.string(), "--cmp-roundtrip", out.string()}, cwd.path(), 800);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("c8.cmp: save failed\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 failure(s)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("[error] could not save " + (out / "c8.cmp").string() + ": File too large\n"),
              std::string::npos)
        << r.err;
}

// Under a file-size limit (`ulimit -f`) a write past it raises SIGXFSZ,
// which would end the program without a word and leave the temporary file.
// The write fails instead, the save says so and the program goes on.
TEST(CmpRoundTripProgram, AFileSizeLimitFailsTheSaveNotTheProgram) {
    fx::TempDir cwd;
    fx::SyntheticGame game;
    const fs::path data = cwd.path() / "data";
    game.writeTo(data);
    const fs::path out = cwd.path() / "out";
    // c0.cmp (764 bytes) and c8.cmp (908) go past it; s.cnf (232) and mt1.dfr (16) do not.
    const auto r = fx::runProgramWithFileSizeLimit(
        ZV_BINARY, {"--data", data.string(), "--cmp-roundtrip", out.string()}, cwd.path(), 500);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    for (const char* line : {"c0.cmp: save failed\n", "c8.cmp: save failed\n", "s.cnf: 232 bytes -> identical\n",
                             "mt1.dfr: 16 bytes -> identical\n", "2 failure(s)\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    for (const char* name : {"c0.cmp", "c8.cmp"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(r.err.find("[error] could not save " + (out / name).string() + ": File too large\n"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(out / name));
    }
    EXPECT_EQ(fx::namesIn(out), (std::vector<std::string>{"mt1.dfr", "s.cnf"}));  // no temporary file left
}

TEST(CmpRoundTripProgram, NothingToCheckFails) {
    fx::TempDir cwd;
    fx::SyntheticGame game;
    for (const char* name : {"c0.cmp", "c8.cmp", "s.cnf", "mt1.dfr"}) game.files().erase(name);
    const RoundTrip r = roundTrip(game, cwd);
    EXPECT_EQ(r.result.exitCode, 1);
    EXPECT_NE(r.result.out.find(missingLines(0, 8) + "s.cnf: missing\nmt1.dfr: missing\nno save file to check in "),
              std::string::npos)
        << r.result.out;
    EXPECT_NE(r.result.out.find("0 failure(s)\n"), std::string::npos) << r.result.out;
    EXPECT_TRUE(fs::is_directory(r.out));  // created with its parents

    const fs::path data = cwd.path() / "data";
    auto usage = fx::runProgram(ZV_BINARY, {"--data", data.string(), "--cmp-roundtrip"}, cwd.path());
    EXPECT_EQ(usage.exitCode, 1);
    EXPECT_EQ(usage.err, "[error] usage: --cmp-roundtrip DIR [--save-dir SAVES]\n");
}

}  // namespace
