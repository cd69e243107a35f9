#include "platform/base/settings.h"
#include "platform/base/settings_lines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "fixtures/byte_writer.h"
#include "fixtures/failing_writes.h"
#include "fixtures/other_user.h"
#include "fixtures/temp_dir.h"

namespace {

// What the warning at start tells the player to do, after the reason.
const std::string kLoadAdvice =
    "; using the default settings. The file is kept as it is and no settings are saved over it: make it a file "
    "you can read, or move it away\n";

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mt::settings() = mt::Settings{};
        mt::setSettingsDir(dir.str());
    }
    void TearDown() override {
        mt::settings() = mt::Settings{};
        mt::setSettingsDir("");
    }
    mt::Settings load(std::string_view text) {
        dir.write("zuveride.cfg", text);
        mt::settings() = mt::Settings{};
        EXPECT_TRUE(mt::loadSettings());
        return mt::settings();
    }
    fx::TempDir dir;
};

struct SettingLine {
    const char* text;
    std::function<int(const mt::Settings&)> field;
    int expected;
};

TEST_F(SettingsTest, ReaderRules) {
    auto scale = [](const mt::Settings& s) { return s.window_scale; };
    auto rscale = [](const mt::Settings& s) { return s.render_scale; };
    auto dist = [](const mt::Settings& s) { return s.draw_distance; };
    auto full = [](const mt::Settings& s) { return int(s.fullscreen); };
    auto wide = [](const mt::Settings& s) { return int(s.wide_view); };
    auto preset = [](const mt::Settings& s) { return int(s.preset); };
    auto music = [](const mt::Settings& s) { return int(s.music_device); };
    auto vol = [](const mt::Settings& s) { return s.music_volume; };
    auto dead = [](const mt::Settings& s) { return s.pad_dead_zone; };
    auto sens = [](const mt::Settings& s) { return s.pad_sensitivity; };
    const SettingLine cases[] = {
        {"window_scale = 12\n", scale, 8},
        {"window_scale = 0\n", scale, 1},
        {"window_scale = x\n", scale, 1},
        {"window_scale=5", scale, 5},  // no blanks, no final line feed
        {"\t window_scale \t=\t 4 \r\n", scale, 4},
        {"# window_scale = 5\n", scale, 3},     // comment
        {"  # window_scale = 5\n", scale, 3},   // key "# window_scale" matches nothing
        {"window_scale 5\n", scale, 3},         // no '='
        {"window_scale = 2\nwindow_scale = 6\n", scale, 6},  // later line wins
        {"Window_Scale = 6\n", scale, 3},       // keys are case-sensitive
        {"render_scale = 5\n", rscale, 4},
        {"render_scale = 0\n", rscale, 1},
        {"render_scale = native\n", rscale, 0},
        {"render_scale = Native\n", rscale, 1},
        {"render_scale = 100\n", rscale, 6},
        {"render_scale = 5x\n", rscale, 4},  // atoi stops at the first non-digit
        {"draw_distance = 50\n", dist, 100},
        {"draw_distance = 125\n", dist, 100},
        {"draw_distance = 1000\n", dist, 800},
        {"draw_distance = 1200\n", dist, 800},
        {"draw_distance = 5000\n", dist, 1600},
        {"draw_distance = MAX\n", dist, 100},
        {"draw_distance = max\n", dist, 0},
        {"draw_distance = 250\n", dist, 200},
        {"fullscreen = TRUE\n", full, 0},
        {"fullscreen = yes\n", full, 1},
        {"fullscreen = on\n", full, 1},
        {"fullscreen = 1\n", full, 1},
        {"fullscreen = 2\n", full, 0},
        {"wide_view = 4:3\n", wide, 0},
        {"wide_view = fill\n", wide, 1},
        {"wide_view = on\n", wide, 1},
        {"preset = Enhanced\n", preset, 0},
        {"preset = enhanced\n", preset, 1},
        {"music_device = opl3\n", music, 1},
        {"music_device = OPL3\n", music, 0},
        {"music_volume = -5\n", vol, 0},
        {"music_volume = 150\n", vol, 100},
        {"music_volume = +40\n", vol, 40},
        {"pad_dead_zone = 99\n", dead, 60},
        {"pad_sensitivity = 10\n", sens, 25},
        {"pad_sensitivity = 300\n", sens, 200},
        {"unknown_key = 7\nwindow_scale = 2\n", scale, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.field(load(c.text)), c.expected);
    }
}

