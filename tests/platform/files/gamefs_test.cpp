#include "platform/files/gamefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/byte_writer.h"
#include "fixtures/exe_builder.h"
#include "fixtures/font_writer.h"
#include "fixtures/game_folder.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/other_user.h"
#include "fixtures/temp_dir.h"
#include "platform/files/byte_reader.h"
#include "platform/files/exeimage.h"
#include "platform/files/krlib.h"
#include "platform/gfx/font.h"

namespace fs = std::filesystem;

namespace {

// Runs a test body with the working directory changed, and puts it back.
class ScopedCwd {
   public:
    explicit ScopedCwd(const fs::path& p) : saved_(fs::current_path()) { fs::current_path(p); }
    ~ScopedCwd() { fs::current_path(saved_); }

   private:
    fs::path saved_;
};

class GameFSInit : public ::testing::Test {
   protected:
    void SetUp() override {
        program = dir.path() / "top" / "up" / "prog";
        cwd = dir.path() / "cwd";
        fs::create_directories(program);
        fs::create_directories(cwd);
        mt::gameFS().reset();
    }
    void TearDown() override { mt::gameFS().reset(); }

    // A "Game" folder under `parent` holding an entry called `exeName`.
    fs::path game(const fs::path& parent, const std::string& exeName = "mt.exe") {
        fs::create_directories(parent / "Game");
        dir.write(fs::relative(parent / "Game" / exeName, dir.path()).string(), "MZ");
        return parent / "Game";
    }

    bool init(const std::string& dataDir, const std::string& programDir, std::string* log = nullptr) {
        ScopedCwd inCwd(cwd);
        testing::internal::CaptureStdout();
        const bool ok = mt::gameFS().init(dataDir, programDir);
        std::string out = testing::internal::GetCapturedStdout();
        if (log) *log = out;
        return ok;
    }

