// The real program, started on synthetic Game folders.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sstream>
#include <string>
#include <vector>

#include "fixtures/run_program.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"
#include "platform/entry_args.h"
#include "platform/files/krlib.h"

namespace {

fx::ProgramRun run(const std::vector<std::string>& args, const fx::TempDir& cwd) {
    return fx::runProgram(ZV_BINARY, args, cwd.path());
}

TEST(Program, HelpPrintsTheUsageAndOpensNothing) {
    fx::TempDir cwd;
    auto r = run({"--scale", "2", "--help"}, cwd);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, mt::kUsageText);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 15);
    EXPECT_EQ(r.err, "");
}

// The settings file beside the program is read before "--help" is seen: a
// folder there must not end the program with an uncaught exception, nor a
// pipe keep it waiting for ever.
TEST(Program, AnUnreadableSettingsFileLeavesTheDefaults) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
    };
    const Case cases[] = {
        {"a folder", [](const std::filesystem::path& p) { fx::writeFile(p / "keep", std::vector<uint8_t>{1}); },
         "Is a directory"},
        {"a pipe", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         "not a regular file"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const fx::ProgramCopy copy(ZV_BINARY);
        k.make(copy.folder() / "zuveride.cfg");
        const auto r = copy.run({"--help"}, 30);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, mt::kUsageText);
        EXPECT_TRUE(r.err.starts_with("[warn] could not read ")) << r.err;
        EXPECT_TRUE(r.err.ends_with(std::string("zuveride.cfg: ") + k.why +
                                    "; using the default settings. The file is kept as it is and no settings are "
                                    "saved over it: make it a file you can read, or move it away\n"))
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(Program, StartUpFailuresNameWhatIsWrong) {
    fx::TempDir cwd;
    auto r = run({}, cwd);  // no Game folder anywhere
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "Could not find the original MORV Team files.\n\n"
              "Copy all files from your MORV Team installation (mt.exe, *.lib, *.fnt, ...) into a folder named "
              "\"Game\" next to zuveride.exe.\n");

    r = run({"--data", cwd.str(), "--shot", "x.bmp"}, cwd);  // a folder without mt.exe
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Could not find mt.exe in the directory given with --data.\n");

    // One line with the path, not a bare error line and a pathless one.
    fx::TempDir notMz;
    notMz.write("MT.EXE", "this is no executable at all");
    r = run({"--data", notMz.str()}, cwd);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Could not read mt.exe from the Game folder: not an MZ executable (" +
                         (notMz.path() / "MT.EXE").string() + ")\n");

    fx::TempDir wrongVersion;
    fx::SyntheticGame game;
    game.exe().dgText(fx::ExeBuilder::kVersionOffset, "MORV Team  V1.1");
    game.writeTo(wrongVersion.path());
    r = run({"--data", wrongVersion.str()}, cwd);
    EXPECT_EQ(r.exitCode, 1);
    // The folder actually used: "Game/" named another than the one given with --data.
    EXPECT_EQ(r.err, (wrongVersion.path() / "mt.exe").string() +
                         " is not the MORV Team V1.0 executable this port supports.\n");

    // A copy that stopped short is told as cut, not as another version.
    fx::TempDir cut;
    fx::SyntheticGame().writeTo(cut.path());
    const std::filesystem::path exe = cut.path() / "mt.exe";
    const auto whole = std::filesystem::file_size(exe);
    std::filesystem::resize_file(exe, whole / 2);
    r = run({"--data", cut.str()}, cwd);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, exe.string() + " is too short: " + std::to_string(whole / 2) + " bytes of the " +
                         std::to_string(whole) +
                         " its header gives. It is not the whole MORV Team V1.0 executable this port supports.\n");
}

