// The start menu and its Setup page, and the developer command that opens
// the Setup page alone.
#include "front/launcher.h"

#include <array>
#include <string>
#include <vector>

#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "front/launcher_frame.h"
#include "front/launcher_pad.h"
#include "front/setup_options.h"
#include "platform/base/devtools.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/input/key_script.h"
#include "platform/system.h"

namespace mt::game {

namespace launcher {

struct MenuEntry {
    const char* label;
    int16_t y;
    char key;
};
constexpr std::array<MenuEntry, 5> kMenu = {{
    {"Original Game", 52, 'o'},
    {"Enhanced Game", 74, 'e'},
    {"Setup", 96, 's'},
    {"Controller", 118, 'c'},
    {"Quit to Desktop", 140, 'q'},
}};
// The help line while button i is focused.
constexpr std::array<const char*, 5> kHelp = {
    "Plays exactly like the 1993 DOS original.",
    "Higher 3D resolution and longer draw distance.",
    "Display, enhancement and sound options.",
    "Game controller layout and remapping.",
    "Leave the game.",
};
constexpr const char* kNoFocusHelp = "Source port start menu.";
constexpr int kFocusSetup = 2;
constexpr int kFocusController = 3;

// Answers of the Setup page.
constexpr int kSetupBack = 3;
constexpr int kSetupQuit = 2;

std::vector<Button> menuButtons() {
    std::vector<Button> list;
    for (const MenuEntry& e : kMenu) {
        Button b;
        b.x = 96;
        b.y = e.y;
        b.w = 128;
        b.h = 16;
        b.key = uint16_t(e.key);
        b.hotKey = 0;  // the first letter underlined
        b.flags = Button::kActive;
        b.label = e.label;
        list.push_back(std::move(b));
    }
    return list;
}

// The fullscreen setting changed on the page: the window follows it now.
// Alt+Enter may have switched the window meanwhile without touching the
// setting, so the window is brought to the setting rather than toggled.
void applyFullscreen(bool atEntry) {
    const bool wanted = settings().fullscreen;
    Video& video = sys().video;
    if (wanted != atEntry && video.fullscreen != wanted) video.toggleFullscreen();
}

// The Setup page: kSetupBack when left with Esc or "Back", kSetupQuit on Alt-X.
// The settings file is written on leaving, whatever changed.
int runOptions() {
    front::rebaseKeyScript("setup");
    Settings& s = settings();
    const bool fullscreenAtEntry = s.fullscreen;
    std::vector<Button> buttons = setupButtons(s);
    launcherInputReset();
    // The start menu's focus would name another button here.
    ui().focus = -1;
    std::string help = "Click an option to change it.";
    int answer = 0;
    while (answer == 0) {
        launcherFrameBegin();
        uiDrawTitleTab(" Setup  ", 136, 4);
        drawHelp(help);
        launcherFrameEnd(buttons);
        const int key = launcherInput(front::getKey(), buttons);
        if (key == kEsc) {
            answer = kSetupBack;
        } else if (key == kAltX) {
            answer = kSetupQuit;
        } else if (const char* changed = setupChange(key, s)) {
            help = changed;
            buttons = setupButtons(s);
        }
    }
    applyFullscreen(fullscreenAtEntry);
    saveLauncherSettings();
    return answer;
}

constexpr const char* kSetupScreenName = "--setup-screen";

int setupScreen(const std::vector<std::string>& args) {
    if (!front::setKeyScriptFromArgs(kSetupScreenName, args)) return kRefusedWordsExit;
    launcherOpenPicture();
    runOptions();
    return 0;
}

const DevCommand kSetupScreen(kSetupScreenName, "open the start menu's Setup page [--keys SPEC]", setupScreen,
                              {std::string(kKeysOption.name)}, [](const std::vector<std::string>& args) {
                                  return front::readKeyScriptWords(kSetupScreenName, args).refusal;
                              });

// The pointer is reset on every way out: the game or the desktop follows.
struct PointerResetOnLeaving {
    PointerResetOnLeaving() = default;
    ~PointerResetOnLeaving() { cursorReset(); }
    PointerResetOnLeaving(const PointerResetOnLeaving&) = delete;
    PointerResetOnLeaving& operator=(const PointerResetOnLeaving&) = delete;
};

bool runStartMenu() {
    launcherOpenPicture();
    // The settings the menu saves stand on "zuveride.cfg": the player learns
    // here that it was not read.
    tellSettingsReadFault();
    const std::vector<Button> buttons = menuButtons();
    PointerResetOnLeaving pointerReset;
    ui().focus = enhancedPreset() ? 1 : 0;
    for (;;) {
        // (Re-)entry, also on coming back from a page with its button focused.
        uiCursorToButton(buttons[size_t(ui().focus)]);
        launcherInputReset();
        for (bool back = false; !back;) {
            launcherFrameBegin();
            uiDrawTitleTab(" MORV Team  ", 124, 4);
            const Button* focused = uiFocused(buttons);
            drawHelp(focused ? kHelp[size_t(focused - buttons.data())] : kNoFocusHelp);
            launcherFrameEnd(buttons);
            const int key = launcherInput(front::getKey(), buttons);
            switch (key) {
                case kEsc:
                case 'q':
                case kAltX: return false;
                case 'o':
                case 'e':
                    settings().preset = key == 'e' ? Preset::Enhanced : Preset::Original;
                    saveLauncherSettings();
                    return true;
                case 's':
                    if (runOptions() == kSetupQuit) return false;
                    ui().focus = kFocusSetup;
                    back = true;
                    break;
                case 'c':
                    if (!runControllerPage()) return false;
                    ui().focus = kFocusController;
                    back = true;
                    break;
                default: break;
            }
        }
    }
}

}  // namespace launcher

bool runLauncher() { return launcher::runStartMenu(); }

}  // namespace mt::game
