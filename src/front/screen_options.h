#pragma once
// The options of the developer commands that open one screen or run the
// whole flow, and the campaign state a single screen expects.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/devtools.h"

namespace mt::game::front {

// The command that runs the whole flow, the one command a mission number
// written before it is for.
inline constexpr const char* kMainLoopName = "--main-loop";

struct Options {
    static constexpr int32_t kNoScore = -9999;

    int32_t slot = 0;          // campaign save slot to load
    int32_t mission = -1;      // 0..79 (campaign * 20 + mission), -1 none
    bool practice = false;     // a practice campaign instead of a slot
    int32_t kind = 0;          // speech kind 0..5
    int32_t won = -1;          // objective 1 of the mission result, -1 none
    int32_t kia = -1;          // squad members killed, -1 none
    int32_t score = kNoScore;  // the mission's points, kNoScore none
    bool sample = false;       // a sample mission outcome
    std::optional<std::string> saveDir;  // none: the environment's, if any
    std::string keys;                    // key script
    // The first word the command cannot take: what to say of it.
    std::string missing;
};

// The option words of --screen, and of --main-loop: only the save folder and
// the key script, since the flow starts at the title (or at the mission
// numbered before the command) and prepares its campaigns itself.
std::vector<std::string> screenOptionWords();
std::vector<std::string> mainLoopOptionWords();
// For an option of --screen written for --main-loop, how a mission is
// started instead (`value`, the word after it, names the mission of
// --mission), ending with `line`, the hint's whole command line or why
// there is none (hintLine); "" for any other word.
std::string mainLoopOptionHint(std::string_view word, std::string_view value, const HintedLine& line);
// The one rule of a hint's command line for `command`, from the game's
// words before it (`before`) and its own (`args`): every word the command
// takes is kept, each moved to where it is read: the command's options
// written before it go after its words (-save-dir as --save-dir), the
// presets before it; for --main-loop also the mission number (--mission N
// as the number N + 1) and the original's switches, while the other options
// of --screen are left out; before another command a mission number is left
// out (for --screen it becomes --mission N - 1). A mission named twice is
// written once; two missions give no line, and say so. The line is read
// again by the game entry and by the command (checkedLine): with the
// program's own options first, it runs as written.
HintedLine hintLine(const std::vector<std::string>& before, std::string_view command,
                    const std::vector<std::string>& args);
// How many of the words before the command, from before[i] on, are the
// command's own written in the wrong place (a viewer's "detail 2" before
// --view-world 1): the most that the command's own reader takes after its
// words (`args`), up to the next option word; 0 for none. The game's own
// words never start one: an option word, a word behind a - or a /, its
// switch letters and a mission number. The game entry refuses such words
// and the hint's line moves them after the command's.
size_t commandWordsAt(const std::vector<std::string>& before, size_t i, std::string_view command,
                      const std::vector<std::string>& args);
// The line that plays, with --main-loop, the mission numbered before a
// command that does not play it: the words before the command (`before`),
// and of the command's own (`args`) those --main-loop takes (the presets,
// --keys and --save-dir with their values), as hintLine writes it.
HintedLine mainLoopLine(const std::vector<std::string>& before, const std::vector<std::string>& args);

// The arguments from `first` on, of the developer command `command`
// (--screen or --main-loop, named in the messages): "--practice" and
// "--sample" alone, the other options with the next argument as their value
// (a number saturated to the 32-bit range). A later option overrides an
// earlier one. `missing` names the first word the command cannot take: an
// option as the last argument, a number option's value that is no number
// ("x", "4x"), an empty save folder, an option of the other command's, and
// any word that is no option (for --main-loop with where the original
// game's switches and mission number go: before the command).
Options parseOptions(const std::vector<std::string>& args, size_t first, std::string_view command = "--screen");
// A usage message for an option left without its value and for values no
// screen can take (a slot outside 0..8, a mission above 79, a speech kind
// outside 0..5), "" when the options are usable. Any negative mission is
// none.
std::string optionsError(const Options& o);
// Creates the save directory with its parents and makes it the save
// directory of this run; false (logged, naming it) when it cannot be made.
// Without --save-dir the environment's folder (ZUVERIDE_SAVE_DIR) is checked
// in the same way; with one, the environment's is neither checked nor used.
bool applySaveDir(const Options& o);

// Loads the slot (unless `readSlot` is false: the screen reads it itself),
// or prepares a practice campaign, and applies the mission number and the
// outcome overrides. False when the slot could not be loaded (the load's
// line logged): the state is the reset one, no campaign.
bool prepareState(const Options& o, bool readSlot = true);

}  // namespace mt::game::front
