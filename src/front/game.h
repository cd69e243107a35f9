#pragma once
// The top of the game, called once by the program entry with the arguments
// the platform did not take ("mt" first). Returns the exit code; lets
// mt::QuitRequested and mt::FatalError pass.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "campaign/game_state.h"
#include "platform/base/settings.h"

namespace mt::game {

int run(const std::vector<std::string>& args);

// The argument scan of the game entry, apart so that it can be tested alone.
// `commandAt` is the index of the developer command named (0 for none): the
// words after it are the command's own. Refused, with or without a command,
// `error` saying why: a word beginning with "--" that is none of
// "--original", "--enhanced" and "--launcher", a word beginning with one "-"
// or "/" that holds more than the original's switches (-d, /t and -5 are
// taken), a word with digits that is no mission number (front/switch_words.h:
// "5x"), and a second word with a mission number. Before a command, a
// mission number is refused unless it is 1..80 and the command --main-loop;
// without one, a number outside 1..80 leads to the menu with a warning. A
// word that holds more than the switches' letters (window) is scanned for
// them as the original did, with a warning naming the letters taken.
struct GameArgs {
    bool devMode = false;
    std::optional<Preset> preset;  // the last of "--original" and "--enhanced", if any
    bool launcher = false;
    bool help = false;  // "?" or "h" among the original switches
    bool noDigital = false;
    bool noTitle = false;
    GameMode mode = GameMode::NewCampaign;
    uint32_t missionIndex = 0;
    std::string error;    // a word the game cannot take: what to say of it
    std::vector<std::string> warnings;  // words the game takes but cannot follow as written: what to tell
};
GameArgs scanGameArgs(const std::vector<std::string>& args, size_t commandAt);

// What the program says of the game's words before it sets anything up or
// looks for the Game folder: the game entry's refusal of a word before the
// command (scanGameArgs), else the named developer command's refusal of its
// own words, read by its check as it will read them; "" when every word is
// taken. A command line so refused ends with `exitCode`: the command's
// own, else kRefusedWordsExit.
std::string refusedWords(const std::vector<std::string>& args, int& exitCode);
// Whether the original game's help switch ("?" or "h") is among the words.
bool helpAsked(const std::vector<std::string>& args);

// Whether the start menu comes before the game: always with "--launcher";
// otherwise not when a preset was named, the settings skip it or a
// screenshot run was asked for; never in developer mode.
bool startMenuWanted(const GameArgs& args, const Settings& s);

}  // namespace mt::game
