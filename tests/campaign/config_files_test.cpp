// "s.cnf" and "mt1.dfr": their fields, the bytes kept behind each name, and
// round trips through real files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

#include "campaign/config_files.h"
#include "campaign/roster.h"
#include "campaign/save_slots.h"
#include "fixtures/other_user.h"
#include "fixtures/save_files.h"
#include "save_rig.h"

namespace campaigntest {
namespace {

namespace fs = std::filesystem;

using mt::game::ConfigFile;
using mt::game::SlotConfig;

class ConfigFiles : public SaveTest {
   protected:
    // Puts what `make` makes under `name` in a fresh save folder, the
    // player's (when the tests run as root, the player is another user, and
    // a `locked` file root's, as a run with sudo leaves it), and answers
    // what `run` reports, run as the player when `locked`.
    std::string runOnSaveFile(const std::string& name, const std::function<void(const fs::path&)>& make,
                              bool locked, const std::function<std::string()>& run) {
        fs::remove_all(saves());
        fs::create_directories(saves());
        useSaveDir();
        const fs::path file = saves() / name;
        make(file);
        fx::giveToPlayer(saves().parent_path(), false);
        fx::giveToPlayer(saves());
        if (locked) fx::makeUnreadable(file);
        return locked ? fx::asPlayer(run) : run();
    }
    // `log` with the save file `name`'s path in place of the P of "(P", or
    // the Game folder's copy's in place of the G of "(G".
    std::string withPath(std::string log, const std::string& name) const {
        if (const size_t at = log.find("(P"); at != std::string::npos) log.replace(at + 1, 1, (saves() / name).string());
        if (const size_t at = log.find("(G"); at != std::string::npos) log.replace(at + 1, 1, (game() / name).string());
        return log;
    }
};

std::array<char, 26> field(const std::string& bytes) {
    std::array<char, 26> f{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), f.size()), f.begin());
    return f;
}

TEST_F(ConfigFiles, SlotConfigurationFields) {
    const fx::SlotConfigFixture want = fx::slotConfigFixture();
    const auto file = fx::slotConfigFile(want);
    ASSERT_EQ(file.size(), 232u);
    ConfigFile f;
    ASSERT_TRUE(mt::game::parseConfig(file.data(), file.size(), f));
    EXPECT_EQ(f.word0, -2);
    EXPECT_EQ(f.byte2, 0x5A);
    EXPECT_EQ(f.lastSlot, 2);
    EXPECT_EQ(f.used, want.used);
    EXPECT_EQ(f.names[2], field(want.names[2]));
    EXPECT_EQ(f.tail, want.tail);
    EXPECT_EQ(f.tailLong, 0xDEADBEEFu);
    std::vector<uint8_t> out;
    mt::game::serializeConfig(f, out);
    EXPECT_EQ(out, file);

    fx::writeFile(game() / "s.cnf", file);
    SlotConfig& cfg = mt::game::slotConfig();
    ASSERT_TRUE(mt::game::cfgLoadSCnf(cfg));
    EXPECT_EQ(cfg.raw, f);
    EXPECT_EQ(c::lastSlot(), 2);
    EXPECT_TRUE(c::slotUsed(0));
    EXPECT_FALSE(c::slotUsed(1));
    EXPECT_EQ(c::slotName(0), "First campaign");
    EXPECT_EQ(c::slotName(2), "Second");
    EXPECT_EQ(c::slotName(3), "");
}

// Renaming writes the new name and one NUL over the old field: the rest of
// the old name, its NUL and whatever stood behind it stay.
TEST_F(ConfigFiles, ARenameKeepsTheBytesBehindTheNewName) {
    fx::SlotConfigFixture s = fx::slotConfigFixture();
    s.names[2] = std::string("ABCDEFGHI\0xyz", 13);
    fx::writeFile(game() / "s.cnf", fx::slotConfigFile(s));
    ASSERT_TRUE(mt::game::cfgLoadSCnf(mt::game::slotConfig()));
    EXPECT_EQ(c::slotName(2), "ABCDEFGHI");
    c::setSlotName(2, "AB");
    mt::game::slotConfig().names[5] = std::string(30, 'L');  // set past the setter
    ASSERT_TRUE(mt::game::cfgSaveSCnf(mt::game::slotConfig()));

    s.names[2] = std::string("AB\0DEFGHI\0xyz", 13);
    s.names[5] = std::string(25, 'L');
    EXPECT_EQ(fx::readAll(game() / "s.cnf"), fx::slotConfigFile(s));
    // The image read stays what the file held.
    EXPECT_EQ(mt::game::slotConfig().raw.names[2], field(std::string("ABCDEFGHI\0xyz", 13)));
}