// A line not taken as written is lost at the next save: each is told, with
// why and, for a value, the one used instead, never dropped without a word.
TEST(SettingsLines, EachLineNotTakenAsWrittenIsNamedWithWhy) {
    const struct {
        std::string text;
        std::string told;  // "line N (TEXT): WHY", one a line; "" when every line is taken
    } cases[] = {
        {"foo_key = 1\n", "line 1 (foo_key = 1): unknown key"},
        {"Window_Scale = 6\n", "line 1 (Window_Scale = 6): unknown key"},
        {"  # window_scale = 5\n", "line 1 (  # window_scale = 5): unknown key"},
        {"caf\xc3\xa9 = 1\n", "line 1 (caf\xc3\xa9 = 1): unknown key"},
        {"music_device = opl9\n", "line 1 (music_device = opl9): unknown value (opl2 or opl3), opl2 is used"},
        {"window_scale = 12\n", "line 1 (window_scale = 12): unknown value (1..8), 8 is used"},
        {"window_scale = 5x\n", "line 1 (window_scale = 5x): unknown value (1..8), 5 is used"},
        {"render_scale = 5\n", "line 1 (render_scale = 5): unknown value (native, 1, 2, 3, 4 or 6), 4 is used"},
        {"draw_distance = MAX\n",
         "line 1 (draw_distance = MAX): unknown value (max, 100, 150, 200, 300, 400, 800 or 1600), 100 is used"},
        {"fullscreen = TRUE\n", "line 1 (fullscreen = TRUE): unknown value (1 or 0), 0 is used"},
        {"preset = Enhanced\n", "line 1 (preset = Enhanced): unknown value (original or enhanced), original is used"},
        {"music_volume = +-5\n", "line 1 (music_volume = +-5): unknown value (0..100), 0 is used"},
        {"window_scale\n", "line 1 (window_scale): no '='"},
        {std::string("\x01\x02=\xff\x00\n", 6), "line 1: not text"},
        {"window_scale = 3\x1b[2J\n", "line 1: not text; window_scale takes 1..8, 3 is used"},
        {"window_scale = \xc3\n", "line 1: not text; window_scale takes 1..8, 1 is used"},
        {"bind_fire = l\x01t\n", ""},  // kept byte for byte by the save
        {"window_scale = 2\r\nwindow_scale = 6\r\n", "line 1 (window_scale = 2): window_scale is set again on line 2"},
        {"bind_fire = A\nbind_fire = B\n", "line 1 (bind_fire = A): bind_fire is set again on line 2"},
        {"window_scale = 12\nwindow_scale = 6\n",
         "line 1 (window_scale = 12): window_scale is set again on line 2"},  // only the later reason counts
        {"an unknown key that runs on and on = and on\n",
         "line 1 (an unknown key that runs on and on = and...): unknown key"},
        // Taken as written: the words each key knows, comments, blank lines.
        {"fullscreen = yes\nwide_view = on\nwide_view = 4:3\nmusic_volume = +40\n# any = thing\n \t\r\n\n"
         "bind_x = a=b\nrender_scale = native\ndraw_distance = max\npad_sensitivity = 25\n",
         "line 2 (wide_view = on): wide_view is set again on line 3"},
        {"\t window_scale \t=\t 4 \r\nbind_fire = \xc3\xa9\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string told;
        for (const mt::SettingsLineFault& f : mt::settingsLineFaults(c.text))
            told += (told.empty() ? "" : "\n") + ("line " + std::to_string(f.line)) +
                    (f.text.empty() ? "" : " (" + f.text + ")") + ": " + f.why;
        EXPECT_EQ(told, c.told);
    }
    // Every key the program writes is one it takes back.
    EXPECT_TRUE(mt::settingsLineFaults(mt::settingsText(mt::Settings{})).empty());
    mt::Settings other;
    other.preset = mt::Preset::Enhanced, other.render_scale = 6, other.wide_view = false, other.draw_distance = 0;
    other.music_device = mt::MusicChip::Opl3, other.bindings["fire"] = "RT";
    EXPECT_TRUE(mt::settingsLineFaults(mt::settingsText(other)).empty());
}

// The file of a player who edited it: told once at start, in one warning
// that names the file and each line not taken, and says what the next save
// does with them; what the load took is as ever.
TEST_F(SettingsTest, ADamagedFileIsToldOnceAtStart) {
    const std::string text = "window_scale = 5\nfoo_key = 1\nmusic_device = opl9\nwindow_scale\n" +
                             std::string("\x01\x7f\xfe=\x00\n", 6);
    dir.write("zuveride.cfg", text);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(mt::loadSettings());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[warn] " + (dir.path() / "zuveride.cfg").string() +
                  ": 4 lines are not taken as written: line 2 (foo_key = 1): unknown key; line 3 (music_device = "
                  "opl9): unknown value (opl2 or opl3), opl2 is used; line 4 (window_scale): no '='; line 5: not "
                  "text. The start menu's next save of the settings leaves them out, writing the value used\n");
    EXPECT_EQ(mt::settings().window_scale, 5);
    EXPECT_EQ(mt::settings().music_device, mt::MusicChip::Opl2);

    // Ten are named, the rest counted; one alone reads as one.
    std::string many;
    for (int i = 0; i < 12; ++i) many += "key" + std::to_string(i) + " = 1\n";
    testing::internal::CaptureStderr();
    load(many);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(": 12 lines are not taken as written: line 1 (key0 = 1): unknown key;"), std::string::npos)
        << told;
    EXPECT_NE(told.find("line 10 (key9 = 1): unknown key; and 2 more. The start menu's"), std::string::npos) << told;
    testing::internal::CaptureStderr();
    load("key = 1\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[warn] " + (dir.path() / "zuveride.cfg").string() +
                  ": 1 line is not taken as written: line 1 (key = 1): unknown key. The start menu's next save of the "
                  "settings leaves it out\n");
}

