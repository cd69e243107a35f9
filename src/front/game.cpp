#include "front/game.h"
#include "front/launcher.h"

#include <cctype>
#include <cstdio>

#include "audio/sound.h"
#include "campaign/config_files.h"
#include "campaign/game_state.h"
#include "campaign/save_dir.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/cursor.h"
#include "campaign/ui/key_card.h"
#include "front/main_loop.h"
#include "front/please_wait.h"
#include "mission/loop/loop_cmd.h"
#include "platform/base/devtools.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/gfx.h"
#include "platform/input/input_layer.h"
#include "platform/files/krlib.h"
#include "platform/base/log.h"
#include "platform/gfx/palette_fade.h"
#include "platform/rng.h"
#include "platform/base/settings.h"
#include "platform/system.h"
#include "platform/ticker.h"
#include "render/r3dhires.h"

namespace mt::game {
namespace {

constexpr uint16_t kLibraryTable = 0x5124;  // segment of the archive-name records
constexpr int kLibraryCount = 41;
constexpr int kLibraryRecord = 14;
constexpr int kLibraryNameMax = 10;

// The original's help: data-segment texts in this order; the four above
// 4959 get a line break of their own.
constexpr uint16_t kHelpTexts[] = {4960, 370, 5032, 5079, 5116, 434, 456, 476, 487, 498, 531};

void printHelp() {
    std::fputc('\n', stdout);
    for (uint16_t off : kHelpTexts) {
        std::fputs(exe().dgString(off).c_str(), stdout);
        if (off > 4959) std::fputc('\n', stdout);
    }
    std::fflush(stdout);
}

void openLibraries() {
    for (int k = 0; k < kLibraryCount; ++k) {
        auto record = exe().table(kLibraryTable, uint16_t(k * kLibraryRecord), kLibraryRecord);
        if (record.empty()) fatal("library table missing from mt.exe");
        size_t len = 0;
        while (len < kLibraryNameMax && record[len] != 0) ++len;
        const std::string name(reinterpret_cast<const char*>(record.data()), len);
        if (!resources().openLib(name)) fatal("Couldn't open %s", name.c_str());
    }
}

// Palette 0 shown, the fonts and the pointer shapes; a missing one ends the
// program before anything is drawn.
void startScreenServices() {
    palLoad(0);
    palApply();
    loadFonts();
    cursorLoadAll();
}
void startInputLayer() { engine::input().init(); }
// "s.cnf": the save slots' names and the last slot used. A missing or short
// file leaves the defaults, as the original did. A save folder named by the
// environment that cannot be a folder stops the game here, as a developer
// command's --save-dir does, before anything is played that cannot be saved.
void loadSlotConfig() {
    if (const std::string& dir = saveDir(); !dir.empty())
        if (const std::string why = saveDirProblem(dir); !why.empty())
            fatal("cannot create the save directory %s (ZUVERIDE_SAVE_DIR): %s", dir.c_str(), why.c_str());
    cfgLoadSCnf(slotConfig());
}
// Ctrl+H on any screen shows the key reference card.
void installKeyReference() { engine::input().keyRefHook = uiShowKeyReference; }
// --play-mission shows the panel the main loop shows before a mission.
void installPleaseWait() { mission::setPleaseWaitPanel(front::showPleaseWait); }
void soundInit() {
    engine::Sound& service = engine::sound();
    service.digitalSoundAllowed = [] { return g().digitalSound != 0; };
    service.init();
}
void soundShutdown() { engine::sound().shutdown(); }

// The sound service lives until run returns, whichever way it leaves.
struct SoundScope {
    SoundScope() { soundInit(); }
    ~SoundScope() { soundShutdown(); }
    SoundScope(const SoundScope&) = delete;
    SoundScope& operator=(const SoundScope&) = delete;
};

}  // namespace

GameArgs scanGameArgs(const std::vector<std::string>& args, bool devMode) {
    GameArgs a;
    a.devMode = devMode;
    std::vector<std::string> positional{args.empty() ? std::string("mt") : args[0]};
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--original") {
            a.preset = Preset::Original;
        } else if (arg == "--enhanced") {
            a.preset = Preset::Enhanced;
        } else if (arg == "--launcher") {
            a.launcher = true;
        }
        if (arg.rfind("--", 0) == 0) {
            if (devMode) break;
            continue;
        }
        positional.push_back(arg);
    }

    if (positional.size() <= 1) return a;
    int mission = -1;
    // From the last entry to the first, so the first entry's digits win.
    for (size_t e = positional.size() - 1; e >= 1; --e) {
        const std::string& entry = positional[e];
        for (size_t c = 0; c < entry.size(); ++c) {
            const char ch = char(std::tolower(static_cast<unsigned char>(entry[c])));
            if (ch >= '0' && ch <= '9') {
                if (c == 0) mission = 10 * (ch - '0');
                else if (c == 1) mission += ch - '0';
            } else if (ch == '?' || ch == 'h') {
                a.help = true;
                return a;
            } else if (ch == 'd') {
                a.noDigital = true;
            } else if (ch == 't') {
                a.noTitle = true;
            }
        }
    }
    if (positional[1].size() == 1) mission /= 10;
    if (mission - 1 >= 0 && mission - 1 <= 79) {
        a.mode = GameMode::CommandLineMission;
        a.missionIndex = uint32_t(mission - 1);
    }
    return a;
}

bool startMenuWanted(const GameArgs& args, const Settings& s) {
    if (args.devMode) return false;
    if (args.launcher) return true;
    return !args.preset && !s.skip_launcher && !s.screenshot_run;
}

int run(const std::vector<std::string>& argsIn) {
    const std::vector<std::string> args = argsIn.empty() ? std::vector<std::string>{"mt"} : argsIn;
    const bool devMode = hasDevCommand(args);
    const GameArgs a = scanGameArgs(args, devMode);
    if (a.preset) settings().preset = *a.preset;
    if (a.help) {
        printHelp();
        throw QuitRequested();
    }
    GameState& state = g();
    if (a.noDigital) state.digitalSound = 0;
    if (a.noTitle) state.titlePending = 0;
    state.mode = a.mode;
    state.missionIndex = a.missionIndex;

    openLibraries();

    engine::rng().init();
    engine::ticker().install();
    gfx().init();
    gfx().clear(0);
    gfx().initPages();
    // The renderer sizes native layers to the window's output.
    render::setLayerActivator(
        [](int page, int scale, bool fill) { return sys().video.activateHiResLayer(page, scale, fill); });
    startScreenServices();
    engine::paletteFade().setLevel(0);
    startInputLayer();
    loadSlotConfig();
    installKeyReference();
    installPleaseWait();

    if (devMode) {
        SoundScope sound;
        int exitCode = 0;
        runDevCommand(args, exitCode);
        return exitCode;
    }
    // The start menu runs before the sound service exists; quitting it ends
    // the program without starting the game.
    if (startMenuWanted(a, settings()) && !runLauncher()) {
        soundShutdown();
        return 0;
    }

    logInfo("preset: %s", enhancedPreset() ? "Enhanced" : "Original");
    SoundScope sound;
    return int(mainLoop());
}

}  // namespace mt::game