// What a run makes of the slot list as it stands: it reads "s.cnf", then
// saves a campaign into slot 1 as the campaign screen does (the slot's
// file, its name, the last slot). Told as text, so a run as the player (a
// child process) reports the same way.
std::string slotListRun() {
    std::string r;
    testing::internal::CaptureStderr();
    const bool whole = mt::game::cfgLoadSCnf(mt::game::slotConfig());
    r += std::string("read ") + (whole ? "whole" : "not whole") + "\n" + testing::internal::GetCapturedStderr();
    const SlotConfig& cfg = mt::game::slotConfig();
    r += "fault '" + cfg.read.fault + "'" + (cfg.read.damaged ? " damaged" : "") +
         (cfg.read.unreadable ? " unreadable" : "") + "\nlast " + std::to_string(cfg.lastSlot) + " used ";
    for (uint8_t u : cfg.used) r += u ? '1' : '0';
    for (const std::string& name : cfg.names) r += "|" + name;
    c::rosterNew(0);
    testing::internal::CaptureStderr();
    const bool slot = c::save(1);
    c::setSlotName(1, "Slot one");
    const bool list = c::setLastSlot(1);
    r += std::string("\nslot ") + (slot ? "saved" : "not saved") + ", list " + (list ? "saved" : "not saved") + "\n" +
         testing::internal::GetCapturedStderr();
    return r;
}