TEST_F(SettingsTest, BindingsKeepTheirTextAndOrder) {
    auto s = load("bind_x = a=b\nbind_fire = A\nbind_fire = B+LB\nbind_ = empty\n");
    ASSERT_EQ(s.bindings.size(), 3u);
    EXPECT_EQ(s.bindings.at("x"), "a=b");
    EXPECT_EQ(s.bindings.at("fire"), "B+LB");
    EXPECT_EQ(s.bindings.at(""), "empty");
}

TEST_F(SettingsTest, TextInMemoryReadsAndWritesAsTheFileDoes) {
    const std::string text = "window_scale = 5\r\n# preset = enhanced\n\nbind_fire = RT\nsfx_volume = 7";
    const mt::Settings fromFile = load(text);
    mt::Settings fromText;
    fromText.pad_dead_zone = 33;  // a key the text lacks leaves its field alone
    mt::parseSettings(text, fromText);
    EXPECT_EQ(fromText.window_scale, 5);
    EXPECT_EQ(fromText.sfx_volume, 7);
    EXPECT_EQ(fromText.preset, mt::Preset::Original);
    EXPECT_EQ(fromText.pad_dead_zone, 33);
    EXPECT_EQ(fromText.bindings, fromFile.bindings);

    mt::settings() = fromText;
    ASSERT_TRUE(mt::saveSettings());
    EXPECT_EQ(mt::settingsText(fromText), fx::readText(dir.path() / "zuveride.cfg"));
}

TEST_F(SettingsTest, MissingFileLeavesTheRecord) {
    mt::settings().window_scale = 5;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mt::loadSettings());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // a first start says nothing
    EXPECT_EQ(mt::settings().window_scale, 5);
}