// Every word is read before the Game folder is looked for: without one,
// the help switch gives the program's usage and a misspelt option is told
// as one, neither answered that the original files could not be found.
TEST(Program, WordsAreReadBeforeTheGameFolderIsLookedFor) {
    fx::TempDir cwd;  // no Game folder anywhere
    const struct {
        std::vector<std::string> words;
        int exitCode;
        std::string out, err;
    } cases[] = {
        // The original's help is texts of mt.exe: without it, the program's usage.
        {{"-h"}, 0, mt::kUsageText, ""},
        {{"--scale", "2", "?"}, 0, mt::kUsageText, ""},
        {{"--data", cwd.str(), "h"}, 0, mt::kUsageText, ""},
        {{"--bogus"}, 1, "", "[error] --bogus is no option of the program or the game (README.md lists them)\n"},
        {{"5x", "-h"},
         1,
         "",
         "[error] \"5x\" is no mission number: a mission is written as its number, 1..80, alone or after the switch "
         "letters (5, t5)\n"},
        {{"--screen", "intel", "x"}, 1, "", "[error] --screen takes no word \"x\"\n"},
        {{"--keys", "Esc", "--setup-screen", "extra"},
         1,
         "",
         "[error] --keys before the command: a command's options go after it; --setup-screen takes no word "
         "\"extra\"\n"},
        // The viewers answer their usage with 2, as in the original port.
        {{"--data", cwd.str(), "--view-world", "1", "bogus"}, 2, "", "[error] --view-world takes no word \"bogus\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.front() + " " + c.words.back());
        const auto r = run(c.words, cwd);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(Program, GameFolderInTheWorkingDirectoryIsFound) {
    fx::TempDir cwd;
    fx::SyntheticGame().writeTo(cwd.path() / "Game");
    auto r = run({"--shot", "shot.bmp", "--shot-after", "0.1"}, cwd);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("[info] Game data: "), std::string::npos) << r.out;
}

// Told with the reason and the folder it was looked for in, as a damaged
// one is ("Couldn't open LIB07.LIB" named neither).
TEST(Program, MissingArchiveStopsTheGame) {
    fx::TempDir cwd;
    fx::SyntheticGame game;
    game.writeTo(cwd.path());
    std::filesystem::remove(cwd.path() / game.libraryName(7));
    auto r = run({"--data", cwd.str(), "--shot", "x.bmp"}, cwd);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "[error] Couldn't open " + game.libraryName(7) + ": the file is missing from the Game folder (" +
                         cwd.str() + ")\n");
}

// A damaged archive ends the game in one line that names the archive and
// what is wrong with it (an empty archive logged its fault and then the
// game's line about it). Names the game cannot ask for are no such damage:
// the format holds them and the original opened the archive; an entry then
// not found is told with them ("Couldn't load PAL3.pal" named no archive),
// and a directory without one readable name when it is opened.
TEST(Program, ADamagedArchiveIsNamedWithWhatIsWrongInOneLine) {
    constexpr int kArchive = fx::SyntheticGame::kScreenArchive;
    using Damage = std::function<std::string(fx::KrlibWriter&, const std::filesystem::path&, const std::string&)>;
    // Each writes the damaged archive over the whole one and gives the
    // program's error lines up to the game's own.
    const std::vector<uint8_t> zeros(13, 0), noName = {0xB7, 0x01, 0xFF, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const auto entryAt = [](size_t i) {
        return "entry " + std::to_string(i) + " (at offset " + std::to_string(7 + 18 * i) + ")";
    };
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"the pointer's name overwritten with zeros",
         [&](fx::KrlibWriter& w, const std::filesystem::path& lib, const std::string& name) {
             const size_t at = w.indexOf("cursor.pic").value();
             fx::writeFile(lib, w.setNameField(at, zeros).bytes());
             return "[error] cursor.pic is in no archive, and " + name + "'s directory is damaged: " +
                    entryAt(at) + " has no name\n[warn] picture cursor.pic not found\n[error] Couldn't load cursor.pic\n";
         }},
        {"bytes that are no name",
         [&](fx::KrlibWriter& w, const std::filesystem::path& lib, const std::string& name) {
             const size_t at = w.indexOf("sight.pic").value();
             fx::writeFile(lib, w.setNameField(at, noName).bytes());
             return "[error] sight.pic is in no archive, and " + name + "'s directory is damaged: " + entryAt(at) +
                    " holds no file name\n[warn] picture sight.pic not found\n[error] Couldn't load sight.pic\n";
         }},
        {"every name lost",
         [&](fx::KrlibWriter& w, const std::filesystem::path& lib, const std::string& name) {
             const size_t count = w.bytes()[5] | size_t(w.bytes()[6]) << 8;
             for (size_t i = 0; i < count; ++i) w.setNameField(i, zeros);
             fx::writeFile(lib, w.bytes());
             const std::string none = "none of its " + std::to_string(count) + " entries holds a file name";
             return "[error] " + name + ": its directory is damaged: " + none +
                    "\n[error] DAYPAL.pal is in no archive, and " + name + "'s directory is damaged: " + none +
                    "\n[warn] palette DAYPAL.pal not found\n[error] Couldn't load DAYPAL.pal\n";
         }},
        {"an empty file",
         [](fx::KrlibWriter&, const std::filesystem::path& lib, const std::string& name) {
             fx::writeFile(lib, std::vector<uint8_t>{});
             return "[error] Couldn't open " + name + ": the file is empty, not a KRLIB archive\n";
         }},
        {"a directory longer than the file",
         [](fx::KrlibWriter& w, const std::filesystem::path& lib, const std::string& name) {
             std::vector<uint8_t> bytes = w.bytes();
             bytes.resize(40);
             fx::writeFile(lib, bytes);
             const size_t count = bytes[5] | size_t(bytes[6]) << 8;
             return "[error] Couldn't open " + name + ": its directory of " + std::to_string(count) +
                    " entries needs " + std::to_string(7 + 18 * (count + 1)) + " bytes, the file has 40\n";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fx::TempDir cwd;
        fx::SyntheticGame game;
        game.writeTo(cwd.path());
        const std::string lib = game.libraryName(kArchive);
        const std::string want = c.damage(game.archive(kArchive), cwd.path() / lib, lib);
        const auto r = run({"--data", cwd.str(), "--shot", "x.bmp"}, cwd);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, want);
    }
}

// Something else in the place of an archive or a font is named for what it
// is, not told only "Couldn't open LIB02.LIB" or "Couldn't load prop.fnt",
// as a missing file is; a pipe is not waited on.
TEST(Program, AFolderOrPipeInPlaceOfAnArchiveOrAFontIsNamed) {
    const auto folder = [](const std::filesystem::path& p) { std::filesystem::create_directories(p / "keep"); };
    const auto pipe = [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); };
    const struct {
        const char* what;
        bool archive;  // else the font prop.fnt
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
    } cases[] = {
        {"a folder for an archive", true, folder, "the file is a folder"},
        {"a pipe for an archive", true, pipe, "the file is not a regular file"},
        {"a folder for a font", false, folder, "the file is a folder"},
        {"a pipe for a font", false, pipe, "the file is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fx::TempDir cwd;
        fx::SyntheticGame game;
        game.writeTo(cwd.path());
        const std::string name = c.archive ? game.libraryName(fx::SyntheticGame::kScreenArchive) : "prop.fnt";
        const std::filesystem::path path = cwd.path() / name;
        std::filesystem::remove(path);
        c.make(path);
        const auto r = fx::runProgram(ZV_BINARY, {"--data", cwd.str(), "--shot", "x.bmp"}, cwd.path(), 30);
        EXPECT_EQ(r.exitCode, 1);
        const std::string said = std::string(c.why) + " (" + path.string() + ")";
        EXPECT_EQ(r.err, c.archive ? "[error] Couldn't open " + name + ": " + said + "\n"
                                   : "[error] " + name + ": " + said + "\n[error] Couldn't load " + name + "\n");
    }
}

// A copy of an archive that stopped short: its error lines name each entry
// it lost, not the archive alone, line after line, and the entry the cut
// runs through with the bytes it lost and those that remain. The readers
// after the archive do not call a lost entry "not found".
TEST(Program, ACutArchiveNamesTheEntriesItLost) {
    fx::TempDir cwd;
    fx::SyntheticGame game;
    game.writeTo(cwd.path());
    const std::string lib = game.libraryName(fx::SyntheticGame::kSoldierArchive);
    constexpr uint32_t kCut = 2400;
    // The entry the cut runs through, as the whole archive's directory gives it.
    mt::KRLib whole;
    ASSERT_TRUE(whole.parse(lib, fx::readAll(cwd.path() / lib)));
    const auto through = std::find_if(whole.entries().begin(), whole.entries().end(),
                                      [&](const auto& e) { return e.offset < kCut && e.offset + e.length > kCut; });
    ASSERT_NE(through, whole.entries().end());
    std::filesystem::resize_file(cwd.path() / lib, kCut);
    const std::string partial = "[error] " + lib + "/" + through->name + ": " +
                                std::to_string(through->offset + through->length - kCut) + " of its " +
                                std::to_string(through->length) + " bytes lie beyond the archive's end (2400 bytes); " +
                                std::to_string(kCut - through->offset) + " remain";
    // The simulation reads the characters' files; a mission played with a
    // practice squad reads the roster's soldier files as well.
    const std::vector<std::string> commands[] = {
        {"--sim-mission", "1", "--ticks", "200"},
        {"--play-mission", "1", "--keys", "Esc@mission+1,Esc@mission+2,y@mission+2.5"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> args = {"--data", cwd.str()};
        args.insert(args.end(), command.begin(), command.end());
        const auto r = run(args, cwd);
        int lost = 0, cut = 0;
        std::istringstream err(r.err);
        for (std::string line; std::getline(err, line);) {
            EXPECT_EQ(line.find("not found"), std::string::npos) << line;
            if (!line.starts_with("[error] " + lib)) continue;
            EXPECT_TRUE(line.starts_with("[error] " + lib + "/")) << line;
            if (line == partial) {
                ++cut;
                continue;
            }
            ++lost;
            EXPECT_TRUE(line.ends_with(" lies beyond the archive's end (2400 bytes)")) << line;
        }
        EXPECT_GT(lost, 1) << r.err;
        if (command[0] == "--play-mission") {
            // The practice squad's roster: the soldier it cut is told once, by the archive.
            EXPECT_EQ(cut, 1) << r.err;
            EXPECT_EQ(r.err.find("[warn] soldier file"), std::string::npos) << r.err;
        }
        // A lost character is damaged, not missing.
        EXPECT_NE(r.err.find("[warn] mission: vc01.se in " + lib + " is damaged\n"), std::string::npos) << r.err;
    }
}

TEST(Program, ScreenshotRunWritesTheFileAndEndsNormally) {
    fx::TempDir cwd;
    fx::SyntheticGame().writeTo(cwd.path() / "data");
    auto r = run({"--data", (cwd.path() / "data").string(), "--shot", "shot.bmp", "--shot-after", "0.2",
                  "--original"},
                 cwd);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("[info] preset: Original\n"), std::string::npos) << r.out;
    auto bmp = fx::readAll(cwd.path() / "shot.bmp");
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
}

TEST(Program, ScreenshotRunsThatCannotSucceedFail) {
    fx::TempDir cwd;
    fx::SyntheticGame().writeTo(cwd.path() / "data");
    const std::string data = (cwd.path() / "data").string();
    auto r = run({"--data", data, "--shot"}, cwd);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "--shot needs a file name: --shot FILE\n");

    // The reason is told: it read "Could not write the screenshot X." alone.
    const std::string unwritable = (cwd.path() / "no" / "folder" / "shot.bmp").string();
    r = run({"--data", data, "--shot", unwritable, "--shot-after", "0.1"}, cwd);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("[error] Could not write the screenshot " + unwritable + ": No such file or directory.\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("[warn] screenshot"), std::string::npos) << r.err;  // told once
    // Past the user's file-size limit (a 64000-pixel picture in 1000 bytes).
    r = fx::runProgramWithFileSizeLimit(ZV_BINARY, {"--data", data, "--shot", "big.bmp", "--shot-after", "0.1"},
                                        cwd.path(), 1000);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("[error] Could not write the screenshot big.bmp: File too large.\n"), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(cwd.path() / "big.bmp"));
}

