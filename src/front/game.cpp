#include "front/game.h"
#include "front/launcher.h"

#include <algorithm>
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
#include "front/screen_options.h"
#include "front/switch_words.h"
#include "mission/loop/loop_cmd.h"
#include "platform/base/devtools.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"
#include "platform/files/gamefs.h"
#include "platform/gfx/gfx.h"
#include "platform/input/input_layer.h"
#include "platform/files/krlib.h"
#include "platform/base/log.h"
#include "platform/gfx/palette_fade.h"
#include "platform/rng.h"
#include "platform/base/settings.h"
#include "platform/entry_args.h"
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

// Bytes DOS keeps out of every file name: the control bytes, the space and
// its path, drive, wildcard and separator marks. No file of the game had one.
bool noDosName(unsigned char c) {
    return c <= 0x20 || std::string_view(R"("*+,/:;<=>?[\]|)").find(char(c)) != std::string_view::npos;
}
// DEL and the bytes past ASCII, which a DOS name held as code-page letters:
// a copy of such a file here is named in UTF-8 or UTF-16, never with that
// lone byte.
bool noCopiedName(unsigned char c) { return c >= 0x7F; }

// "its byte 7 is 0xBD" for the first byte of the name that `no` refuses; "" when none.
std::string refusedByte(const std::string& name, bool (*no)(unsigned char)) {
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (!no(c)) continue;
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", unsigned(c));
        return "its byte " + std::to_string(i) + " is " + hex;
    }
    return {};
}

// Why no file of a DOS folder is named `name`, "" when one can be: a DOS
// name is 1 to 8 characters, then, after a dot, 1 to 3 more or none; `.`
// and `..` are the folder and the one above it.
std::string noDosShape(const std::string& name) {
    if (name == ".") return "it names the folder itself";
    if (name == "..") return "it names the folder above it";
    const std::string no = "it is no DOS name: ";
    const size_t dot = name.find('.');
    const size_t stem = std::min(dot, name.size());
    if (stem == 0) return no + "nothing comes before its dot";
    if (stem > 8)
        return no + "it has " + std::to_string(stem) + " characters " +
               (dot == name.npos ? "and no dot" : "before its dot");
    if (dot == name.npos) return {};
    const size_t ext = name.size() - dot - 1;
    if (name.find('.', dot + 1) != name.npos) return no + "it has a second dot";
    if (ext == 0) return no + "nothing follows its dot";
    if (ext > 3) return no + "its extension has " + std::to_string(ext) + " characters";
    return {};
}

// A name no copy of the game's files has is mt.exe's damage, not a file
// the folder misses.
[[noreturn]] void damagedLibraryName(int k, const std::string& name, const std::string& why) {
    const std::string named = name.empty() ? "no archive" : name + ", a name no file copied from the game has: " + why;
    fatal("mt.exe is damaged: its library table's record %d (at %04X:%04X) names %s (%s)", k, unsigned(kLibraryTable),
          unsigned(k * kLibraryRecord), named.c_str(), gameFS().resolve("mt.exe").c_str());
}

