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

class DevCommand {
public:
    // `options` are the option words (those beginning with "--") the command
    // takes after its name, built from the tables it reads them with: the
    // game entry tells a command's option written before the command from a
    // word that is no option at all. A name registered before gets the new
    // help, handler and options.
    DevCommand(const char* name, const char* help, DevHandler handler, std::vector<std::string> options = {});
};

// args[0] is the program's own name and is never taken as a command.
bool hasDevCommand(const std::vector<std::string>& args);
// The index in args of the first word after args[0] that names a command; 0
// when none does.
size_t devCommandAt(const std::vector<std::string>& args);
// Runs the first command named after args[0] with the arguments that follow
// it; false (exitCode untouched) when none is named.
bool runDevCommand(const std::vector<std::string>& args, int& exitCode);
void printDevCommands();
// Whether the registered command `command` takes the option word `word`.
bool devCommandTakes(std::string_view command, std::string_view word);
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
// `words`, each as a shell reads it back (quoted where it needs it).
std::string commandLine(const std::vector<std::string>& words);
// The hint for a command that plays with the preset the game entry reads:
// "--original" and "--enhanced" go before the command. `args` are the
// command's own words, args[i] the one it does not take; the hint writes
// the whole command line with every preset word moved before the command,
// so that it runs as written ("" for other words).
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
// The command line "zuveride" with the program's own options, `before`,
// the placed words before the command, the command and the words after it.
std::string placedLine(const std::vector<std::string>& before, std::string_view command, const PlacedWords& placed);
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