// A screenshot on one of the program's descriptors, which the shell sends
// to a file: it is written whole through a temporary file beside it, and a
// descriptor has none. That is the reason told, not "No such file or
// directory" of a file that stands, and the file is left as the shell gave it.
TEST(Program, AScreenshotOnADescriptorSaysWhyItCannotBeWritten) {
    fx::TempDir cwd;
    fx::SyntheticGame().writeTo(cwd.path() / "data");
    const std::string data = (cwd.path() / "data").string();
    struct Case {
        const char* shot;
        const char* redirection;  // of the program's descriptors, to f
        bool keepsWhatStands;     // f still starts with what it held; else the shell emptied it
    };
    const Case cases[] = {{"/dev/stdout", "> f", false}, {"/dev/fd/3", "3>> f", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.shot) + " " + k.redirection);
        const std::filesystem::path f = cwd.write("f", "earlier\n");
        const fx::ProgramRun r = fx::runProgram(
            "/bin/sh",
            {"-c", std::string("exec \"$0\" \"$@\" ") + k.redirection, ZV_BINARY, "--data", data, "--shot", k.shot,
             "--shot-after", "0.1"},
            cwd.path(), 120);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_NE(r.err.find(std::string("[error] Could not write the screenshot ") + k.shot +
                             ": the file is written whole through a temporary file beside it, and a descriptor has "
                             "no folder to hold one.\n"),
                  std::string::npos)
            << r.err;
        const std::string text = fx::readText(f);
        EXPECT_EQ(text.starts_with("earlier\n"), k.keepsWhatStands) << text.substr(0, 200);
        EXPECT_EQ(text.find("BM"), std::string::npos) << text.substr(0, 200);
        EXPECT_EQ(fx::namesIn(cwd.path()), (std::vector<std::string>{"data", "f"}));
    }
}