    fx::TempDir dir;
    fs::path program, cwd;
};

TEST_F(GameFSInit, DataFolderIsTheOnlyCandidate) {
    game(program);
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    EXPECT_FALSE(init(data.string(), program.string()));
    EXPECT_EQ(mt::gameFS().root(), "");

    dir.write("data/MT.EXE", "MZ");
    std::string log;
    EXPECT_TRUE(init(data.string() + "/", program.string(), &log));
    EXPECT_EQ(mt::gameFS().root(), data.string());
    EXPECT_EQ(log, "[info] Game data: " + data.string() + "\n");

    // A relative data folder is made absolute against the working directory.
    dir.write("cwd/rel/Mt.Exe", "MZ");
    EXPECT_TRUE(init("./rel/../rel", ""));
    EXPECT_EQ(mt::gameFS().root(), (cwd / "rel").string());
}

TEST_F(GameFSInit, SearchOrderNextToTheProgramThenUpThenWorkingDirectory) {
    struct Case {
        const char* what;
        std::vector<int> folders;  // 0 program, 1 parent, 2 grandparent, 3 working directory
        int expected;              // -1: none qualifies
    };
    const Case cases[] = {
        {"all four: next to the program wins", {0, 1, 2, 3}, 0},
        {"one level above", {1, 2, 3}, 1},
        {"two levels above", {2, 3}, 2},
        {"working directory last", {3}, 3},
        {"none", {}, -1},
    };
    const char* spellings[] = {"Mt.Exe", "MT.EXE", "mt.exe", "mT.eXe"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path places[] = {program, program.parent_path(), program.parent_path().parent_path(), cwd};
        for (const fs::path& p : places) fs::remove_all(p / "Game");
        for (int f : c.folders) game(places[f], spellings[f]);
        mt::gameFS().reset();
        const bool ok = init("", program.string());
        EXPECT_EQ(ok, c.expected >= 0);
        EXPECT_EQ(mt::gameFS().root(), c.expected >= 0 ? (places[c.expected] / "Game").string() : "");
    }
}

TEST_F(GameFSInit, CandidateRules) {
    // A Game folder without the executable does not stop the search.
    fs::create_directories(program / "Game");
    dir.write("top/up/prog/Game/SAMPLE.AD", "x");
    const fs::path parentGame = game(program.parent_path(), "Mt.Exe");
    EXPECT_TRUE(init("", program.string()));
    EXPECT_EQ(mt::gameFS().root(), parentGame.string());

    // A trailing separator and dot parts do not count as levels.
    EXPECT_TRUE(init("", program.string() + "/"));
    EXPECT_EQ(mt::gameFS().root(), parentGame.string());
    EXPECT_TRUE(init("", (program / ".." / "prog" / ".").string()));
    EXPECT_EQ(mt::gameFS().root(), parentGame.string());

    // An entry called mt.exe that is itself a folder makes its folder qualify.
    fs::create_directories(program / "Game" / "MT.EXE");
    EXPECT_TRUE(init("", program.string()));
    EXPECT_EQ(mt::gameFS().root(), (program / "Game").string());

    // "Game" as a plain file, and no program folder: only the working directory counts.
    fs::remove_all(cwd / "Game");
    dir.write("cwd/Game", "not a folder");
    EXPECT_FALSE(init("", ""));
    fs::remove(cwd / "Game");
    game(cwd);
    EXPECT_TRUE(init("", ""));
    EXPECT_EQ(mt::gameFS().root(), (cwd / "Game").string());
}

class GameFSFiles : public ::testing::Test {
   protected:
    fx::GameFolder game;
    fx::GameFolder::Mount mounted = game.mount();
    std::string under(const std::string& name) { return (game.path() / name).string(); }
};

TEST_F(GameFSFiles, ResolveMatchesIgnoringCase) {
    game.put("sample.ad", "s");
    game.put("MSC01.XMI", "m");
    game.makeDir("SFX01.VOC");  // a folder named like a wanted file
    game.put("sfx01.voc", "v");
    game.makeDir("WORLD.W");
    ASSERT_EQ(::mkfifo(under("music.xmi").c_str(), 0644), 0);

    EXPECT_EQ(mt::gameFS().resolve("SAMPLE.AD"), under("sample.ad"));
    EXPECT_EQ(mt::gameFS().resolve("sample.ad"), under("sample.ad"));
    EXPECT_EQ(mt::gameFS().resolve("msc01.xmi"), under("MSC01.XMI"));
    EXPECT_EQ(mt::gameFS().resolve("SFX01.VOC"), under("sfx01.voc"));
    EXPECT_EQ(mt::gameFS().resolve("world.w"), "");
    EXPECT_EQ(mt::gameFS().resolve("MUSIC.XMI"), "");
    EXPECT_EQ(mt::gameFS().resolve("missing.bin"), "");
    EXPECT_EQ(mt::gameFS().resolve("sample.a"), "");

    std::vector<uint8_t> out{7};
    EXPECT_FALSE(mt::gameFS().readFile("music.xmi", out));  // never opens the FIFO
    EXPECT_EQ(out, std::vector<uint8_t>{7});

    mt::gameFS().reset();
    EXPECT_EQ(mt::gameFS().resolve("sample.ad"), "");
}

TEST_F(GameFSFiles, NamesFromDataFilesStayInsideTheFolder) {
    game.base().write("secret.txt", "outside");
    game.put("sub/inner.bin", "inside a subfolder");
    const std::string unsafe[] = {"../secret.txt",
                                  "..",
                                  ".",
                                  "",
                                  "/etc/passwd",
                                  game.base().str() + "/secret.txt",
                                  "sub/inner.bin",
                                  "sub\\inner.bin",
                                  "..\\secret.txt",
                                  std::string("a\0b", 3)};
    for (const std::string& name : unsafe) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(mt::gameFS().resolve(name), "");
        std::vector<uint8_t> out;
        EXPECT_FALSE(mt::gameFS().readFile(name, out));
        EXPECT_FALSE(mt::gameFS().writeFile(name, {1, 2, 3}));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("[warn] refusing file name"), std::string::npos) << log;
    }
    EXPECT_EQ(fx::readText(game.base().path() / "secret.txt"), "outside");
    EXPECT_EQ(fx::readText(game.path() / "sub" / "inner.bin"), "inside a subfolder");
}

TEST_F(GameFSFiles, ReadFile) {
    game.put("EMPTY.BIN", "");
    game.put("Data.Bin", std::vector<uint8_t>{0, 1, 2, 255});

    std::vector<uint8_t> out{9, 9};
    EXPECT_TRUE(mt::gameFS().readFile("empty.bin", out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(mt::gameFS().readFile("DATA.BIN", out));
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 1, 2, 255}));

    out = {5};
    EXPECT_FALSE(mt::gameFS().readFile("missing.bin", out));
    EXPECT_EQ(out, std::vector<uint8_t>{5});
}