// A folder's read threw out of the program and a pipe's open waited for a
// writer for ever: neither is read, both say so once, and neither is
// replaced by a later write.
TEST_F(SettingsTest, AFolderOrAPipeInTheFilesPlaceIsNeitherReadNorReplaced) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
        int writeError;
    };
    const Case cases[] = {
        {"a folder", [](const std::filesystem::path& p) { fx::writeFile(p / "keep", std::vector<uint8_t>{1}); },
         "Is a directory", EISDIR},
        {"a pipe", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         "not a regular file", EEXIST},
    };
    const std::string saveWhy[] = {"the file is a folder", "the file is not a regular file"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.name);
        const std::filesystem::path path = dir.path() / "zuveride.cfg";
        std::filesystem::remove_all(path);
        k.make(path);
        mt::settings() = mt::Settings{};
        mt::settings().window_scale = 5;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mt::loadSettings());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[warn] could not read " + path.string() + ": " + k.why + kLoadAdvice);
        EXPECT_EQ(mt::settings().window_scale, 5);

        // The save names what stands there (a pipe's is not "File exists").
        errno = 0;
        std::string why;
        EXPECT_FALSE(mt::saveSettings(&why));
        EXPECT_EQ(why, saveWhy[i]);
        EXPECT_EQ(errno, k.writeError);
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_FALSE(std::filesystem::is_regular_file(path));
        EXPECT_EQ(fx::namesIn(dir.path()), std::vector<std::string>{"zuveride.cfg"});
    }
}

mode_t settingsModeOf(const std::filesystem::path& p) {
    struct stat st {};
    return lstat(p.c_str(), &st) == 0 ? st.st_mode : mode_t(0);
}

// Loads the settings, makes the change a player makes on the Setup page,
// saves, and says what happened: "read window_scale N" or "not read: " and
// the warning; then "saved" or "refused: " and the reason.
std::string loadChangeSave(const std::function<void()>& between) {
    mt::settings() = mt::Settings{};
    testing::internal::CaptureStderr();
    const bool loaded = mt::loadSettings();
    const std::string warning = testing::internal::GetCapturedStderr();
    std::string answer =
        loaded ? "read window_scale " + std::to_string(mt::settings().window_scale) : "not read: " + warning;
    if (between) between();
    mt::settings().window_scale = 6;
    std::string why;
    answer += mt::saveSettings(&why) ? "; saved" : "; refused: " + why;
    return answer;
}

