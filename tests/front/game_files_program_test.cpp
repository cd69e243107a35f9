// The real program on Game folders whose files are far longer than their
// formats hold, stand where the executable should, or leave an archive's
// directory damaged: every file is read only as far as its format reaches,
// told with its name where that matters to the player, and nothing else.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/byte_writer.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/mission_files.h"
#include "fixtures/other_user.h"
#include "fixtures/run_program.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"
#include "platform/files/byte_reader.h"

namespace {

namespace fs = std::filesystem;

// Far below what reading any of the grown files whole would take.
constexpr uint64_t kAddressSpace = uint64_t(1) << 30;
// The size the grown files are made (sparse: they cost no disk).
constexpr uint64_t kGrownSize = uint64_t(6) << 30;

const char* const kShot[] = {"--shot", "x.bmp"};
const std::string kShotSaved = "[info] screenshot x.bmp (320x200): saved\n";

// The file's path in a row's folders: the Game folder's, or beside the program.
fs::path fileIn(const fs::path& folder, const std::string& name) {
    return name == "zuveride.cfg" ? folder / name : folder / "Game" / name;
}

// A file read whole at every start, however long, would end the program
// with std::bad_alloc and SIGABRT for a sparse mt.exe of 40 GB, with
// "[error] std::bad_alloc", naming no file, for a font or an archive, and
// hold the game for minutes for a save. Each is read no further than its
// format reaches: bytes after an executable's load module, an archive's
// last entry or a font's bit rows cost nothing and are no fault, and a
// save or the settings are read one byte past their largest size and told
// as longer by what their size says, the game going on. Where the file's
// own header reaches further than memory holds, memory runs out reading
// it, told with the file's name.
TEST(GameFilesProgram, AFileFarLongerThanItsFormatIsReadOnlyAsFarAsItReaches) {
    using Change = std::function<void(fx::SyntheticGame&)>;
    struct Case {
        const char* what;
        std::string file;
        Change change;                   // the folder's files before they are written
        std::vector<std::string> words;  // after --data
        int exitCode;
        std::string err;  // PATH: the file's path; N: its size past its format's largest
        std::string out;  // a line of standard output: the game went on
        bool runsOutOfMemory = false;
    };
    const auto none = [](fx::SyntheticGame&) {};
    const std::vector<std::string> shot(std::begin(kShot), std::end(kShot));
    const std::string adviceAfterDefaults =
        "; using the default settings. The file is kept as it is and no settings are saved over it: make it a "
        "file you can read, or move it away\n";
    const std::vector<Case> cases = {
        {"mt.exe", "mt.exe", none, shot, 0, "", kShotSaved},
        {"an archive", "LIB02.LIB", none, shot, 0, "", kShotSaved},
        {"a font", "prop.fnt", none, shot, 0, "", kShotSaved},
        {"a campaign file",
         "c0.cmp",
         none,
         {"--screen", "campaign", "--slot", "0", "--keys", "Enter@prompt+0,Esc@campaign+2"},
         0,
         "[error] could not load c0.cmp: the file is longer than its 40 soldier records by N bytes\n",
         "[info] screen campaign returned 1\n"},
        {"the slot list", "s.cnf", none, shot, 0,
         "[error] s.cnf in the Game folder is damaged: the file is longer than its records by N bytes; the slots it "
         "lists whole are kept, each slot with a campaign file counts as used, and the next save writes it whole\n",
         kShotSaved},
        {"the difficulty", "mt1.dfr", none, shot, 0,
         "[error] mt1.dfr in the Game folder is damaged: the file is longer than its records by N bytes; the values "
         "it holds whole are kept, and the next save writes it whole\n",
         kShotSaved},
        {"the settings", "zuveride.cfg", none, shot, 0,
         "[warn] could not read PATH: the file is longer than 1 MiB" + adviceAfterDefaults, kShotSaved},
        {"an archive whose last entry runs to the file's end", "LIB02.LIB",
         [](fx::SyntheticGame& g) { g.archive(fx::SyntheticGame::kScreenArchive).setEndOffset(0); }, shot, 1,
         "[error] Couldn't open LIB02.LIB: there is not enough memory to read the file (PATH)\n", "", true},
        {"a font whose bit rows reach 3 GiB", "prop.fnt",
         [](fx::SyntheticGame& g) {
             std::vector<uint8_t>& font = g.files().at("prop.fnt");
             mt::storeLE16(&font[34], 0xFFFF);
             mt::storeLE16(&font[36], 0xC000);
         },
         shot, 1,
         "[error] prop.fnt: there is not enough memory to read the file (PATH)\n[error] Couldn't load prop.fnt\n", "",
         true},
        // Its size fields give 4 GiB of bit rows, not to be read before its magic is looked at.
        {"a file that is no font", "prop.fnt",
         [](fx::SyntheticGame& g) {
             std::vector<uint8_t>& font = g.files().at("prop.fnt");
             std::copy_n("NotAFontFile", 12, font.begin());
             mt::storeLE32(&font[34], 0xFFFFFFFF);
         },
         shot, 1, "[error] prop.fnt: not a VantelFont v2 file\n[error] Couldn't load prop.fnt\n", ""},
    };
    ASSERT_EQ(fx::SyntheticGame().libraryName(fx::SyntheticGame::kScreenArchive), "LIB02.LIB");
    std::vector<std::unique_ptr<fx::ProgramCopy>> copies;
    std::vector<fx::ProgramRun> runs(cases.size());
    std::vector<std::thread> threads;
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        copies.push_back(std::make_unique<fx::ProgramCopy>(ZV_BINARY));
        if (c.runsOutOfMemory && !fx::kAddressSpaceLimited) continue;
        const fs::path folder = copies[k]->folder();
        fx::SyntheticGame game;
        c.change(game);
        game.writeTo(folder / "Game");
        if (c.file == "zuveride.cfg") copies[k]->write(c.file, "window_scale = 2\n");
        fs::resize_file(fileIn(folder, c.file), kGrownSize);
        std::vector<std::string> args = {"--data", (folder / "Game").string()};
        args.insert(args.end(), c.words.begin(), c.words.end());
        threads.emplace_back([&copy = *copies[k], args, &run = runs[k]] {
            run = fx::runProgramWithAddressSpaceLimit(copy.program().string(), args, copy.folder(), kAddressSpace, 180);
        });
    }
    for (std::thread& t : threads) t.join();
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.what);
        if (c.runsOutOfMemory && !fx::kAddressSpaceLimited) continue;  // memory never runs out there
        const fx::ProgramRun& r = runs[k];
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        const uint64_t largest = c.file == "c0.cmp" ? 1292 : c.file == "s.cnf" ? 232 : 16;
        std::string err = c.err;
        if (const size_t at = err.find("PATH"); at != std::string::npos)
            err.replace(at, 4, fileIn(copies[k]->folder(), c.file).string());
        if (const size_t at = err.find(" N "); at != std::string::npos)
            err.replace(at + 1, 1, std::to_string(kGrownSize - largest));
        EXPECT_EQ(r.err, err);
        if (!c.out.empty()) {
            EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        }
    }
}