void openLibraries() {
    for (int k = 0; k < kLibraryCount; ++k) {
        auto record = exe().table(kLibraryTable, uint16_t(k * kLibraryRecord), kLibraryRecord);
        if (record.empty()) fatal("library table missing from mt.exe");
        size_t len = 0;
        while (len < kLibraryNameMax && record[len] != 0) ++len;
        const std::string name(reinterpret_cast<const char*>(record.data()), len);
        // Looked for nowhere: no file can be so named.
        std::string refused = refusedByte(name, noDosName);
        if (refused.empty()) refused = noDosShape(name);
        if (name.empty() || !refused.empty()) damagedLibraryName(k, name, refused);
        // One line: the archive and what is wrong with it ("Couldn't open
        // LIB02.LIB: its directory is damaged: ..."), a missing one with the
        // folder it was looked for in.
        std::string why;
        if (!resources().openLib(name, &why)) {
            if (why.empty()) {
                // Told only once it is missing: a file put here by hand under
                // such a name opens.
                if (const std::string copied = refusedByte(name, noCopiedName); !copied.empty())
                    damagedLibraryName(k, name, copied);
                why = name + ": the file is missing from the Game folder (" + gameFS().root() + ")";
            }
            fatal("Couldn't open %s", why.c_str());
        }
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
// "s.cnf": the save slots' names and the last slot used. A missing file
// leaves the defaults, as the original did; one that cannot be read or is
// damaged is logged by the load and told on screen where the player meets
// the slots (the menu's Continue, the campaign screen). A save folder named
// by the environment that cannot be a folder stops the game here, before
// anything is played that cannot be saved. A developer command settles its
// save folder and loads the file itself: a folder named on its command line
// wins, and the environment's is then neither checked nor read.
void loadSlotConfig(bool devMode) {
    if (devMode) return;
    if (const std::string error = environmentSaveDirError(); !error.empty()) fatal("%s", error.c_str());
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

bool isGameSwitch(const std::string& word) {
    return word == "--original" || word == "--enhanced" || word == "--launcher";
}

// --help prints the original's own text, which names neither the developer
// commands nor every option of the program's.
constexpr const char* kWhereListed = " (README.md lists them)";

// What the entry says of a word beginning with "--" that it does not take.
// Before a command that takes it, it is the command's option, written in the
// wrong place. The word is not handed on to the command, since the entry
// cannot tell an option's value from a word of its own (a value "dt" would
// be read as the original's switches d and t). `value` is the word after it;
// `line` the whole command line with every word in its place, or why none.
std::string strayOption(const std::string& word, const std::string& value, const std::string& command,
                        const HintedLine& line) {
    if (!command.empty()) {
        if (devCommandTakes(command, word))
            return withLine(word + " before the command: a command's options go after it", line);
        if (!anyDevCommandTakes(word))
            return word + " is no option of the program, the game or any developer command" + kWhereListed;
        std::string text = word + " before the command: " + command + " takes no such option";
        if (command == front::kMainLoopName) {
            if (const std::string hint = front::mainLoopOptionHint(word, value, line); !hint.empty())
                return text + ": " + hint;
        }
        return text + kWhereListed;
    }
    if (word == "--save-dir")
        return "--save-dir is an option of the developer commands: the game's save folder is named by "
               "ZUVERIDE_SAVE_DIR";
    if (anyDevCommandTakes(word))
        return word + " is no option of the game: it is a developer command's, written after the command" +
               kWhereListed;
    return word + " is no option of the program or the game" + kWhereListed;
}

// The original game's switches, a word each: digits (the mission number),
// d, t, h and ?, in any case, also behind a - or a / as DOS players write
// them. The original scanned every word for these and ignored the rest.
bool switchCharacter(char c) {
    const char l = char(std::tolower(static_cast<unsigned char>(c)));
    return (l >= '0' && l <= '9') || l == 'd' || l == 't' || l == 'h' || l == '?';
}

// A word of one dash or one slash holding more than the original's switches
// is the user's (a program or command option written so, as -save-dir or
// /save-dir): scanned for switch letters, it would be dropped after turning
// on whatever letters it held (-window: no digital sound).
std::string strayDashOrSlash(const std::string& word, const std::string& command, const HintedLine& line) {
    if (word.empty() || (word[0] != '-' && word[0] != '/') || word.rfind("--", 0) == 0) return {};
    if (word.size() > 1 && std::all_of(word.begin() + 1, word.end(), switchCharacter)) return {};
    std::string text = "\"" + word + "\" is no switch of the game (its switches are d, t, h, ? and a mission number)";
    const std::string twoDashes = "--" + word.substr(1);
    if (!command.empty() && devCommandTakes(command, twoDashes))
        return withLine(text + ": " + twoDashes + " goes after the command", line);
    if (isGameSwitch(twoDashes) || isEntryOption(twoDashes)) return text + ": the option is " + twoDashes;
    return text;
}

// What the original's switch letters do, as a warning tells them.
const char* switchEffect(char letter) {
    switch (letter) {
        case 'd': return "d: no digital sound";
        case 't': return "t: no title screen";
        default: return "h: the help";
    }
}

// The warning for a word that holds more than the switches' letters
// ("window"): the original scanned it for them and dropped the rest, so a
// word meant as something else switched sound off or asked for the help.
// "" for a word of switch letters alone, behind a - or a / too.
std::string lettersTaken(const std::string& word) {
    const size_t from = !word.empty() && (word[0] == '-' || word[0] == '/') ? 1 : 0;
    if (word.size() > from && std::all_of(word.begin() + long(from), word.end(), switchCharacter)) return {};
    std::string taken;  // d, t and h, each once, in the order they stand
    for (const char c : word) {
        char l = char(std::tolower(static_cast<unsigned char>(c)));
        if (l == '?') l = 'h';
        if ((l == 'd' || l == 't' || l == 'h') && taken.find(l) == std::string::npos) taken += l;
    }
    std::string text = "\"" + word + "\" is no switch of the game (its switches are d, t, h, ? and a mission number)";
    if (taken.empty()) return text + ": it is ignored";
    text += ": as the original did, only its switch letters are taken (";
    for (size_t k = 0; k < taken.size(); ++k) text.append(k ? ", " : "").append(switchEffect(taken[k]));
    return text + ")";
}

// What the entry says of the word that writes a mission number before the
// command `command`, when nothing plays it; "" when --main-loop does. The
// one command that plays what the original game's switches ask for is
// --main-loop; a mission number before any other is read by nobody. The
// line it writes keeps the words before the command (`before`) and those
// of the command's own (`args`) that --main-loop takes: the save folder,
// the key script and the presets.
std::string unplayedMission(const std::string& word, const front::MissionWord& m, const std::string& command,
                            const std::vector<std::string>& before, const std::vector<std::string>& args) {
    const std::string mainLoop(front::kMainLoopName);
    const std::string said = "\"" + word + "\" before " + command;
    if (command == mainLoop)
        return front::namesAMission(m) ? std::string() : said + " names no mission: missions are 1..80";
    if (!front::namesAMission(m))
        return said + " names no mission (missions are 1..80), and a mission number before a command plays only " +
               "with " + mainLoop;
    std::vector<std::string> words;
    for (const std::string& w : before) {
        if (w != word) {
            words.push_back(w);
            continue;
        }
        if (!m.switches.empty()) words.push_back(m.switches);
        words.push_back(std::to_string(m.number));
    }
    const std::string text = said + ": a mission number before a command plays only with " + mainLoop;
    const HintedLine line = front::mainLoopLine(words, args);
    if (!line.line.empty()) return text + " (" + line.line + ")";
    return line.why.empty() ? text : text + "; " + line.why;
}

}  // namespace

GameArgs scanGameArgs(const std::vector<std::string>& args, size_t commandAt) {
    GameArgs a;
    a.devMode = commandAt != 0;
    const std::string command = a.devMode && commandAt < args.size() ? args[commandAt] : std::string();
    const auto refuse = [&a](const std::string& why) {
        if (a.error.empty()) a.error = escapeForLog(why);
    };
    std::vector<std::string> positional{args.empty() ? std::string("mt") : args[0]};
    // The word that writes the mission number, and what it writes.
    std::string missionWord;
    front::MissionWord mission;
    // The words after a command are the command's own.
    const size_t end = a.devMode ? std::min(commandAt, args.size()) : args.size();
    const std::vector<std::string> before(args.begin() + long(std::min<size_t>(1, args.size())),
                                          args.begin() + long(end));
    // The command's own words, and a hint's whole line, every word in its place: it runs as written.
    const std::vector<std::string> after(args.begin() + long(std::min(end + 1, args.size())), args.end());
    const HintedLine line = a.devMode && end < args.size() ? front::hintLine(before, command, after) : HintedLine{};
    for (size_t i = 1; i < end; ++i) {
        const std::string& arg = args[i];
        if (arg == "--original") {
            a.preset = Preset::Original;
        } else if (arg == "--enhanced") {
            a.preset = Preset::Enhanced;
        } else if (arg == "--launcher") {
            a.launcher = true;
        }
        if (arg.rfind("--", 0) == 0) {
            if (!isGameSwitch(arg))
                refuse(strayOption(arg, i + 1 < end ? args[i + 1] : std::string(), command, line));
            continue;
        }
        if (const std::string stray = strayDashOrSlash(arg, command, line); !stray.empty()) {
            refuse(stray);
            continue;
        }
        // The command's own words (a viewer's "detail 2") are its, not the
        // game's: scanned for switch letters, "hour" would ask for the help
        // and the number after "detail" would name a mission.
        if (const size_t taken = a.devMode ? front::commandWordsAt(before, i - 1, command, after) : 0; taken > 0) {
            refuse(withLine(arg + " before the command: a command's own words go after it", line));
            i += taken - 1;
            continue;
        }
        positional.push_back(arg);
        // A number guessed from a word that is none, or one of two, plays a
        // mission the user did not name.
        const front::MissionWord m = front::readMissionWord(arg);
        if (m.kind == front::MissionWord::Kind::NotANumber) {
            refuse("\"" + arg + "\" is no mission number: a mission is written as its number, 1..80, alone or after " +
                   "the switch letters (5, t5)");
        } else if (m.kind == front::MissionWord::Kind::Number && !missionWord.empty()) {
            refuse("\"" + missionWord + "\" and \"" + arg + "\" are two mission numbers: write one, 1..80");
        } else if (m.kind == front::MissionWord::Kind::Number) {
            missionWord = arg;
            mission = m;
        }
    }

    // The letters, in every word the number's digits aside; the first "?"
    // or "h" ends the program with the help.
    for (size_t e = 1; e < positional.size(); ++e) {
        if (std::string taken = lettersTaken(positional[e]); !taken.empty()) a.warnings.push_back(escapeForLog(taken));
    }
    for (size_t e = 1; e < positional.size(); ++e) {
        for (const char c : positional[e]) {
            const char ch = char(std::tolower(static_cast<unsigned char>(c)));
            if (ch == '?' || ch == 'h') {
                a.help = true;
                return a;
            }
            if (ch == 'd') a.noDigital = true;
            if (ch == 't') a.noTitle = true;
        }
    }
    if (missionWord.empty()) return a;
    if (a.devMode) {
        if (const std::string why = unplayedMission(missionWord, mission, command, before, after); !why.empty())
            refuse(why);
    }
    if (front::namesAMission(mission)) {
        a.mode = GameMode::CommandLineMission;
        a.missionIndex = uint32_t(mission.number - front::kFirstMission);
    } else if (!a.devMode) {
        // KEPT: 0 and 81 start the game as without a number, as in the original; the player is told why no
        // mission plays.
        a.warnings.push_back(escapeForLog("\"" + missionWord +
                                          "\" names no mission (missions are 1..80): the game starts as it does "
                                          "without a mission number"));
    }
    return a;
}

std::string refusedWords(const std::vector<std::string>& args, int& exitCode) {
    exitCode = kRefusedWordsExit;
    if (std::string why = scanGameArgs(args, devCommandAt(args)).error; !why.empty()) return why;
    return escapeForLog(devCommandRefusal(args, exitCode));
}

bool helpAsked(const std::vector<std::string>& args) { return scanGameArgs(args, devCommandAt(args)).help; }

bool startMenuWanted(const GameArgs& args, const Settings& s) {
    if (args.devMode) return false;
    if (args.launcher) return true;
    return !args.preset && !s.skip_launcher && !s.screenshot_run;
}

int run(const std::vector<std::string>& argsIn) {
    const std::vector<std::string> args = argsIn.empty() ? std::vector<std::string>{"mt"} : argsIn;
    const size_t commandAt = devCommandAt(args);
    const bool devMode = commandAt != 0;
    // Before anything else, the help switch included: a word that would be
    // dropped runs something else than what was asked. (The program entry
    // has asked the same before it looked for the Game folder.)
    int refusedExit = kRefusedWordsExit;
    if (const std::string refused = refusedWords(args, refusedExit); !refused.empty())
        return refuseWords(refused, refusedExit);
    const GameArgs a = scanGameArgs(args, commandAt);
    if (a.preset) settings().preset = *a.preset;
    for (const std::string& warning : a.warnings) logWarn("%s", warning.c_str());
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
    loadSlotConfig(devMode);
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
