// The start menu and its Setup page in process, frame by frame, driven by
// key scripts as the player's keys.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "campaign/ui/save_notice.h"
#include "fixtures/other_user.h"
#include "fixtures/temp_dir.h"
#include "front/launcher.h"
#include "launcher_rig.h"
#include "platform/input/key_script.h"

namespace {

namespace g = mt::game;
namespace f = mt::game::front;
using launchertest::LauncherTest;
using launchertest::StepClock;
using mt::Preset;

struct StartMenuCase {
    const char* script;
    Preset before;
    bool answer;
    const char* presetLine;  // the file's preset line; null: no file
};

TEST_F(LauncherTest, StartMenuKeysAnswerAndWrite) {
    const StartMenuCase cases[] = {
        {"Esc", Preset::Original, false, nullptr},
        {"q", Preset::Enhanced, false, nullptr},
        {"AltX", Preset::Original, false, nullptr},
        {"o", Preset::Enhanced, true, "preset = original"},
        {"e", Preset::Original, true, "preset = enhanced"},
        {"z,h,Space,e", Preset::Original, true, "preset = enhanced"},
        // Enter presses the focused button, which fires as its key; the menu
        // opens with the settings' preset focused.
        {"Enter", Preset::Original, true, "preset = original"},
        {"Enter", Preset::Enhanced, true, "preset = enhanced"},
        // Back from the Setup page "Setup" is focused: Enter opens it again,
        // and Alt-X there ends the start menu. The page wrote the file.
        {"s,Esc,Enter,AltX", Preset::Enhanced, false, "preset = enhanced"},
        // The arrows move the pointer 5 pixels a press onto the next button.
        {"Down,Down,Down,Down,Enter", Preset::Original, true, "preset = enhanced"},
        {"Up,Up,Up,Up,Up,Enter", Preset::Enhanced, true, "preset = original"},
    };
    for (const StartMenuCase& c : cases) {
        SCOPED_TRACE(c.script);
        std::filesystem::remove(cfg_.path() / "zuveride.cfg");
        mt::settings() = mt::Settings{};
        mt::settings().preset = c.before;
        g::ui() = g::UiState{};
        f::setKeyScript(c.script);
        EXPECT_EQ(g::runLauncher(), c.answer);
        EXPECT_EQ(f::keyScriptPos(), f::keyScript().size());
        if (!c.presetLine) {
            EXPECT_FALSE(cfgWritten());
            continue;
        }
        EXPECT_TRUE(cfgHas(c.presetLine)) << cfgText();
    }
}

TEST_F(LauncherTest, BackFromTheControllerPageItsButtonIsFocused) {
    // The Controller page reads the keyboard, not the script: Esc leaves it,
    // the scripted Enter (due meanwhile) opens it again, Alt-X there quits.
    f::setKeyScript("c,Enter");
    // Each key goes in 60 steps after the page opened (the input layer drops
    // a key typed within 80 ticks of the last one read).
    int visits = 0, opened = -1;
    StepClock::onStep = [&](int step) {
        if (visits >= 2 || f::keyScriptPos() != size_t(visits + 1)) return;
        if (opened < 0) opened = step;
        if (step - opened < 60) return;
        ++visits;
        opened = -1;
        if (visits == 1)
            launchertest::typeEsc();
        else
            launchertest::typeAltX();
    };
    EXPECT_FALSE(g::runLauncher());
    EXPECT_EQ(visits, 2);
    EXPECT_TRUE(cfgHas("preset = original"));  // the page saves on leaving
}

TEST_F(LauncherTest, SetupSwitchesFullscreenOnlyOnLeaving) {
    f::setKeyScript("s,b,Esc,q");
    bool windowWhileOnPage = true;
    StepClock::onStep = [&](int) {
        if (f::keyScriptPos() == 2) windowWhileOnPage = mt::sys().video.fullscreen;
    };
    EXPECT_FALSE(g::runLauncher());
    EXPECT_FALSE(windowWhileOnPage);
    EXPECT_TRUE(mt::sys().video.fullscreen);
    EXPECT_TRUE(mt::settings().fullscreen);
    EXPECT_TRUE(cfgHas("fullscreen = 1"));
}

TEST_F(LauncherTest, SetupWritesTheFileWhateverChanged) {
    // Values off the cycles, as a hand-edited file holds them.
    mt::settings().music_volume = 95;
    mt::settings().draw_distance = 350;
    f::setKeyScript("s,i,g,AltX");
    EXPECT_FALSE(g::runLauncher());
    EXPECT_TRUE(cfgHas("music_volume = 100")) << cfgText();
    EXPECT_TRUE(cfgHas("draw_distance = 100")) << cfgText();

    std::filesystem::remove(cfg_.path() / "zuveride.cfg");
    f::setKeyScript("s,Esc,Esc");
    EXPECT_FALSE(g::runLauncher());
    EXPECT_TRUE(cfgHas("music_volume = 100")) << cfgText();
}

// A pipe in the file's place is not told "File exists", as if that were
// the fault, and a file the player made read-only is not replaced without
// a word.
TEST_F(LauncherTest, AFailedWriteIsLoggedAndToldWithTheFilesName) {
    struct Case {
        const char* name;
        std::function<std::string()> make;  // the settings folder
        const char* why;
        std::string kept = {};  // the player's file as it stays; empty: none to keep
    };
    const Case cases[] = {
        {"the settings folder a file", [this] { return cfg_.write("not-a-folder", "x").string(); }, "Not a directory"},
        {"a pipe in the file's place",
         [this] {
             const auto folder = cfg_.path() / "pipe";
             std::filesystem::create_directories(folder);
             EXPECT_EQ(mkfifo((folder / "zuveride.cfg").c_str(), 0644), 0);
             return folder.string();
         },
         "the file is not a regular file"},
        {"a folder in the file's place",
         [this] { return cfg_.write("folder/zuveride.cfg/keep", "x").parent_path().parent_path().string(); },
         "the file is a folder"},
        // Root writes any file: the mode tells it the player made it read-only.
        {"a file the player made read-only",
         [this] {
             const auto file = cfg_.write("read-only/zuveride.cfg", "window_scale = 5\n");
             fx::makeReadOnly(file);
             return file.parent_path().string();
         },
         "the file is read-only", "window_scale = 5\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string folder = k.make();
        mt::setSettingsDir(folder);
        mt::settings() = mt::Settings{};
        g::ui() = g::UiState{};
        g::uiSaveNoticesReset();
        fronttest::NoticeWatch watch;
        watch.texts = {std::string("Could not save zuveride.cfg: ") + k.why};
        StepClock::onStep = [&](int) { watch.look(); };
        f::setKeyScript("e,Enter");  // Enter closes the notice
        testing::internal::CaptureStderr();
        EXPECT_TRUE(g::runLauncher());  // the game starts all the same
        const std::string err = testing::internal::GetCapturedStderr();
        StepClock::onStep = nullptr;
        EXPECT_NE(err.find("[error] could not save " + folder + "/zuveride.cfg: " + k.why + "\n"), std::string::npos)
            << err;
        EXPECT_EQ(watch.seen(), watch.texts);
        EXPECT_EQ(mt::settings().preset, Preset::Enhanced);
        if (!k.kept.empty()) {
            EXPECT_EQ(fx::readText(std::filesystem::path(folder) / "zuveride.cfg"), k.kept);
        }
    }
}

// Each save follows a choice the player just made, so each refusal is
// told: the notice told the first refusal of a run and then none until a
// save succeeded, so every later choice seemed saved.
TEST_F(LauncherTest, EveryRefusedSaveIsTold) {
    const auto file = cfg_.write("read-only/zuveride.cfg", "window_scale = 5\n");
    fx::makeReadOnly(file);
    mt::setSettingsDir(file.parent_path().string());
    g::ui() = g::UiState{};
    g::uiSaveNoticesReset();
    const std::string refused = "Could not save zuveride.cfg: the file is read-only";
    fronttest::NoticeWatch watch;
    watch.texts = {refused};
    StepClock::onStep = [&](int) { watch.look(); };
    // Setup left twice, each refusal closed with Enter; Alt-X leaves the menu.
    f::setKeyScript("s,Esc,Enter,s,Esc,Enter,AltX");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(g::runLauncher());
    const std::string err = testing::internal::GetCapturedStderr();
    StepClock::onStep = nullptr;
    EXPECT_EQ(watch.seen(), std::vector<std::string>(2, refused));
    EXPECT_EQ(f::keyScriptPos(), f::keyScript().size());
    EXPECT_EQ(fx::readText(file), "window_scale = 5\n");
}

// A settings file that stood but was not read is told when the start menu
// opens, once a run, as the slot list is on the main menu: the menu's saves
// write the settings it shows. A link whose target is gone is no first
// start to pass without a word.
TEST_F(LauncherTest, ASettingsFileThatWasNotReadIsToldOnceAtTheStartMenu) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void(const fs::path& cfg)> make;
        std::string notice;
    };
    const Case cases[] = {
        {"a link whose target is gone", [](const fs::path& cfg) { fs::create_symlink("mine/zuveride.cfg", cfg); },
         "Could not read zuveride.cfg: the file is a link whose target is gone"},
        {"a folder", [](const fs::path& cfg) { fs::create_directories(cfg / "keep"); },
         "Could not read zuveride.cfg: Is a directory"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir folder;
        k.make(folder.path() / "zuveride.cfg");
        mt::setSettingsDir(folder.str());
        mt::settings() = mt::Settings{};
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mt::loadSettings());
        testing::internal::GetCapturedStderr();
        g::ui() = g::UiState{};
        fronttest::NoticeWatch watch;
        watch.texts = {k.notice};
        StepClock::onStep = [&](int) { watch.look(); };
        // Enter closes the notice; the menu opened again tells nothing.
        for (const char* script : {"Enter,Esc", "Esc"}) {
            f::setKeyScript(script);
            EXPECT_FALSE(g::runLauncher());
            EXPECT_EQ(f::keyScriptPos(), f::keyScript().size());
        }
        StepClock::onStep = nullptr;
        EXPECT_EQ(watch.seen(), std::vector<std::string>{k.notice});
    }
}

}  // namespace