// The player's own file is never replaced by the defaults, nor by a plain
// file: one that cannot be read (left by a run with sudo), or could not be
// when the settings were loaded, and one the player made read-only are
// refused with the reason and stay as the player had them; a link into the
// player's own folder of settings is read and written through, and stays.
// No save writes the defaults over an unreadable file, nor replaces a
// read-only file or a link with a plain file.
TEST_F(SettingsTest, ThePlayersFileIsNeverReplaced) {
    namespace fs = std::filesystem;
    const std::string lines = "window_scale = 5\nbind_fire = lt\n";
    mt::Settings changed;
    changed.window_scale = 6;
    changed.bindings["fire"] = "lt";
    const std::string saved = mt::settingsText(changed);
    const std::string longLines = lines + "#" + std::string(1024 * 1024, '-') + "\n";
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir)> make;  // then everything is given to the player
        std::function<void(const fs::path& cfg)> lock;  // then, when given
        std::function<void(const fs::path& cfg)> between;  // after the load, before the save
        bool asPlayer;  // else as this process's user
        std::string answer;  // with PATH for the file's path
        std::string text;    // the file afterwards (through a link)
        bool modeKept;       // the file's mode as the player left it
    };
    auto playersFile = [&](const fs::path& dir) { fx::writeFile(dir / "zuveride.cfg", fx::bytesOf(lines)); };
    const std::string unreadable = "not read: [warn] could not read PATH: Permission denied" + kLoadAdvice;
    const Case cases[] = {
        {"the player's own file", playersFile, nullptr, nullptr, true, "read window_scale 5; saved", saved, true},
        {"a file the player cannot read (left by a run with sudo)", playersFile,
         [](const fs::path& cfg) { fx::makeUnreadable(cfg); }, nullptr, true,
         unreadable + "; refused: the file could not be read", lines, true},
        {"a file made unreadable during the run", playersFile, nullptr,
         [](const fs::path& cfg) { fs::permissions(cfg, fs::perms::none); }, true,
         "read window_scale 5; refused: the file could not be read", lines, false},
        {"a folder at start, the player's file back by the save",
         [](const fs::path& dir) { fs::create_directories(dir / "zuveride.cfg"); }, nullptr,
         [&](const fs::path& cfg) {
             fs::remove(cfg);
             fx::writeFile(cfg, fx::bytesOf(lines));
         },
         false,
         "not read: [warn] could not read PATH: Is a directory" + kLoadAdvice + "; refused: the file could not be read",
         lines, false},
        {"a file the player made read-only", playersFile, [](const fs::path& cfg) { fx::makeReadOnly(cfg); }, nullptr,
         true, "read window_scale 5; refused: the file is read-only", lines, true},
        // Root writes any file: the mode is what tells it the file is read-only.
        {"a read-only file, saved by this process's user", playersFile,
         [](const fs::path& cfg) { fx::makeReadOnly(cfg); }, nullptr, false,
         "read window_scale 5; refused: the file is read-only", lines, true},
        {"a link into the player's folder of settings",
         [&](const fs::path& dir) {
             fx::writeFile(dir / "mine" / "zuveride.cfg", fx::bytesOf(lines));
             fs::create_symlink("mine/zuveride.cfg", dir / "zuveride.cfg");
         },
         nullptr, nullptr, true, "read window_scale 5; saved", saved, true},
        // No settings file of the player's: read no further than 1 MiB and a
        // byte (never a sparse file of gigabytes whole), and kept.
        {"a file longer than 1 MiB",
         [&](const fs::path& dir) { fx::writeFile(dir / "zuveride.cfg", fx::bytesOf(longLines)); }, nullptr, nullptr,
         true,
         "not read: [warn] could not read PATH: the file is longer than 1 MiB" + kLoadAdvice +
             "; refused: the file could not be read",
         longLines, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir folder;
        mt::setSettingsDir(folder.str());
        const fs::path cfg = folder.path() / "zuveride.cfg";
        k.make(folder.path());
        fx::giveToPlayer(folder.path());
        if (k.lock) k.lock(cfg);
        const mode_t before = settingsModeOf(cfg);
        auto body = [&] { return loadChangeSave(k.between ? [&] { k.between(cfg); } : std::function<void()>()); };
        std::string answer = k.asPlayer ? fx::asPlayer(body) : body();
        EXPECT_EQ(answer, std::regex_replace(k.answer, std::regex("PATH"), cfg.string()));
        if (k.modeKept) {
            EXPECT_EQ(settingsModeOf(cfg), before);
        }
        fs::permissions(cfg, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(fx::readText(cfg), k.text);
        EXPECT_EQ(fx::namesIn(folder.path()).size(), size_t(1) + fs::exists(folder.path() / "mine"));
        if (fs::exists(folder.path() / "mine")) {
            EXPECT_EQ(fx::namesIn(folder.path() / "mine"), std::vector<std::string>{"zuveride.cfg"});
        }
    }
}

// A link is written through only in safe steps: another user's link leads
// only to what is theirs, checked when the file is written.
// A link whose target is gone is no first start to pass in silence; a run
// as root must not write through the player's link into root's folder, nor
// through a link the player put in the file's place after the read, with
// the player's bind_ lines written back as read: the player would choose
// both where root writes and part of what.
TEST_F(SettingsTest, ALinkIsWrittenOnlyWhereItsMakerCouldWrite) {
    namespace fs = std::filesystem;
    const std::string lines = "window_scale = 5\nbind_fire = lt\n";
    const std::string deadLink =
        "not read: [warn] could not read PATH: the file is a link whose target is gone (END); "
        "using the default settings\n";
    struct Case {
        const char* what;
        bool rootsFolder;    // the link leads into root's folder (root's only), else the player's
        bool fileThere;      // the file the link names stands
        bool linkAfterRead;  // the link put in place of the player's file between the load and the save
        bool asPlayer;       // else as this process's user (root when the player is another user)
        std::string answer;  // PATH the link, END what it names
        bool made;           // the file the link names is written
    };
    const Case cases[] = {
        {"the player's link to nothing in the player's folder", false, false, false, true, deadLink + "; saved", true},
        {"the player's link to nothing in the player's folder, saved by root", false, false, false, false,
         deadLink + "; saved", true},
        // Told as refused, not as a link to nothing: what stands in root's
        // folder is not the player's to learn.
        {"the player's link to nothing in root's folder", true, false, false, false,
         "not read: [warn] could not read PATH: the file is a link another user made; using the default "
         "settings. The file is kept as it is and no settings are saved over it: make it a file you can read, "
         "or move it away\n; refused: the file is a link another user made",
         false},
        {"the player's link to root's file put in place after the read", true, true, true, false,
         "read window_scale 5; refused: the file is a link another user made", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (!fx::playerIsAnotherUser() && (k.rootsFolder || !k.asPlayer)) continue;  // no other user to be
        fx::TempDir folder, roots;
        ASSERT_EQ(chmod(roots.str().c_str(), 0700), 0);
        mt::setSettingsDir(folder.str());
        const fs::path cfg = folder.path() / "zuveride.cfg";
        const fs::path end = k.rootsFolder ? roots.path() / "zuveride.cfg" : folder.path() / "mine" / "zuveride.cfg";
        if (k.fileThere) fx::writeFile(end, fx::bytesOf("window_scale = 2\n"));
        fs::create_directories(folder.path() / "mine");
        auto putLink = [&] {
            fs::remove(cfg);
            fs::create_symlink(end, cfg);
            fx::giveToPlayer(cfg, false);
        };
        if (k.linkAfterRead)
            fx::writeFile(cfg, fx::bytesOf(lines));
        else
            putLink();
        fx::giveToPlayer(folder.path(), false);
        fx::giveToPlayer(folder.path() / "mine");
        if (fs::is_regular_file(fs::symlink_status(cfg))) fx::giveToPlayer(cfg);
        auto body = [&] { return loadChangeSave(k.linkAfterRead ? std::function<void()>(putLink) : nullptr); };
        const std::string answer = k.asPlayer ? fx::asPlayer(body) : body();
        EXPECT_EQ(answer, std::regex_replace(std::regex_replace(k.answer, std::regex("PATH"), cfg.string()),
                                             std::regex("END"), end.string()));
        EXPECT_TRUE(fs::is_symlink(cfg));
        if (k.made) {
            struct stat file {
            }, mine{};
            ASSERT_EQ(stat(end.c_str(), &file), 0);
            ASSERT_EQ(stat(end.parent_path().c_str(), &mine), 0);
            EXPECT_NE(fx::readText(end).find("window_scale = 6\n"), std::string::npos);
            EXPECT_EQ(file.st_uid, mine.st_uid);  // made in the player's folder: the player's
        } else if (k.fileThere) {
            EXPECT_EQ(fx::readText(end), "window_scale = 2\n");
        } else {
            EXPECT_FALSE(fs::exists(end));
        }
    }
}

// The program's folder, swapped by its owner for a link to root's folder
// after the start: a folder looked up once, at start, would let the next
// save replace root's settings with these, a binding of the player's
// choosing among them. It is walked again at each save and each load.
TEST_F(SettingsTest, AProgramFolderSwappedForALinkAfterTheStartIsMetAtTheNextSave) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to write where the player may not";
    namespace fs = std::filesystem;
    fx::TempDir players, roots;
    ASSERT_EQ(chmod(roots.str().c_str(), 0700), 0);
    const fs::path secret = roots.write("zuveride.cfg", "window_scale = 2\n");
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    const fs::path program = players.path() / "bin";
    fs::create_directories(program);
    fx::giveToPlayer(players.path());
    mt::setSettingsDir(program.string());
    mt::settings().window_scale = 5;
    ASSERT_TRUE(mt::saveSettings());
    fs::rename(program, players.path() / "bin.old");
    fs::create_symlink(roots.path(), program);
    fx::giveToPlayer(program, false);
    mt::settings().bindings["fire"] = "lt";
    std::string why;
    EXPECT_FALSE(mt::saveSettings(&why));
    EXPECT_EQ(why, "the folder " + program.string() + " is a link another user made");
    mt::settings() = mt::Settings{};
    EXPECT_FALSE(mt::loadSettings());
    EXPECT_EQ(mt::settings().window_scale, mt::Settings{}.window_scale);
    EXPECT_EQ(fx::readText(secret), "window_scale = 2\n");
    EXPECT_EQ(fx::namesIn(roots.path()), std::vector<std::string>{"zuveride.cfg"});
}

// Settings saved by a run with sudo where there were none stay the
// player's: a file of root's would refuse every save of the player's next
// run as read-only.
TEST_F(SettingsTest, SettingsMadeByRootInThePlayersFolderStayThePlayers) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to write in another user's folder";
    fx::giveToPlayer(dir.path());
    mt::settings().window_scale = 5;
    ASSERT_TRUE(mt::saveSettings());
    const std::string answer = fx::asPlayer([] {
        mt::settings() = mt::Settings{};
        if (!mt::loadSettings()) return std::string("not read");
        mt::settings().window_scale = 6;
        std::string why;
        return mt::saveSettings(&why) ? std::string("saved") : "refused: " + why;
    });
    EXPECT_EQ(answer, "saved");
    EXPECT_NE(fx::readText(dir.path() / "zuveride.cfg").find("window_scale = 6\n"), std::string::npos);
}

