// The real program's start menu and its pages, each run on a private copy of
// the program (whose "zuveride.cfg" stands beside it) and a synthetic Game
// folder, seen through screenshots and the settings file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/bmp_reader.h"
#include "fixtures/byte_writer.h"
#include "fixtures/other_user.h"
#include "fixtures/run_program.h"
#include "fixtures/screen_files.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"
#include "platform/base/settings.h"
#include "platform/gfx/font.h"

namespace {

// The pages stand still: any moment after the first frame shows them, and
// a loaded machine may take a while to get there.
const char* const kLauncherShotAfter = "2";

// The synthetic game's fonts as the program measures them.
int launcherTextWidth(int k, const std::string& text) {
    mt::Font font;
    EXPECT_TRUE(font.parse(fx::screenFontFile(k), fx::kFontFiles[size_t(k)]));
    return font.textWidth(text);
}

// The first and last column holding black (the texts' colour) in rows
// [y0, y1) between x0 and x1; (-1, -1) when none does.
std::pair<int, int> blackColumns(const fx::IndexedBmp& shot, int y0, int y1, int x0, int x1) {
    int first = -1, last = -1;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            if (shot.at(x, y) == 0) {
                if (first < 0) first = x;
                last = x;
            }
    return {first, last};
}

class LauncherProgram : public ::testing::Test {
   protected:
    LauncherProgram() : copy_(ZV_BINARY) { fx::SyntheticGame().writeTo(copy_.folder() / "Game"); }

