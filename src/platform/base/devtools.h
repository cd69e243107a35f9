#pragma once
// Developer commands: each registers itself with a static DevCommand object in
// the file that defines it; the game entry runs the first one named.
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mt::game {

using DevHandler = std::function<int(const std::vector<std::string>&)>;
// What a command would say of the words after its name, refusing them, read
// as the command reads them as far as that can be done without running it;
// "" when it takes them.
using DevCheck = std::function<std::string(const std::vector<std::string>&)>;

// The exit code of a command line refused for its words (a word that the
// program, the game or a developer command does not take, or one left out
// that it needs): 1, as every other failure ends (fatal errors, files that
// cannot be read or written, a check that fails), but for the commands that
// answered their usage with 2 in the original port and still do: the
// renderer's viewers and the mission commands (kUsageExit).
inline constexpr int kRefusedWordsExit = 1;
inline constexpr int kUsageExit = 2;

class DevCommand {
public:
    // `options` are the option words (those beginning with "--") the command
    // takes after its name, built from the tables it reads them with: the
    // game entry tells a command's option written before the command from a
    // word that is no option at all. `check` reads the command's words again
    // for a hint's line (checkedLine), and tells the command's own words
    // written before it from the game's (devCommandTakesWords); a command
    // without one has its lines written unread. `refusedExit` is the exit code of the command's
    // refusal of its words. A name registered before gets the new help,
    // handler, options, check and exit code.
    DevCommand(const char* name, const char* help, DevHandler handler, std::vector<std::string> options = {},
               DevCheck check = {}, int refusedExit = kRefusedWordsExit);
};

// How a developer command refuses its words: `why` as an error line, and
// `exitCode` for its exit code.
int refuseWords(const std::string& why, int exitCode = kRefusedWordsExit);
// The check of a command that takes no word: the first one named.
std::string noWords(std::string_view command, const std::vector<std::string>& args);

// args[0] is the program's own name and is never taken as a command.
bool hasDevCommand(const std::vector<std::string>& args);
// The index in args of the first word after args[0] that names a command; 0
// when none does.
size_t devCommandAt(const std::vector<std::string>& args);
// Runs the first command named after args[0] with the arguments that follow
// it; false (exitCode untouched) when none is named.
bool runDevCommand(const std::vector<std::string>& args, int& exitCode);
// What the first command named after args[0] says of the words that follow
// it, read by its check as it reads them, with the words before it known to
// its hints as while it runs; "" when it takes them, has no check, or no
// command is named. Nothing is set up: the program asks it before it looks
// for the Game folder. `exitCode` receives the command's exit code for it.
std::string devCommandRefusal(const std::vector<std::string>& args, int& exitCode);
void printDevCommands();
// Whether the registered command `command` takes the option word `word`.
bool devCommandTakes(std::string_view command, std::string_view word);
// Whether the command's own check takes `words`, all of them, as the words
// after its name: read as it reads them, setting nothing, and writing no
// hint's line. False for a command without a check.
bool devCommandTakesWords(std::string_view command, const std::vector<std::string>& words);
// Whether any registered command takes the option word `word`.
bool anyDevCommandTakes(std::string_view word);

// An option's value is the word after it, whatever it looks like. An option
// left as the last word is an error the command stops at: going on with a
// default nobody asked for runs the wrong thing, and a screen without its key
// script waits for a player who is not there.
//
// An option that takes a value, as a command's table lists it: its word,
// what its value is and the value's placeholder in the usage.
struct ValueOption {
    std::string_view name;
    std::string_view what;
    std::string_view placeholder;
};
// The table's option named `word`, or null.
const ValueOption* findValueOption(std::span<const ValueOption> table, std::string_view word);
// The value of the option args[i], with i moved onto it; nullopt, i
// unchanged, when no word follows.
std::optional<std::string> optionValue(const std::vector<std::string>& args, size_t& i);
// What a command says of an option left without its value:
// "OPTION needs WHAT: OPTION PLACEHOLDER", as in
// "--keys needs a key script: --keys SPEC".
std::string missingValue(const ValueOption& option);
// What a command says of a word that is no number where its option (or
// positional word) takes one: "OPTION takes WHAT, not "WORD": OPTION
// PLACEHOLDER", as in "--slot takes a slot number, not "x": --slot N"; the
// word escaped as the log escapes it.
std::string notANumber(const ValueOption& option, std::string_view word);
// The same for a value of another kind that the option cannot take (a
// script name it does not know, an empty folder name).
std::string notAValue(const ValueOption& option, std::string_view word);
// What a command says of a word it does not take, rather than skip it: a
// word skipped in silence runs something else than what was asked.
// "COMMAND takes no word "WORD"", then ": HINT" when a hint is given, the
// word escaped as the log escapes it.
std::string strayWord(std::string_view command, std::string_view word, std::string_view hint = {});
// The program's own options as the user wrote them, values included
// ("--data", "DIR"): the program entry takes them before the game sees the
// rest, and a hint that writes a command line repeats them.
void setProgramWords(std::vector<std::string> words);
// The command line "zuveride WORDS": the program's own options, then
// `words`, each as a shell reads it back (quoted where it needs it; a word
// holding a byte the log would escape as $'...', which bash, ksh and zsh
// read back as the same bytes).
std::string commandLine(const std::vector<std::string>& words);
// The hint for a command that plays with the preset the game entry reads:
// "--original" and "--enhanced" go before the command. `args` are the
// command's own words, args[i] the one it does not take; the hint writes
// the whole command line with every preset word moved before the command,
// when it runs as written (withLine; "" for other words).
std::string presetHint(std::string_view command, const std::vector<std::string>& args, size_t i);
// A command's own words sorted for a hint's line: those that go before the
// command, and those that stay after it, in order.
struct PlacedWords {
    std::vector<std::string> before, after;
};
// The preset words moved before the command; an option's value stays with
// its option whatever it is.
PlacedWords placePresets(const std::vector<std::string>& args);
// The game's words before the running command, as the user wrote them.
const std::vector<std::string>& wordsBeforeCommand();

// The command line a hint writes, or why it writes none. A line is printed
// only once it has been read again as the program will read it: a line that
// is refused when run as printed sends the user round in circles.
struct HintedLine {
    std::string line;  // "zuveride ...", or "" when none would be taken
    std::string why;   // with no line: what the line would be refused for
};
// While a hint's line is read again, a refusal's own hints are not wanted
// (and a hint of a hint would never end): hints write no line meanwhile.
class HintLineCheck {
public:
    HintLineCheck();
    ~HintLineCheck();
    HintLineCheck(const HintLineCheck&) = delete;
    HintLineCheck& operator=(const HintLineCheck&) = delete;
    // Whether a line is being read again.
    static bool active();
};
// The command line "zuveride" with the program's own options, `before`,
// the command and `after`, once `command`'s own check takes `after`; no
// line, and the check's refusal, when it does not. Empty while a line is
// read again.
HintedLine checkedLine(const std::vector<std::string>& before, std::string_view command,
                       const std::vector<std::string>& after);
// The command line with the placed words: `before` and placed.before before
// the command, placed.after after it, read again as above.
HintedLine placedLine(const std::vector<std::string>& before, std::string_view command, const PlacedWords& placed);
// `text` followed by the hint's line (": zuveride ..."), or by why no line
// is given ("; WHY"), or alone.
std::string withLine(std::string text, const HintedLine& hint);
// Whether a command's option takes the word after it as its value: every
// option of a command but those registered as standing alone.
bool devOptionTakesValue(std::string_view word);
// The option words of a command's table of value options and of its options
// that stand alone, for its registration; the latter are noted as taking no
// value (devOptionTakesValue).
std::vector<std::string> optionWords(std::span<const ValueOption> values,
                                     std::initializer_list<std::string_view> alone = {});
// The key-script and save-folder options several commands take.
inline constexpr ValueOption kKeysOption{"--keys", "a key script", "SPEC"};
inline constexpr ValueOption kSaveDirOption{"--save-dir", "a folder", "DIR"};

}  // namespace mt::game