TEST_F(SettingsTest, DefaultsAreWrittenInOrder) {
    ASSERT_TRUE(mt::saveSettings());
    EXPECT_EQ(fx::readText(dir.path() / "zuveride.cfg"),
              "# MORV Team source port settings\n"
              "preset = original\nwindow_scale = 3\nfullscreen = 0\naspect_correct = 1\nsmooth_scaling = 0\n"
              "render_scale = native\nwide_view = fill\nfull_screen_3d = 0\ndraw_distance = 400\nimpact_fx = 1\n"
              "modern_gameplay = 0\nmusic_device = opl2\ndigital_sfx = 1\nmusic_volume = 100\nsfx_volume = 100\n"
              "skip_launcher = 0\npad_enabled = 1\npad_dead_zone = 20\npad_sensitivity = 100\n");
}

TEST_F(SettingsTest, WriteThenReadGivesTheSameRecord) {
    mt::Settings& s = mt::settings();
    s.preset = mt::Preset::Enhanced;
    s.window_scale = 6;
    s.fullscreen = true;
    s.aspect_correct = false;
    s.smooth_scaling = true;
    s.render_scale = 6;
    s.wide_view = false;
    s.full_screen_3d = true;
    s.draw_distance = 0;
    s.impact_fx = false;
    s.modern_gameplay = true;
    s.music_device = mt::MusicChip::Opl3;
    s.digital_sfx = false;
    s.music_volume = 7;
    s.sfx_volume = 0;
    s.skip_launcher = true;
    s.screenshot_run = true;
    s.pad_enabled = false;
    s.pad_dead_zone = 60;
    s.pad_sensitivity = 25;
    // A damaged file's name with a NUL byte in it is written whole too.
    s.bindings = {{"fire", "RT"}, {"map", "Back+LB"}, {"x", "a=b"}, {std::string("nul\0name", 8), "LB"}};
    const mt::Settings saved = s;
    ASSERT_TRUE(mt::saveSettings());
    s = mt::Settings{};
    ASSERT_TRUE(mt::loadSettings());
    EXPECT_EQ(s.preset, saved.preset);
    EXPECT_EQ(s.window_scale, saved.window_scale);
    EXPECT_EQ(s.fullscreen, saved.fullscreen);
    EXPECT_EQ(s.aspect_correct, saved.aspect_correct);
    EXPECT_EQ(s.smooth_scaling, saved.smooth_scaling);
    EXPECT_EQ(s.render_scale, saved.render_scale);
    EXPECT_EQ(s.wide_view, saved.wide_view);
    EXPECT_EQ(s.full_screen_3d, saved.full_screen_3d);
    EXPECT_EQ(s.draw_distance, saved.draw_distance);
    EXPECT_EQ(s.impact_fx, saved.impact_fx);
    EXPECT_EQ(s.modern_gameplay, saved.modern_gameplay);
    EXPECT_EQ(s.music_device, saved.music_device);
    EXPECT_EQ(s.digital_sfx, saved.digital_sfx);
    EXPECT_EQ(s.music_volume, saved.music_volume);
    EXPECT_EQ(s.sfx_volume, saved.sfx_volume);
    EXPECT_EQ(s.skip_launcher, saved.skip_launcher);
    EXPECT_FALSE(s.screenshot_run);  // never stored
    EXPECT_EQ(s.pad_enabled, saved.pad_enabled);
    EXPECT_EQ(s.pad_dead_zone, saved.pad_dead_zone);
    EXPECT_EQ(s.pad_sensitivity, saved.pad_sensitivity);
    EXPECT_EQ(s.bindings, saved.bindings);
}