TEST(Program, DeveloperCommandsStopAtAnOptionLeftWithoutItsValue) {
    fx::TempDir cwd;
    fx::SyntheticGame().writeTo(cwd.path() / "data");
    const std::string data = (cwd.path() / "data").string();
    struct Case {
        std::vector<std::string> words;
        int exitCode;
        std::string out, err;  // the whole of each
    } cases[] = {
        {{"--screen", "intel", "--keys"}, 1, "", "[error] --keys needs a key script: --keys SPEC\n"},
        {{"--main-loop", "--save-dir"}, 1, "", "[error] --save-dir needs a folder: --save-dir DIR\n"},
        {{"--setup-screen", "--keys"}, 1, "", "[error] --keys needs a key script: --keys SPEC\n"},
        {{"--play-mission", "1", "--keys", "Esc", "--save-dir"}, 2, "", "[error] --save-dir needs a folder: --save-dir DIR\n"},
        {{"--sim-mission", "1", "--log"}, 2, "", "[error] --log needs a file name: --log FILE\n"},
        {{"--view-world", "1", "--keys"}, 2, "", "[error] --keys needs a key script: --keys SPEC\n"},
        {{"--view-model", "0", "stand", "hour"}, 2, "", "[error] hour needs an hour: hour H\n"},
        {{"--bench-view", "1", "frames"}, 2, "", "[error] frames needs a number: frames N\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--data", data};
        args.insert(args.end(), c.words.begin(), c.words.end());
        SCOPED_TRACE(c.words.front());
        // Without the value the commands waited for a player; the time limit ends such a run.
        const fx::ProgramRun r = fx::runProgram(ZV_BINARY, args, cwd.path(), 30);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_EQ(fx::withoutStartUpLines(r.out), c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

// A save folder that cannot be one stops the run before anything is played,
// whether the environment or a developer command named it; one that is
// missing is made.
TEST(Program, ASaveFolderThatCannotBeOneStopsTheRunWhereverItIsNamed) {
    fx::TempDir cwd;
    fx::SyntheticGame().writeTo(cwd.path() / "data");
    const std::string data = (cwd.path() / "data").string();
    const std::string file = cwd.write("saves.txt", "a file, not a folder").string();
    const std::string fresh = (cwd.path() / "new" / "saves").string();
    const std::vector<std::string> difficulty = {"--screen", "difficulty", "--keys", "q@difficulty+0.3"};
    const auto with = fx::joinWords;
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::string environment;  // "" leaves ZUVERIDE_SAVE_DIR unset
        int exitCode;
        std::string err;  // how standard error begins
    } cases[] = {
        {"a file in the environment", difficulty, file, 1,
         "[error] cannot create the save directory " + file + " (ZUVERIDE_SAVE_DIR): "},
        {"a file in the environment, the game itself", {"--original", "--shot", "x.bmp", "--shot-after", "0.5"}, file,
         1, "[error] cannot create the save directory " + file + " (ZUVERIDE_SAVE_DIR): "},
        {"a file for --save-dir", with(difficulty, {"--save-dir", file}), "", 1,
         "[error] cannot create the save directory " + file + ": "},
        {"a file for --play-mission's --save-dir", {"--play-mission", "1", "--save-dir", file}, "", 1,
         "[error] play-mission: cannot create the save directory " + file + ": "},
        {"a missing folder in the environment", difficulty, fresh, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(cwd.path() / "new");
        std::filesystem::remove(cwd.path() / "x.bmp");
        const std::vector<std::string> environment = {
            c.environment.empty() ? "ZUVERIDE_SAVE_DIR" : "ZUVERIDE_SAVE_DIR=" + c.environment};
        const fx::ProgramRun r = fx::runProgram(ZV_BINARY, with({"--data", data}, c.words), cwd.path(), environment, 30);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
        if (c.exitCode == 0) {
            EXPECT_TRUE(std::filesystem::is_directory(c.environment));
        }
        EXPECT_FALSE(std::filesystem::exists(cwd.path() / "x.bmp"));
    }
}

TEST(Program, OriginalHelpSwitchesPrintTheExecutablesTexts) {
    fx::TempDir cwd;
    fx::SyntheticGame game;
    game.writeTo(cwd.path());
    std::string expected = "\n";
    for (uint16_t off : fx::SyntheticGame::kHelpTexts) {
        expected += off == fx::ExeBuilder::kVersionOffset ? "MORV Team  V1.0" : fx::SyntheticGame::helpText(off);
        if (off > 4959) expected += "\n";
    }
    for (const char* sw : {"h", "?", "H"}) {
        SCOPED_TRACE(sw);
        auto r = run({"--data", cwd.str(), "--shot", "x.bmp", "5", sw}, cwd);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(cwd.path() / "x.bmp"));
    }
}

}  // namespace