// mt.exe that cannot be read is told with the reason and the path, as an
// archive's failure is, not in one bare line, "Could not read mt.exe from
// the Game folder.", whatever stands in its place; one that is no
// executable, or a copy cut inside its header, in one line with its path;
// a cut copy as one, however early the cut. A name of its library table
// that no file copied from the game can have (a byte no DOS name has, or a
// shape none has: `..`, a four-letter extension) is told as mt.exe damaged,
// not as an archive missing from the folder ("Couldn't open ..: the file
// is missing from the Game folder"); a name past ASCII that a file of the
// folder has all the same still opens.
TEST(GameFilesProgram, AnExecutableThatCannotBeReadIsToldWithItsReason) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& exe)> put;
        std::string err;  // PATH: the executable's path
    };
    const std::vector<uint8_t> whole = fx::SyntheticGame().exe().bytes();
    const auto cutAt = [&whole](size_t size) {
        return [&whole, size](const fs::path& exe) {
            fx::writeFile(exe, std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(size)));
        };
    };
    const auto tooShort = [&whole](size_t size) {
        return "PATH is too short: " + std::to_string(size) + " bytes of the " + std::to_string(whole.size()) +
               " its header gives. It is not the whole MORV Team V1.0 executable this port supports.\n";
    };
    const std::string cannot = "Could not read mt.exe from the Game folder: ";
    // Byte `at` of the library table's record `k` set to `byte`; the archive
    // of that record renamed to the name it then gives, when `renamed`.
    const auto libraryName = [&whole](int k, size_t at, uint8_t byte, bool renamed = false) {
        return [&whole, k, at, byte, renamed](const fs::path& exe) {
            std::vector<uint8_t> bytes = whole;
            const size_t record = fx::ExeBuilder::kHeaderParagraphs * 16u +
                                  fx::ExeBuilder::index(fx::SyntheticGame::kLibrarySegment,
                                                        uint16_t(k * fx::SyntheticGame::kLibraryRecord));
            bytes[record + at] = byte;
            fx::writeFile(exe, bytes);
            if (!renamed) return;
            const std::string name = fx::SyntheticGame().libraryName(k);
            std::string given = name;
            given[at] = char(byte);
            fs::rename(exe.parent_path() / name, exe.parent_path() / given);
        };
    };
    // The library table's record `k` naming `given` (cut at the name's 10
    // bytes); the archive of that record renamed to it, when `renamed`.
    const auto libraryNamed = [&whole](int k, std::string given, bool renamed = false) {
        return [&whole, k, given, renamed](const fs::path& exe) {
            std::vector<uint8_t> bytes = whole;
            const size_t record = fx::ExeBuilder::kHeaderParagraphs * 16u +
                                  fx::ExeBuilder::index(fx::SyntheticGame::kLibrarySegment,
                                                        uint16_t(k * fx::SyntheticGame::kLibraryRecord));
            std::fill_n(bytes.begin() + std::ptrdiff_t(record), 10, 0);
            std::copy(given.begin(), given.end(), bytes.begin() + std::ptrdiff_t(record));
            fx::writeFile(exe, bytes);
            if (renamed) fs::rename(exe.parent_path() / fx::SyntheticGame().libraryName(k), exe.parent_path() / given);
        };
    };
    const std::string table = "[error] mt.exe is damaged: its library table's record ";
    const std::string noFile = ", a name no file copied from the game has: ";
    const Case cases[] = {
        {"a folder", [](const fs::path& exe) { fs::create_directory(exe); }, cannot + "the file is a folder (PATH)\n"},
        {"a pipe", [](const fs::path& exe) { ASSERT_EQ(::mkfifo(exe.c_str(), 0644), 0); },
         cannot + "the file is not a regular file (PATH)\n"},
        {"a link whose target is gone", [](const fs::path& exe) { fs::create_symlink("gone.exe", exe); },
         cannot + "the file is a link whose target is gone (PATH)\n"},
        {"a file the player may not read",
         [&whole](const fs::path& exe) {
             fx::writeFile(exe, whole);
             fx::makeUnreadable(exe);
         },
         cannot + "the file cannot be read: Permission denied (PATH)\n"},
        {"an empty file", cutAt(0), cannot + "the file is empty, not an MZ executable (PATH)\n"},
        {"seven bytes that begin with MZ",
         [](const fs::path& exe) { fx::writeFile(exe, std::vector<uint8_t>{'M', 'Z', 0, 0, 0, 0, 0}); },
         cannot + "the file is too short: 7 bytes, fewer than an MZ header's 28 (PATH)\n"},
        {"a zeroed header",
         [&whole](const fs::path& exe) {
             std::vector<uint8_t> zeroed = whole;
             std::fill_n(zeroed.begin(), 28, 0);
             fx::writeFile(exe, zeroed);
         },
         cannot + "not an MZ executable (PATH)\n"},
        {"a copy cut at 7 bytes", cutAt(7), tooShort(7)},
        {"a copy cut inside its header's paragraphs", cutAt(30), tooShort(30)},
        {"a library table's name of a byte past ASCII", libraryName(3, 7, 0xBD),
         table + "3 (at 5124:002A) names LIB03.L\\xbdB, a name no file copied from the game has: its byte 7 is 0xBD "
                 "(PATH)\n"},
        {"a library table's name with a mark DOS keeps out of names", libraryName(9, 3, '*'),
         table + "9 (at 5124:007E) names LIB*9.LIB, a name no file copied from the game has: its byte 3 is 0x2A "
                 "(PATH)\n"},
        {"a library table's name of a control byte", libraryName(40, 0, 0x01),
         table + "40 (at 5124:0230) names \\x01IB40.LIB, a name no file copied from the game has: its byte 0 is "
                 "0x01 (PATH)\n"},
        {"a library table's empty name", libraryName(0, 0, 0), table + "0 (at 5124:0000) names no archive (PATH)\n"},
        {"a library table's name with a space", libraryName(3, 3, ' '),
         table + "3 (at 5124:002A) names LIB 3.LIB" + noFile + "its byte 3 is 0x20 (PATH)\n"},
        {"a library table's name of the folder itself", libraryNamed(1, "."),
         table + "1 (at 5124:000E) names ." + noFile + "it names the folder itself (PATH)\n"},
        {"a library table's name of the folder above", libraryNamed(2, ".."),
         table + "2 (at 5124:001C) names .." + noFile + "it names the folder above it (PATH)\n"},
        {"a library table's name with nothing before its dot", libraryNamed(4, ".LIB"),
         table + "4 (at 5124:0038) names .LIB" + noFile + "it is no DOS name: nothing comes before its dot (PATH)\n"},
        {"a library table's name of 9 characters before its dot", libraryNamed(5, "LIBRARY05."),
         table + "5 (at 5124:0046) names LIBRARY05." + noFile +
             "it is no DOS name: it has 9 characters before its dot (PATH)\n"},
        {"a library table's name of 10 characters without a dot", libraryNamed(6, "LIBRARY006"),
         table + "6 (at 5124:0054) names LIBRARY006" + noFile +
             "it is no DOS name: it has 10 characters and no dot (PATH)\n"},
        {"a library table's name with a second dot", libraryNamed(7, "LIB.07.LIB"),
         table + "7 (at 5124:0062) names LIB.07.LIB" + noFile + "it is no DOS name: it has a second dot (PATH)\n"},
        {"a library table's name with nothing after its dot", libraryNamed(8, "LIB08."),
         table + "8 (at 5124:0070) names LIB08." + noFile + "it is no DOS name: nothing follows its dot (PATH)\n"},
        {"a library table's name with a four-letter extension", libraryNamed(3, "LIB03.LIBX"),
         table + "3 (at 5124:002A) names LIB03.LIBX" + noFile +
             "it is no DOS name: its extension has 4 characters (PATH)\n"},
        // A DOS name's longest stem and shortest extension: it opens.
        {"a name of 8 characters and a one-letter extension", libraryNamed(10, "LIBRAR10.L", true), ""},
        // A file of the folder has the name: it opens, and the game goes on.
        {"a name past ASCII a file has all the same", libraryName(5, 7, 0xBD, true), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fx::ProgramCopy copy(ZV_BINARY);
        const fs::path game = copy.folder() / "Game";
        fx::SyntheticGame().writeTo(game);
        fs::remove(game / "mt.exe");
        fx::giveToPlayer(game);
        c.put(game / "mt.exe");
        const fx::ProgramRun r = copy.runAsPlayer({"--data", game.string(), "--shot", "x.bmp"});
        EXPECT_EQ(r.exitCode, c.err.empty() ? 0 : 1);
        std::string err = c.err;
        if (const size_t at = err.find("PATH"); at != std::string::npos) err.replace(at, 4, (game / "mt.exe").string());
        EXPECT_EQ(r.err, err);
    }
}

