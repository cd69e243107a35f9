#include "platform/base/devtools.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/base/log.h"

namespace mt::game {
namespace {

struct Entry {
    std::string help;
    DevHandler handler;
    std::vector<std::string> options;
    DevCheck check;
    int refusedExit;
};

// Function-local so that registrations from static objects in any file land
// here whatever the order of static initialisation.
std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> commands;
    return commands;
}

// The words of the command line a hint repeats: the program's own options,
// and the game's words before the running command.
std::vector<std::string> g_programWords, g_wordsBefore;
// How many hint lines are being read again.
int g_lineChecks = 0;

// The command options that take no value (--practice, --summary): every
// other option takes the word after it. Filled as the commands register.
std::vector<std::string>& standAloneOptions() {
    static std::vector<std::string> words;
    return words;
}

bool isPreset(std::string_view word) { return word == "--original" || word == "--enhanced"; }

// A word as a POSIX shell reads it back: bare when it holds nothing the
// shell would act on, else in single quotes. A word with a byte the log
// writes as \xHH (a tab in a folder's name) goes in $'...', where that
// escape is the byte again: single quotes keep \x09 as four characters,
// and the line run as printed would name another folder.
std::string shellWord(const std::string& word) {
    const auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("_./:=@%+,-").find(c) != std::string_view::npos;
    };
    if (!word.empty() && std::all_of(word.begin(), word.end(), plain)) return word;
    if (escapeForLog(word) == word) {
        std::string quoted = "'";
        for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }
    // Inside $'...' the log's escapes read back as the bytes they stand
    // for (printable characters stay, any other byte is \xHH); only the
    // backslash and the quote are escaped here. Neither splits a UTF-8
    // character: both are ASCII.
    std::string quoted = "$'", run;
    for (const char c : word) {
        if (c != '\\' && c != '\'') {
            run += c;
            continue;
        }
        quoted.append(escapeForLog(run)).append(1, '\\').append(1, c);
        run.clear();
    }
    return quoted.append(escapeForLog(run)).append("'");
}

// The words before the command hold while its check or the command itself
// runs, whichever way it leaves.
struct WordsBefore {
    explicit WordsBefore(std::vector<std::string> words) { g_wordsBefore = std::move(words); }
    ~WordsBefore() { g_wordsBefore.clear(); }
    WordsBefore(const WordsBefore&) = delete;
    WordsBefore& operator=(const WordsBefore&) = delete;
};

}  // namespace

size_t devCommandAt(const std::vector<std::string>& args) {
    const auto& commands = registry();
    for (size_t i = 1; i < args.size(); ++i)
        if (commands.count(args[i])) return i;
    return 0;
}

DevCommand::DevCommand(const char* name, const char* help, DevHandler handler, std::vector<std::string> options,
                       DevCheck check, int refusedExit) {
    registry()[name] = Entry{help, std::move(handler), std::move(options), std::move(check), refusedExit};
}

bool hasDevCommand(const std::vector<std::string>& args) { return devCommandAt(args) != 0; }

bool runDevCommand(const std::vector<std::string>& args, int& exitCode) {
    size_t i = devCommandAt(args);
    if (i == 0) return false;
    std::vector<std::string> rest(args.begin() + long(i) + 1, args.end());
    const WordsBefore before({args.begin() + 1, args.begin() + long(i)});
    exitCode = registry().at(args[i]).handler(rest);
    return true;
}

std::string devCommandRefusal(const std::vector<std::string>& args, int& exitCode) {
    const size_t i = devCommandAt(args);
    if (i == 0) return {};
    const Entry& entry = registry().at(args[i]);
    exitCode = entry.refusedExit;
    const DevCheck& check = entry.check;
    if (!check) return {};
    const WordsBefore before({args.begin() + 1, args.begin() + long(i)});
    return check({args.begin() + long(i) + 1, args.end()});
}

int refuseWords(const std::string& why, int exitCode) {
    logError("%s", why.c_str());
    return exitCode;
}

std::string noWords(std::string_view command, const std::vector<std::string>& args) {
    return args.empty() ? std::string() : strayWord(command, args[0]);
}

void printDevCommands() {
    for (const auto& [name, entry] : registry()) std::printf("  %-18s %s\n", name.c_str(), entry.help.c_str());
    std::fflush(stdout);
}

bool devCommandTakes(std::string_view command, std::string_view word) {
    const auto& commands = registry();
    const auto it = commands.find(std::string(command));
    if (it == commands.end()) return false;
    const std::vector<std::string>& options = it->second.options;
    return std::find(options.begin(), options.end(), word) != options.end();
}

bool devCommandTakesWords(std::string_view command, const std::vector<std::string>& words) {
    const auto& commands = registry();
    const auto it = commands.find(std::string(command));
    if (it == commands.end() || !it->second.check) return false;
    const HintLineCheck reading;
    return it->second.check(words).empty();
}