TEST_F(SettingsTest, FailedWriteKeepsTheOldFile) {
    struct Case {
        const char* name;
        bool fullDisk;  // else a folder this user may not write (not as root, whom it does not stop)
        std::string why;
    };
    const Case cases[] = {
        {"a full disk", true, fx::FailingWrites::reason()},
        {"a folder this user may not write", false, "Permission denied"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto old = dir.write("zuveride.cfg", "window_scale = 5\n");
        std::string why;
        if (k.fullDisk) {
            fx::FailingWrites full({old});
            EXPECT_FALSE(mt::saveSettings(&why));
        } else {
            // The player's file in a folder that is not the player's to write.
            fx::giveToPlayer(old);
            ASSERT_EQ(chmod(dir.str().c_str(), fx::playerIsAnotherUser() ? 0755 : 0555), 0);
            why = fx::asPlayer([] {
                std::string reason;
                return mt::saveSettings(&reason) ? std::string("saved") : reason;
            });
            chmod(dir.str().c_str(), 0755);
        }
        EXPECT_EQ(why, k.why);
        EXPECT_EQ(fx::readText(old), "window_scale = 5\n");
        EXPECT_EQ(fx::namesIn(dir.path()), std::vector<std::string>{"zuveride.cfg"});
    }
}

// A settings file that is a link whose target's folder is gone: the start
// says "the file is a link whose target is gone", and leaving Setup says
// the same, not "No such file or directory".
TEST_F(SettingsTest, ASaveOverALinkWhoseTargetIsGoneSaysSoAsTheStartDid) {
    const std::filesystem::path end = dir.path() / "gone" / "zuveride.cfg";
    std::filesystem::create_symlink(end, dir.path() / "zuveride.cfg");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mt::loadSettings());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warn] could not read " + (dir.path() / "zuveride.cfg").string() +
                                                          ": the file is a link whose target is gone (" + end.string() +
                                                          "); using the default settings\n");
    std::string why;
    EXPECT_FALSE(mt::saveSettings(&why));
    EXPECT_EQ(why, "the file is a link whose target is gone");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "zuveride.cfg"));
}

TEST_F(SettingsTest, WriteIntoMissingFolderFails) {
    mt::setSettingsDir((dir.path() / "no" / "such").string());
    EXPECT_FALSE(mt::saveSettings());
}

TEST(SettingsNames, RenderScaleAndDrawDistance) {
    EXPECT_STREQ(mt::renderScaleName(0), "Native");
    EXPECT_STREQ(mt::renderScaleName(6), "1920x1200");
    EXPECT_STREQ(mt::renderScaleName(5), "?");
    EXPECT_STREQ(mt::drawDistanceName(0), "Max");
    EXPECT_STREQ(mt::drawDistanceName(400), "400%");
}

TEST(SettingsDir, SeparatorAppendedOnlyWhenMissing) {
    mt::setSettingsDir("a");
    EXPECT_EQ(mt::settingsPath(), "a/zuveride.cfg");
    mt::setSettingsDir("a\\");
    EXPECT_EQ(mt::settingsPath(), "a\\zuveride.cfg");
    mt::setSettingsDir("");
    EXPECT_EQ(mt::settingsPath(), "zuveride.cfg");
}

}  // namespace