// An archive holding a nameless entry (here an otherwise empty LIB03.LIB,
// told once as it opens) must not make every screen that looks for a file
// it may do without log "... is in no archive, and LIB03.LIB's directory is
// damaged": the recruit screen's voice clip, the bulletin's chatter, the
// camp picture of the debrief, report and historic pages. Those lookups are
// quiet, as they are on an undamaged folder; a file a screen needs and
// misses (the mission's narrative, taken out here) is still told with the
// damaged directory.
TEST(GameFilesProgram, ALookupOfAFileTheGameMayDoWithoutTellsNoDamagedDirectory) {
    fx::SyntheticGame game;
    game.archive(3) = fx::KrlibWriter().add("", "nameless");
    for (int m = 0; m < 80; ++m) game.archive(fx::SyntheticGame::kScreenArchive).remove(fx::missionStem(m) + ".T");
    fx::TempDir cwd;
    game.writeTo(cwd.path() / "Game");
    const std::string program = fx::privateProgram(ZV_BINARY, cwd.path() / "bin").string();
    const std::string opened = "[error] LIB03.LIB: its directory is damaged: its one entry has no name\n";
    struct Case {
        std::vector<std::string> words;
        std::string needed;  // what the screen needs and misses, told after the archive's line
    };
    const Case cases[] = {
        {{"--screen", "recruit", "--keys", "Esc@recruit+1"}, ""},
        {{"--screen", "bull", "--keys", "Esc@bull+1"}, "c2m08.T"},
        {{"--screen", "debrief", "--keys", "Esc@debrief+1"}, "c2m08.T"},
        {{"--screen", "report", "--keys", "AltX@1"}, "c2m08.T"},
        {{"--screen", "historic", "--keys", "AltX@1"}, "c2m08.T"},
    };
    std::vector<fx::ProgramRun> runs(std::size(cases));
    std::vector<std::thread> threads;
    for (size_t k = 0; k < std::size(cases); ++k) {
        std::vector<std::string> args = {"--data", (cwd.path() / "Game").string()};
        args.insert(args.end(), cases[k].words.begin(), cases[k].words.end());
        threads.emplace_back([&, args, k] { runs[k] = fx::runProgram(program, args, cwd.path(), 180); });
    }
    for (std::thread& t : threads) t.join();
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.words[1]);
        const fx::ProgramRun& r = runs[k];
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::string err = opened;
        if (!c.needed.empty())
            err += "[error] " + c.needed +
                   " is in no archive, and LIB03.LIB's directory is damaged: its one entry "
                   "has no name\n[warn] text " +
                   c.needed + " missing\n";
        EXPECT_EQ(r.err, err);
        EXPECT_NE(r.out.find("[info] screen " + c.words[1] + " returned"), std::string::npos) << r.out;
    }
}

}  // namespace