bool anyDevCommandTakes(std::string_view word) {
    for (const auto& [name, entry] : registry())
        if (std::find(entry.options.begin(), entry.options.end(), word) != entry.options.end()) return true;
    return false;
}

std::vector<std::string> optionWords(std::span<const ValueOption> values,
                                     std::initializer_list<std::string_view> alone) {
    std::vector<std::string> words;
    for (const ValueOption& o : values) words.emplace_back(o.name);
    for (std::string_view w : alone) {
        words.emplace_back(w);
        std::vector<std::string>& known = standAloneOptions();
        if (std::find(known.begin(), known.end(), w) == known.end()) known.emplace_back(w);
    }
    return words;
}

bool devOptionTakesValue(std::string_view word) {
    const std::vector<std::string>& alone = standAloneOptions();
    return anyDevCommandTakes(word) && std::find(alone.begin(), alone.end(), word) == alone.end();
}

std::optional<std::string> optionValue(const std::vector<std::string>& args, size_t& i) {
    if (i + 1 >= args.size()) return std::nullopt;
    return args[++i];
}

const ValueOption* findValueOption(std::span<const ValueOption> table, std::string_view word) {
    for (const ValueOption& o : table)
        if (o.name == word) return &o;
    return nullptr;
}

std::string missingValue(const ValueOption& o) {
    std::string text(o.name);
    text.append(" needs ").append(o.what).append(": ").append(o.name).append(" ").append(o.placeholder);
    return text;
}

std::string notAValue(const ValueOption& o, std::string_view word) {
    std::string text(o.name);
    text.append(" takes ").append(o.what).append(", not \"").append(word).append("\": ");
    return escapeForLog(text.append(o.name).append(" ").append(o.placeholder));
}

std::string notANumber(const ValueOption& o, std::string_view word) { return notAValue(o, word); }

std::string strayWord(std::string_view command, std::string_view word, std::string_view hint) {
    std::string text(command);
    text.append(" takes no word \"").append(word).append("\"");
    if (!hint.empty()) text.append(": ").append(hint);
    return escapeForLog(text);
}

void setProgramWords(std::vector<std::string> words) { g_programWords = std::move(words); }

std::string commandLine(const std::vector<std::string>& words) {
    std::string line = "zuveride";
    for (const std::string& w : g_programWords) line.append(" ").append(shellWord(w));
    for (const std::string& w : words) line.append(" ").append(shellWord(w));
    return line;
}

PlacedWords placePresets(const std::vector<std::string>& args) {
    PlacedWords placed;
    for (size_t k = 0; k < args.size(); ++k) {
        if (isPreset(args[k])) {
            placed.before.push_back(args[k]);
            continue;
        }
        placed.after.push_back(args[k]);
        // An option's value stays with it, whatever it looks like.
        if (devOptionTakesValue(args[k]) && k + 1 < args.size()) placed.after.push_back(args[++k]);
    }
    return placed;
}

const std::vector<std::string>& wordsBeforeCommand() { return g_wordsBefore; }

HintLineCheck::HintLineCheck() { ++g_lineChecks; }
HintLineCheck::~HintLineCheck() { --g_lineChecks; }
bool HintLineCheck::active() { return g_lineChecks > 0; }

HintedLine checkedLine(const std::vector<std::string>& before, std::string_view command,
                       const std::vector<std::string>& after) {
    if (HintLineCheck::active()) return {};
    const auto& commands = registry();
    if (const auto it = commands.find(std::string(command)); it != commands.end() && it->second.check) {
        const HintLineCheck reading;
        if (std::string why = it->second.check(after); !why.empty()) return {{}, std::move(why)};
    }
    std::vector<std::string> line = before;
    line.emplace_back(command);
    line.insert(line.end(), after.begin(), after.end());
    return {commandLine(line), {}};
}

HintedLine placedLine(const std::vector<std::string>& before, std::string_view command, const PlacedWords& placed) {
    std::vector<std::string> words = before;
    words.insert(words.end(), placed.before.begin(), placed.before.end());
    return checkedLine(words, command, placed.after);
}

std::string withLine(std::string text, const HintedLine& hint) {
    if (!hint.line.empty()) return text.append(": ").append(hint.line);
    if (!hint.why.empty()) return text.append("; ").append(hint.why);
    return text;
}

std::string presetHint(std::string_view command, const std::vector<std::string>& args, size_t i) {
    if (i >= args.size() || HintLineCheck::active()) return {};
    const std::string& word = args[i];
    if (!isPreset(word)) return {};
    return withLine(word + " goes before the command", placedLine(g_wordsBefore, command, placePresets(args)));
}

}  // namespace mt::game