// A slot list that cannot be read or is damaged is told once, naming s.cnf,
// its folder and the fault; whatever it holds whole stays (each slot's used
// flag and name, the last slot when it is one) and the next save writes it
// back. A slot whose campaign file stands counts as used then, missing list
// included, and is written back as used: the list read whole next time
// still knows it. One that cannot be read at all is never replaced: the
// slot's own file is written, the list's write refused. The Game folder's
// copy, read when the save folder has none, is never written: whatever
// stands there, the save folder's list is.
TEST_F(ConfigFiles, ASlotListThatCannotBeReadOrIsDamagedIsToldAndLosesNoSlot) {
    const std::vector<uint8_t> original = fx::slotConfigFile(fx::slotConfigFixture());  // slots 0, 2; last 2
    const auto cut = [&](size_t n) {
        return [&original, n](const fs::path& p) {
            fx::writeFile(p, std::vector<uint8_t>(original.begin(), original.begin() + ptrdiff_t(n)));
        };
    };
    const auto lastSlot = [&](uint8_t last) {
        return [&original, last](const fs::path& p) {
            std::vector<uint8_t> b = original;
            b[3] = last;
            fx::writeFile(p, b);
        };
    };
    const auto whole = [&](const fs::path& p) { fx::writeFile(p, original); };
    const auto tooLong = [&](const fs::path& p) {
        std::vector<uint8_t> b = original;
        b.resize(b.size() + 8, 0xEE);
        fx::writeFile(p, b);
    };
    const auto folder = [](const fs::path& p) { fs::create_directories(p / "keep"); };
    const auto pipe = [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); };
    const auto gone = [](const fs::path& p) { fs::create_symlink(p.parent_path() / "elsewhere" / "s.cnf", p); };
    // The campaign files of slots 0 and 2 beside the list, made by `make`.
    const auto withSlotFiles = [](std::function<void(const fs::path&)> make) {
        return [make](const fs::path& p) {
            make(p);
            for (int slot : {0, 2})
                fx::writeFile(p.parent_path() / fx::slotFile(slot),
                              fx::campaignFile(fx::campaignFixture(uint8_t(slot), 3)));
        };
    };
    // The Game folder's copy made by `make`; none in the save folder.
    const auto inGame = [this](std::function<void(const fs::path&)> make) {
        return [this, make](const fs::path&) { make(game() / "s.cnf"); };
    };
    const std::string kept = "used 10100000|First campaign||Second|||||";
    const std::string none = "used 00000000||||||||";
    const std::string byFiles = "used 10100000||||||||";
    const std::string damaged =
        "; the slots it lists whole are kept, each slot with a campaign file counts as used, and the next save writes "
        "it whole\n";
    const std::string listsNone =
        "; it lists no slot, each slot with a campaign file counts as used, and the next save writes it whole\n";
    const std::string notKnown =
        "; the slots it lists are not known this run, each slot with a campaign file counts as used, and no save "
        "writes over it\n";
    const std::string inSaves = "s.cnf in the save folder";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool asPlayer;                 // run as the player, to whom the file is root's
        std::string log;               // the load's one line, the path as P (G in the Game folder)
        std::string state;             // the fault, then the slots as read
        int held;                      // bytes of the list the next save starts from; -1 none: not replaced
        std::array<uint8_t, 8> taken;  // the used flags of the list written, slot 1 aside
    };
    const std::array<uint8_t, 8> zeroTwo{1, 0, 1, 0, 0, 0, 0, 0}, free{};
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, false, "", "fault ''\nlast 255 " + none, 0, free},
        {"missing, slots 0 and 2 with their files", withSlotFiles([](const fs::path&) {}), false, "",
         "fault ''\nlast 255 " + byFiles, 0, zeroTwo},
        {"cut to 100 bytes", cut(100), false,
         "[error] " + inSaves + " is damaged: the file is too short (100 bytes)" + damaged,
         "fault 'the file is too short (100 bytes)' damaged\nlast 2 " + kept, 100, zeroTwo},
        {"cut to 8 bytes", cut(8), false,
         "[error] " + inSaves + " is damaged: the file is too short (8 bytes)" + damaged,
         "fault 'the file is too short (8 bytes)' damaged\nlast 2 used 10100000||||||||", 8, zeroTwo},
        {"cut before the last slot", cut(3), false,
         "[error] " + inSaves + " is damaged: the file is too short (3 bytes)" + listsNone,
         "fault 'the file is too short (3 bytes)' damaged\nlast 255 " + none, 3, free},
        {"cut before slot 2's flag, slots 0 and 2 with their files", withSlotFiles(cut(6)), false,
         "[error] " + inSaves + " is damaged: the file is too short (6 bytes)" + damaged,
         "fault 'the file is too short (6 bytes)' damaged\nlast 2 " + byFiles, 6, zeroTwo},
        {"empty", cut(0), false, "[error] " + inSaves + " is damaged: the file is empty" + listsNone,
         "fault 'the file is empty' damaged\nlast 255 " + none, 0, free},
        {"a last slot past the slots", lastSlot(0x77), false,
         "[error] " + inSaves + " is damaged: its last slot 119 is not a slot" + damaged,
         "fault 'its last slot 119 is not a slot' damaged\nlast 255 " + kept, 232, zeroTwo},
        {"longer than its records", tooLong, false,
         "[error] " + inSaves + " is damaged: the file is longer than its records by 8 bytes" + damaged,
         "fault 'the file is longer than its records by 8 bytes' damaged\nlast 2 " + kept, 232, zeroTwo},
        {"unreadable", whole, true,
         "[error] could not read " + inSaves + ": the file cannot be read (P: Permission denied)" + notKnown,
         "fault 'the file cannot be read' unreadable\nlast 255 " + none, -1, free},
        {"unreadable, slots 0 and 2 with their files", withSlotFiles(whole), true,
         "[error] could not read " + inSaves + ": the file cannot be read (P: Permission denied)" + notKnown,
         "fault 'the file cannot be read' unreadable\nlast 255 " + byFiles, -1, free},
        {"a folder", folder, false, "[error] could not read " + inSaves + ": the file is a folder (P)" + notKnown,
         "fault 'the file is a folder' unreadable\nlast 255 " + none, -1, free},
        {"a pipe", pipe, false, "[error] could not read " + inSaves + ": the file is not a regular file (P)" + notKnown,
         "fault 'the file is not a regular file' unreadable\nlast 255 " + none, -1, free},
        {"a link whose target is gone", gone, false,
         "[error] could not read " + inSaves + ": the file is a link whose target is gone (P)" + notKnown,
         "fault 'the file is a link whose target is gone' unreadable\nlast 255 " + none, -1, free},
        {"the Game folder's a folder, slots 0 and 2 with their files", withSlotFiles(inGame(folder)), false,
         "[error] could not read s.cnf in the Game folder: the file is a folder (G); the slots it lists are not known "
         "this run, each slot with a campaign file counts as used, and the next save writes s.cnf in the save "
         "folder\n",
         "fault 'the file is a folder'\nlast 255 " + byFiles, 0, zeroTwo},
        {"the Game folder's empty, slots 0 and 2 with their files", withSlotFiles(inGame(cut(0))), false,
         "[error] s.cnf in the Game folder is damaged: the file is empty; it lists no slot, each slot with a campaign "
         "file counts as used, and the next save writes s.cnf in the save folder\n",
         "fault 'the file is empty' damaged\nlast 255 " + byFiles, 0, zeroTwo},
        {"the Game folder's cut to 100 bytes", inGame(cut(100)), false,
         "[error] s.cnf in the Game folder is damaged: the file is too short (100 bytes); the slots it lists whole are "
         "kept, each slot with a campaign file counts as used, and the next save writes them to s.cnf in the save "
         "folder\n",
         "fault 'the file is too short (100 bytes)' damaged\nlast 2 " + kept, 100, zeroTwo},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        mt::game::slotConfig() = {};
        fs::remove_all(game() / "s.cnf");
        const std::string report = runOnSaveFile("s.cnf", k.make, k.asPlayer, slotListRun);
        const fs::path file = saves() / "s.cnf";
        const std::string log = withPath(k.log, "s.cnf");
        const bool replaced = k.held >= 0;
        EXPECT_EQ(report,
                  "read not whole\n" + log + k.state + "\nslot saved, list " +
                      (replaced ? "saved\n"
                                : "not saved\n[error] could not save " + inSaves + ": the file could not be read\n"));
        EXPECT_TRUE(fs::is_regular_file(saves() / "c1.cmp"));
        if (replaced) {
            // What the list held, slot 1 saved and made the last one.
            std::vector<uint8_t> want(original.begin(), original.begin() + k.held);
            want.resize(232, 0);
            std::copy(k.taken.begin(), k.taken.end(), want.begin() + 4);
            want[3] = 1;
            want[4 + 1] = 1;
            const std::string one = "Slot one";
            std::copy(one.begin(), one.end(), want.begin() + 12 + 26);
            want[12 + 26 + one.size()] = 0;
            EXPECT_EQ(fx::readAll(file), want);
        } else if (k.asPlayer) {
            EXPECT_EQ(fx::readAll(file), original);  // read as root
        } else {
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file)));
        }
    }
    // The Game folder's copy stayed as it was made.
    EXPECT_EQ(fx::readAll(game() / "s.cnf"), std::vector<uint8_t>(original.begin(), original.begin() + 100));
    fs::remove(game() / "s.cnf");
    // KEPT: a last slot of 8, which the game never writes, continues slot 0
    // as in the original: no damage.
    mt::game::slotConfig() = {};
    std::vector<uint8_t> eight = original;
    eight[3] = 8;
    fs::remove(saves() / "s.cnf");
    fx::writeFile(saves() / "s.cnf", eight);
    fx::giveToPlayer(saves() / "s.cnf");  // the player's, in the player's folder
    testing::internal::CaptureStderr();
    EXPECT_TRUE(mt::game::cfgLoadSCnf(mt::game::slotConfig()));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(mt::game::slotConfig().lastSlot, 8);
}