    fx::ProgramRun run(const std::vector<std::string>& args) { return copy_.run(args); }
    std::optional<fx::IndexedBmp> shot() const { return fx::readIndexedBmp(copy_.folder() / "shot.bmp"); }
    std::string cfg() const {
        std::ifstream in(copy_.folder() / "zuveride.cfg", std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
    }
    bool cfgHas(const std::string& line) const { return cfg().find(line + "\n") != std::string::npos; }

    fx::ProgramCopy copy_;
};

TEST_F(LauncherProgram, TheStartMenuOpensOnTheFilesPreset) {
    copy_.write("zuveride.cfg", "preset = enhanced\n");
    const auto r = run({"--launcher", "--shot", "shot.bmp", "--shot-after", kLauncherShotAfter});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("preset:"), std::string::npos) << r.out;  // the game did not start
    const auto s = shot();
    ASSERT_TRUE(s);
    // The help line of the focused "Enhanced Game", centred on row 172.
    const std::string help = "Higher 3D resolution and longer draw distance.";
    const int w = launcherTextWidth(2, help);
    ASSERT_NE(w, launcherTextWidth(2, "Plays exactly like the 1993 DOS original."));
    EXPECT_EQ(blackColumns(*s, 172, 173, 18, 302).first, 160 - w / 2);
    EXPECT_EQ(s->at(17, 168), 0x16);  // the help box's middle bevel
    // The title tab at (124, 4), its line reaching 48 pixels to the left.
    EXPECT_EQ(s->at(124, 4), 0x14);
    EXPECT_EQ(s->at(125, 5), 0x16);
    EXPECT_EQ(s->at(76, 10), 0x16);
    EXPECT_EQ(cfg(), "preset = enhanced\n");  // a screenshot run chose nothing
}

TEST_F(LauncherProgram, TheSetupPageWritesItsValues) {
    // Values off the cycles, as a hand-edited file may hold them.
    copy_.write("zuveride.cfg",
                "window_scale = 7\nmusic_volume = 95\ndraw_distance = 1600\nsfx_volume = 60\nskip_launcher = 1\n");
    const auto r = run({"--setup-screen", "--keys", "a,f,g,h,i,j,Esc"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(cfgHas("window_scale = 2")) << cfg();
    EXPECT_TRUE(cfgHas("render_scale = 1")) << cfg();
    EXPECT_TRUE(cfgHas("draw_distance = max")) << cfg();
    EXPECT_TRUE(cfgHas("music_device = opl3")) << cfg();
    EXPECT_TRUE(cfgHas("music_volume = 100")) << cfg();
    EXPECT_TRUE(cfgHas("sfx_volume = 35")) << cfg();
    EXPECT_TRUE(cfgHas("digital_sfx = 1")) << cfg();
    EXPECT_TRUE(cfgHas("skip_launcher = 1")) << cfg();
}

// A file the player edited: its lines not taken as written must not go
// without a word while leaving Setup drops them and writes opl9 as opl2.
// They are told once at start, and the save leaves them out as told.
TEST_F(LauncherProgram, LinesNotTakenAreToldAtStartBeforeSetupLeavesThemOut) {
    copy_.write("zuveride.cfg",
                "window_scale = 5\nfoo_key = 1\nmusic_device = opl9\nwindow_scale\n" + std::string("\x01\xff\x00\n", 4));
    const auto r = run({"--setup-screen", "--keys", "Esc@setup+0.5"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string warning =
        "zuveride.cfg: 4 lines are not taken as written: line 2 (foo_key = 1): unknown key; line 3 (music_device = "
        "opl9): unknown value (opl2 or opl3), opl2 is used; line 4 (window_scale): no '='; line 5: not text. The "
        "start menu's next save of the settings leaves them out, writing the value used\n";
    const size_t at = r.err.find(warning);
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_TRUE(r.err.starts_with("[warn] /")) << r.err;
    EXPECT_EQ(r.err.find(warning, at + 1), std::string::npos) << r.err;  // once
    EXPECT_TRUE(cfgHas("window_scale = 5")) << cfg();
    EXPECT_TRUE(cfgHas("music_device = opl2")) << cfg();
    EXPECT_EQ(cfg().find("foo_key"), std::string::npos) << cfg();
}

TEST_F(LauncherProgram, TheControllerScreenOpensTheAskedPage) {
    const std::string status = "No controller connected (plug one in any time).";
    const int w = launcherTextWidth(2, status);
    std::optional<fx::IndexedBmp> options;
    // The page may follow a key script (whose Esc is not due before the shot).
    const std::vector<std::vector<std::string>> pageWords = {{"5"}, {"9"}, {"--keys", "Esc@60", "5"}};
    for (const auto& words : pageWords) {
        SCOPED_TRACE(words.back());
        std::vector<std::string> args = {"--controller-screen"};
        args.insert(args.end(), words.begin(), words.end());
        args.insert(args.end(), {"--shot", "shot.bmp", "--shot-after", kLauncherShotAfter});
        const auto r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto s = shot();
        ASSERT_TRUE(s);
        // The info box and its status line.
        EXPECT_EQ(s->at(4, 91), 0x18);
        EXPECT_EQ(s->at(5, 92), 0x16);
        EXPECT_EQ(s->at(6, 93), 0x14);
        EXPECT_EQ(blackColumns(*s, 96, 104, 6, 314), std::make_pair(12, 12 + w - 1));
        if (options) {
            EXPECT_EQ(s->pixels, options->pixels);
        }
        options = s;
    }

    copy_.write("zuveride.cfg", "pad_enabled = 0\n");
    auto r = run({"--controller-screen", "5", "--shot", "shot.bmp", "--shot-after", kLauncherShotAfter});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const int off = launcherTextWidth(2, "Controller support is switched off.");
    EXPECT_EQ(blackColumns(*shot(), 96, 104, 6, 314), std::make_pair(12, 12 + off - 1));

    // No page: page 1's two columns of action buttons, seven rows each.
    r = run({"--controller-screen", "--shot", "shot.bmp", "--shot-after", kLauncherShotAfter});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto basics = shot();
    ASSERT_TRUE(basics);
    for (int x : {4, 162})
        for (int row = 0; row < 7; ++row) {
            SCOPED_TRACE(testing::Message() << x << ", row " << row);
            EXPECT_EQ(basics->at(x, 22 + 18 * row), 0x10);             // the button's lit top edge
            EXPECT_EQ(basics->at(x + 153, 22 + 18 * row + 15), 0x18);  // (the pointer stands at 160, 100)
        }
    EXPECT_NE(options->at(162, 22), 0x10);
}

// Leaving the Setup page saves the settings whatever changed. The player's
// own file is never replaced there: not one the player cannot read (a run
// with sudo left it) by 380 bytes of defaults, nor a read-only file or a
// link by a plain file. Each is told, and stays as the player had it; a
// link's file is written through it.
TEST_F(LauncherProgram, LeavingSetupNeverReplacesThePlayersFile) {
    namespace fs = std::filesystem;
    const std::string lines = "window_scale = 5\nbind_fire = lt\n";
    struct Case {
        const char* what;
        std::function<void(const fs::path& cfg)> make;
        std::string warning;  // how the start's warning ends; empty: none
        std::string why;      // the failed save's reason; empty: saved
    };
    const std::string advice =
        "; using the default settings. The file is kept as it is and no settings are saved over it: make it a "
        "file you can read, or move it away\n";
    const Case cases[] = {
        {"a file the player cannot read, left by a run with sudo",
         [&](const fs::path& cfg) {
             fx::writeFile(cfg, fx::bytesOf(lines));
             fx::makeUnreadable(cfg);
         },
         "zuveride.cfg: Permission denied" + advice, "the file could not be read"},
        {"a file the player made read-only",
         [&](const fs::path& cfg) {
             fx::writeFile(cfg, fx::bytesOf(lines));
             fx::makeReadOnly(cfg);
         },
         "", "the file is read-only"},
        {"a link into the player's folder of settings",
         [&](const fs::path& cfg) {
             fx::writeFile(cfg.parent_path() / "mine" / "zuveride.cfg", fx::bytesOf(lines));
             fx::giveToPlayer(cfg.parent_path() / "mine");
             fs::create_symlink("mine/zuveride.cfg", cfg);
             fx::giveToPlayer(cfg, false);  // the player's link
         },
         "", ""},
        {"a folder", [](const fs::path& cfg) { fs::create_directory(cfg); }, "zuveride.cfg: Is a directory" + advice,
         "the file is a folder"},
        {"a pipe", [](const fs::path& cfg) { ASSERT_EQ(mkfifo(cfg.c_str(), 0644), 0); },
         "zuveride.cfg: not a regular file" + advice, "the file is not a regular file"},
    };
    mt::Settings players;
    mt::parseSettings(lines, players);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const fs::path cfg = copy_.folder() / "zuveride.cfg";
        fs::remove_all(cfg);
        fs::remove_all(copy_.folder() / "mine");
        k.make(cfg);
        struct stat before {};
        ASSERT_EQ(lstat(cfg.c_str(), &before), 0);
        // Enter closes the notice of a failed save.
        const auto r = copy_.runAsPlayer({"--setup-screen", "--keys", "Esc@setup+0.5,Enter@prompt+0"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (k.warning.empty()) {
            EXPECT_EQ(r.err.find("[warn] could not read"), std::string::npos) << r.err;
        } else {
            EXPECT_TRUE(r.err.starts_with("[warn] could not read ")) << r.err;
            EXPECT_NE(r.err.find(k.warning), std::string::npos) << r.err;
        }
        if (k.why.empty()) {
            EXPECT_EQ(r.err.find("could not save"), std::string::npos) << r.err;
        } else {
            EXPECT_NE(r.err.find("zuveride.cfg: " + k.why + "\n"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("[error] could not save "), std::string::npos) << r.err;
        }
        struct stat after {};
        ASSERT_EQ(lstat(cfg.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, not one put in its place
        if (S_ISREG(before.st_mode)) {
            EXPECT_EQ(fx::readText(cfg), lines);
        }
        if (S_ISLNK(before.st_mode)) {
            EXPECT_EQ(fx::readText(cfg), mt::settingsText(players));
        }
    }
}

}  // namespace