// Something else in a file's place is told with its path, where a missing
// file is quiet (its reader names it); a pipe is never waited on.
TEST_F(GameFSFiles, WhatStandsInPlaceOfAFileIsTold) {
    game.makeDir("LIB02.LIB");
    game.makeDir("prop.fnt");
    ASSERT_EQ(::mkfifo(under("LIB03.LIB").c_str(), 0644), 0);
    fs::create_symlink(game.path() / "gone.bin", game.path() / "LIB04.LIB");
    game.put("LIB05.LIB", "locked");
    game.put("LIB06.LIB", "whole");
    fx::giveToPlayer(game.base().path());
    fx::makeUnreadable(game.path() / "LIB05.LIB");
    struct Case {
        const char* name;
        std::string why;
    } cases[] = {
        {"LIB02.LIB", "the file is a folder (" + under("LIB02.LIB") + ")"},
        {"PROP.FNT", "the file is a folder (" + under("prop.fnt") + ")"},  // in another case
        {"lib03.lib", "the file is not a regular file (" + under("LIB03.LIB") + ")"},
        {"LIB04.LIB", "the file is a link whose target is gone (" + under("LIB04.LIB") + ")"},
        {"LIB05.LIB", "the file cannot be read: Permission denied (" + under("LIB05.LIB") + ")"},
        {"LIB07.LIB", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const std::string got = fx::asPlayer([name] {
            std::vector<uint8_t> out{7};
            std::string why = "stale";
            const bool read = mt::gameFS().readFile(name, out, why);
            return (read ? "read " : "") + why + (out == std::vector<uint8_t>{7} ? "" : " (out changed)");
        });
        EXPECT_EQ(got, c.why);
    }
    std::vector<uint8_t> out;
    std::string why = "stale";
    EXPECT_TRUE(mt::gameFS().readFile("lib06.LIB", out, why));
    EXPECT_EQ(out, fx::bytesOf("whole"));
    EXPECT_EQ(why, "");
}

// Each original file is read no further than its format reaches, by the
// reach its reader gives: the bytes after it cost nothing however many
// there are (an 800 MB archive with zeros after its last entry must not be
// read whole at every start, nor a sparse 40 GB mt.exe end the program). A
// file that ends sooner is read to its end, for its reader to tell.
TEST_F(GameFSFiles, AFileIsReadNoFurtherThanItsFormatReaches) {
    using Bytes = std::vector<uint8_t>;
    auto grown = [](Bytes bytes, size_t more) {
        bytes.resize(bytes.size() + more, 0xA5);
        return bytes;
    };
    const Bytes exe = fx::ExeBuilder().bytes(4000);
    // No pages and a partial last one: the end wraps below zero, and the
    // module is read as far as segment:offset reaches it.
    Bytes wraps = grown(Bytes{'M', 'Z', 5, 0, 0, 0, 0, 0, 2, 0}, 32 + 0xFFFF0 + 700);
    fx::KrlibWriter lib;
    lib.add("A.PIC", "aaaa").add("B.PAL", "bbbbbb");
    fx::KrlibWriter toFileEnd = lib, pastFileEnd = lib, emptyPastEntries = lib;
    toFileEnd.setEndOffset(0);
    pastFileEnd.setEndOffset(uint32_t(lib.bytes().size() + 500));
    // B.PAL reads A.PIC's bytes; A.PIC, empty, lies past them, inside the file.
    const uint32_t firstData = lib.dataOffset(0);
    emptyPastEntries.setOffset(0, firstData + 7).setOffset(1, firstData).setEndOffset(firstData + 4);
    fx::FontSpec spec;
    spec.bytesPerRow = 2;
    spec.height = 3;
    spec.bits = {1, 2, 3, 4, 5, 6};
    const Bytes font = fx::vantelFont(spec);
    Bytes noFont = font;
    std::copy_n("NotAFontFile", 12, noFont.begin());
    mt::storeLE32(&noFont[34], 0xFFFFFFFF);  // 4 GiB of bit rows, were it a font
    struct Case {
        const char* what;
        Bytes file;
        mt::GameFS::Reach reach;
        size_t read;
    };
    const Case cases[] = {
        {"mt.exe and bytes after its load module", grown(exe, 5000), mt::ExeImage::moduleReach, exe.size()},
        {"mt.exe whose header gives no end", wraps, mt::ExeImage::moduleReach, 32 + 0xFFFF0},
        {"mt.exe cut inside its header", Bytes(exe.begin(), exe.begin() + 20), mt::ExeImage::moduleReach, 20},
        {"something else than mt.exe", grown(fx::bytesOf("NE"), 5000), mt::ExeImage::moduleReach, 28},
        {"an archive and bytes after its last entry", grown(lib.bytes(), 3000), mt::KRLib::archiveReach,
         lib.bytes().size()},
        {"an archive whose last entry runs to the file's end", grown(toFileEnd.bytes(), 3000), mt::KRLib::archiveReach,
         toFileEnd.bytes().size() + 3000},
        {"an archive whose last entry ends past the file's end", pastFileEnd.bytes(), mt::KRLib::archiveReach,
         pastFileEnd.bytes().size()},
        {"an archive with an empty entry past its entries' ends", grown(emptyPastEntries.bytes(), 3000),
         mt::KRLib::archiveReach, firstData + 7},
        {"something else than an archive", grown(fx::bytesOf("KRLIX"), 3000), mt::KRLib::archiveReach, 7},
        {"a font and bytes after its bit rows", grown(font, 3000), mt::Font::fontReach, font.size()},
        {"something else than a font", grown(noFont, 3000), mt::Font::fontReach, mt::Font::kHeaderSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.put("FILE.BIN", c.file);
        Bytes out;
        std::string why;
        ASSERT_TRUE(mt::gameFS().readFile("file.bin", out, why, c.reach)) << why;
        EXPECT_EQ(out, Bytes(c.file.begin(), c.file.begin() + std::ptrdiff_t(c.read)));
    }
}

// A file whose format sets no bound is read up to a size no file of the
// game comes near, and a longer one is refused with its path.
TEST_F(GameFSFiles, AFileWithoutABoundIsReadToItsCap) {
    const fs::path file = game.put("SAMPLE.AD", "");
    fs::resize_file(file, mt::GameFS::kLargestFile);
    std::vector<uint8_t> out;
    std::string why;
    EXPECT_TRUE(mt::gameFS().readFile("sample.ad", out, why));
    EXPECT_EQ(out.size(), mt::GameFS::kLargestFile);
    fs::resize_file(file, mt::GameFS::kLargestFile + 1);
    out = {7};
    EXPECT_FALSE(mt::gameFS().readFile("sample.ad", out, why));
    EXPECT_EQ(why, "the file is longer than 64 MiB (" + under("SAMPLE.AD") + ")");
    EXPECT_EQ(out, std::vector<uint8_t>{7});
}

TEST_F(GameFSFiles, WriteFileReplacesAnyCaseVariantInPlace) {
    game.put("s.cnf", "old");
    EXPECT_TRUE(mt::gameFS().writeFile("S.CNF", {'n', 'e', 'w'}));
    EXPECT_EQ(fx::readText(game.path() / "s.cnf"), "new");
    EXPECT_FALSE(fs::exists(game.path() / "S.CNF"));

    EXPECT_TRUE(mt::gameFS().writeFile("C8.CMP", {1, 2}));
    EXPECT_EQ(fx::readAll(game.path() / "C8.CMP"), (std::vector<uint8_t>{1, 2}));

    // A folder named like the file is never written through.
    game.makeDir("MT1.DFR");
    EXPECT_FALSE(mt::gameFS().writeFile("MT1.DFR", {1}));
    EXPECT_TRUE(fs::is_directory(game.path() / "MT1.DFR"));

    size_t files = 0;
    for (const auto& e : fs::directory_iterator(game.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 2u);  // no temporary files left behind

    mt::gameFS().reset();
    EXPECT_FALSE(mt::gameFS().writeFile("x.bin", {1}));
}

TEST(GameFSNames, EqualsIgnoreCaseIsAsciiOnly) {
    EXPECT_TRUE(mt::equalsIgnoreCase("MT.EXE", "mt.exe"));
    EXPECT_TRUE(mt::equalsIgnoreCase("", ""));
    EXPECT_FALSE(mt::equalsIgnoreCase("mt.exe", "mt.ex"));
    EXPECT_FALSE(mt::equalsIgnoreCase("[", "{"));        // 0x5B vs 0x7B differ by 0x20 but are not letters
    EXPECT_FALSE(mt::equalsIgnoreCase("\xC4", "\xE4"));  // Latin-1 letters are not folded
    EXPECT_FALSE(mt::equalsIgnoreCase("@", "`"));
}

}  // namespace