// The Game folder's whole slot list, read while the save folder has none,
// says nothing of the save folder's slots: one whose campaign file stands
// there (its name matched ignoring case) counts as used, and the save
// folder's first list keeps it used. Where the list read is the one saves
// write, it decides alone, as it does for the Game folder's own files: the
// original's erase leaves the slot's file on disk.
TEST_F(ConfigFiles, TheGameFoldersSlotListLeavesTheSaveFoldersSlotsTaken) {
    const std::vector<uint8_t> list = fx::slotConfigFile(fx::slotConfigFixture());  // slots 0, 2; last 2
    struct Case {
        const char* name;
        bool withSaveDir;
        bool ownList;                    // the list stands in the save folder (else in the Game folder)
        std::vector<std::string> files;  // campaign files: "S/NAME" in the save folder, "G/NAME" in the Game folder
        std::string used;                // the used flags read
        std::string written;             // those of the list written, slot 1 saved
    };
    const Case cases[] = {
        {"slots 3 and 5 in the save folder", true, false, {"S/c3.cmp", "S/C5.CMP"}, "10110100", "11110100"},
        {"slot 3 in the Game folder", true, false, {"G/c3.cmp"}, "10100000", "11100000"},
        {"the save folder's own list, slot 3 beside it", true, true, {"S/c3.cmp"}, "10100000", "11100000"},
        {"no save folder, slot 3 beside the list", false, false, {"G/c3.cmp"}, "10100000", "11100000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        mt::game::slotConfig() = {};
        for (const char* name : {"s.cnf", "c3.cmp"}) fs::remove(game() / name);
        fs::remove_all(saves());
        fs::create_directories(saves());
        mt::game::setSaveDir(k.withSaveDir ? saves().string() : "");
        fx::writeFile((k.ownList ? saves() : game()) / "s.cnf", list);
        for (const std::string& f : k.files)
            fx::writeFile((f[0] == 'S' ? saves() : game()) / f.substr(2), fx::campaignFile(fx::campaignFixture(3, 2)));
        EXPECT_EQ(slotListRun(), "read whole\nfault ''\nlast 2 used " + k.used +
                                     "|First campaign||Second|||||\nslot saved, list saved\n");
        const fs::path written = (k.withSaveDir ? saves() : game()) / "s.cnf";
        const std::vector<uint8_t> now = fx::readAll(written);
        ConfigFile cnf;
        ASSERT_TRUE(mt::game::parseConfig(now.data(), now.size(), cnf));
        std::string flags;
        for (uint8_t u : cnf.used) flags += u ? '1' : '0';
        EXPECT_EQ(flags, k.written);
        EXPECT_EQ(cnf.lastSlot, 1);
        if (k.withSaveDir && !k.ownList) {
            EXPECT_EQ(fx::readAll(game() / "s.cnf"), list);
        }
    }
}

// Random files whose names are at most 25 characters, with random bytes
// behind each NUL, come back byte for byte, in both places.
TEST_F(ConfigFiles, SlotConfigurationComesBackByteForByte) {
    for (bool inSaveDir : {false, true}) {
        const fs::path dir = inSaveDir ? saves() : game();
        if (inSaveDir) useSaveDir();
        for (int draw = 0; draw < 8; ++draw) {
            SCOPED_TRACE(testing::Message() << inSaveDir << " " << draw);
            std::vector<uint8_t> file = randomBytes(232);
            for (size_t i = 0; i < 8; ++i) {
                uint8_t* name = &file[12 + 26 * i];
                const size_t length = (draw * 8 + i) % 26;  // 0..25
                for (size_t k = 0; k < length; ++k)
                    if (name[k] == 0) name[k] = 'x';
                name[length] = 0;
            }
            file[3] = uint8_t(draw == 7 ? 255 : draw);  // a last slot that is one (any other is damage)
            fx::writeFile(dir / "s.cnf", file);
            ASSERT_TRUE(mt::game::cfgLoadSCnf(mt::game::slotConfig()));
            ASSERT_TRUE(mt::game::cfgSaveSCnf(mt::game::slotConfig()));
            EXPECT_EQ(fx::readAll(dir / "s.cnf"), file);
        }
    }
}

TEST_F(ConfigFiles, DifficultyFile) {
    EXPECT_EQ(mt::game::difficulty().values, (std::array<int16_t, 8>{1, 2, 2, 2, 1, 1, 1, 1}));
    std::vector<uint8_t> file;
    for (bool inSaveDir : {false, true}) {
        const fs::path dir = inSaveDir ? saves() : game();
        if (inSaveDir) useSaveDir();
        // A longer file is damaged (below), its values read all the same.
        for (size_t size : {16, 20}) {
            SCOPED_TRACE(testing::Message() << inSaveDir << " " << size);
            file = randomBytes(size);
            fx::writeFile(dir / "mt1.dfr", file);
            testing::internal::CaptureStderr();
            EXPECT_EQ(mt::game::cfgLoadDifficulty(), size == 16);
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(uint16_t(mt::game::difficulty().values[7]), file[14] | file[15] << 8);
            ASSERT_TRUE(mt::game::cfgSaveDifficulty());
            file.resize(16);
            EXPECT_EQ(fx::readAll(dir / "mt1.dfr"), file);
        }
    }
}

// What a run makes of "mt1.dfr" as it stands: it reads the file, then the
// difficulty screen saves it with the first value changed. Told as text,
// as slotListRun tells the slot list.
std::string difficultyRun() {
    std::string r;
    testing::internal::CaptureStderr();
    const bool whole = mt::game::cfgLoadDifficulty();
    r += std::string("read ") + (whole ? "whole" : "not whole") + "\n" + testing::internal::GetCapturedStderr();
    const mt::game::SmallFileRead& read = mt::game::difficultyRead();
    r += "fault '" + read.fault + "'" + (read.damaged ? " damaged" : "") + (read.unreadable ? " unreadable" : "") +
         "\nvalues";
    for (int16_t v : mt::game::difficulty().values) r += " " + std::to_string(v);
    mt::game::difficulty().values[0] = 0;
    testing::internal::CaptureStderr();
    const bool saved = mt::game::cfgSaveDifficulty();
    return r + (saved ? "\nsaved\n" : "\nnot saved\n") + testing::internal::GetCapturedStderr();
}

// "mt1.dfr" follows the slot list's rule: told once, naming it and the
// fault; a short or long file's whole values kept and the next save writing
// it whole; one that cannot be read (a folder, a pipe too) never replaced,
// nor the Game folder's copy read when the save folder has none, which
// refuses no save.
TEST_F(ConfigFiles, ADifficultyFileThatCannotBeReadOrIsShortIsToldAndNeverReplaced) {
    const std::vector<uint8_t> original = fx::difficultyFile({0, 1, 0, 1, 0, 2, 0, 0});
    const auto cut = [&](size_t n) {
        return [&original, n](const fs::path& p) {
            fx::writeFile(p, std::vector<uint8_t>(original.begin(), original.begin() + ptrdiff_t(n)));
        };
    };
    const auto tooLong = [&](const fs::path& p) {
        std::vector<uint8_t> b = original;
        b.insert(b.end(), {7, 7, 7});
        fx::writeFile(p, b);
    };
    // The values an edited file may hold: told, and kept as they are.
    const auto offChoices = [](const fs::path& p) {
        std::vector<uint8_t> b = fx::difficultyFile({99, -5, 32767, 7, 1000, -1, 50, 12345});
        b.push_back(7);
        fx::writeFile(p, b);
    };
    const auto folder = [](const fs::path& p) { fs::create_directories(p / "keep"); };
    const auto pipe = [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); };
    const std::string damaged = "; the values it holds whole are kept, and the next save writes it whole\n";
    const std::string holdsNone =
        "; it holds no value whole, the difficulty keeps its values, and the next save writes it whole\n";
    const std::string kept = "; the difficulty keeps its values, and no save writes over it\n";
    const std::string inSaves = "mt1.dfr in the save folder";
    const std::string builtIn = "values 1 2 2 2 1 1 1 1";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool asPlayer;
        std::string log;  // the path as P
        std::string state;
        bool replaced;
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, false, "", "fault ''\n" + builtIn, true},
        {"empty", cut(0), false, "[error] " + inSaves + " is damaged: the file is empty" + holdsNone,
         "fault 'the file is empty' damaged\n" + builtIn, true},
        // One byte holds no value whole, and is one byte, not "1 bytes".
        {"cut to 1 byte", cut(1), false,
         "[error] " + inSaves + " is damaged: the file is too short (1 byte)" + holdsNone,
         "fault 'the file is too short (1 byte)' damaged\n" + builtIn, true},
        {"cut to 10 bytes", cut(10), false,
         "[error] " + inSaves + " is damaged: the file is too short (10 bytes)" + damaged,
         "fault 'the file is too short (10 bytes)' damaged\nvalues 0 1 0 1 0 1 1 1", true},
        {"cut to 15 bytes", cut(15), false,
         "[error] " + inSaves + " is damaged: the file is too short (15 bytes)" + damaged,
         "fault 'the file is too short (15 bytes)' damaged\nvalues 0 1 0 1 0 2 0 1", true},
        {"longer than its records", tooLong, false,
         "[error] " + inSaves + " is damaged: the file is longer than its records by 3 bytes" + damaged,
         "fault 'the file is longer than its records by 3 bytes' damaged\nvalues 0 1 0 1 0 2 0 0", true},
        {"longer than its records, holding values no choice has", offChoices, false,
         "[warn] " + inSaves +
             " holds difficulty values no choice has: byte 0 holds 99, not 0..1, played as 0; byte 2 holds -5, not "
             "0..2, played as 2; byte 4 holds 32767, not 0..2, played as 2; byte 6 holds 7, not 0..2, played as 2; "
             "byte 8 holds 1000, not 0..1, played as 0; byte 10 holds -1, not 0..2, played as 1; byte 12 holds 50, "
             "not 0..1, read by nothing; byte 14 holds 12345, not 0..1, played as 1; each stays so until the "
             "difficulty screen sets it\n[error] " +
             inSaves + " is damaged: the file is longer than its records by 1 byte" + damaged,
         "fault 'the file is longer than its records by 1 byte' damaged\nvalues 99 -5 32767 7 1000 -1 50 12345", true},
        {"unreadable", cut(16), true,
         "[error] could not read " + inSaves + ": the file cannot be read (P: Permission denied)" + kept,
         "fault 'the file cannot be read' unreadable\n" + builtIn, false},
        {"a folder", folder, false, "[error] could not read " + inSaves + ": the file is a folder (P)" + kept,
         "fault 'the file is a folder' unreadable\n" + builtIn, false},
        {"a pipe", pipe, false, "[error] could not read " + inSaves + ": the file is not a regular file (P)" + kept,
         "fault 'the file is not a regular file' unreadable\n" + builtIn, false},
        {"the Game folder's a folder", [this](const fs::path&) { fs::create_directories(game() / "mt1.dfr"); }, false,
         "[error] could not read mt1.dfr in the Game folder: the file is a folder (G); the difficulty keeps its "
         "values, "
         "and the next save writes mt1.dfr in the save folder\n",
         "fault 'the file is a folder'\n" + builtIn, true},
        {"the Game folder's longer than its records", [this, tooLong](const fs::path&) { tooLong(game() / "mt1.dfr"); },
         false,
         "[error] mt1.dfr in the Game folder is damaged: the file is longer than its records by 3 bytes; the values "
         "it holds whole are kept, and the next save writes them to mt1.dfr in the save folder\n",
         "fault 'the file is longer than its records by 3 bytes' damaged\nvalues 0 1 0 1 0 2 0 0", true},
        {"the Game folder's empty", [this, cut](const fs::path&) { cut(0)(game() / "mt1.dfr"); }, false,
         "[error] mt1.dfr in the Game folder is damaged: the file is empty; it holds no value whole, the difficulty "
         "keeps its values, and the next save writes mt1.dfr in the save folder\n",
         "fault 'the file is empty' damaged\n" + builtIn, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        mt::game::difficulty() = {};
        fs::remove_all(game() / "mt1.dfr");
        const std::string report = runOnSaveFile("mt1.dfr", k.make, k.asPlayer, difficultyRun);
        const fs::path file = saves() / "mt1.dfr";
        const std::string log = withPath(k.log, "mt1.dfr");
        EXPECT_EQ(report,
                  "read not whole\n" + log + k.state +
                      (k.replaced ? "\nsaved\n"
                                  : "\nnot saved\n[error] could not save " + inSaves +
                                        ": the file could not be read\n"));
        if (k.replaced) {
            EXPECT_EQ(fx::readAll(file).size(), 16u);
            EXPECT_EQ(fx::readAll(file)[0], 0);
        } else if (k.asPlayer) {
            EXPECT_EQ(fx::readAll(file), original);
        } else {
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file)));
        }
    }
}

}  // namespace
}  // namespace campaigntest
