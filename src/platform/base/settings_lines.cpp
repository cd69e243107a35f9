#include "platform/base/settings_lines.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/base/log.h"
#include "platform/base/setting_keys.h"
#include "platform/base/settings.h"

namespace mt {
namespace {

// Printable UTF-8 and tabs: what a player's editor writes. A line with a
// control byte or bytes that form no character was not written as text.
bool cfgIsText(std::string_view line) {
    std::string plain(line);
    std::replace(plain.begin(), plain.end(), '\t', ' ');
    return escapeForLog(plain) == plain;
}

// A line as the warning quotes it: its start, cut at a character's edge.
constexpr size_t kCfgQuotedLine = 40;
std::string cfgQuoted(std::string_view line) {
    if (line.size() <= kCfgQuotedLine) return std::string(line);
    size_t n = kCfgQuotedLine;
    while (n > 0 && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) --n;
    return std::string(line.substr(0, n)) + "...";
}

// The value the load makes of a key's value, as the next save writes it.
std::string cfgValueUsed(std::string_view key, std::string_view value) {
    Settings s;
    parseSettings(std::string(key) + " = " + std::string(value), s);
    const std::string text = settingsText(s), start = "\n" + std::string(key) + " = ";
    const size_t at = text.find(start);
    if (at == std::string::npos) return {};
    const size_t from = at + start.size();
    return text.substr(from, text.find('\n', from) - from);
}

}  // namespace

std::vector<SettingsLineFault> settingsLineFaults(std::string_view text) {
    std::vector<SettingsLineFault> faults;
    std::map<std::string, int, std::less<>> setOn;  // key -> the line that set it last
    std::map<int, std::string> lineText;            // of lines a later line may override
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (trimSettingWord(line).empty() || line[0] == '#') continue;
        const bool text = cfgIsText(line);
        const size_t eq = line.find('=');
        const std::string_view key =
            eq == std::string_view::npos ? std::string_view() : trimSettingWord(line.substr(0, eq));
        const std::string_view value =
            eq == std::string_view::npos ? std::string_view() : trimSettingWord(line.substr(eq + 1));
        const SettingKey* rule = eq == std::string_view::npos ? nullptr : settingKey(key);
        const bool known = rule != nullptr;
        // A binding keeps its bytes, whatever they are: the save writes it
        // back as read (the Controller page tells an input it does not know).
        const bool binding = eq != std::string_view::npos && key.starts_with(kBindingPrefix);
        if (!text && !known && !binding) {
            faults.push_back({lineNumber, {}, "not text"});
            continue;
        }
        const std::string shown = text ? cfgQuoted(line) : std::string();
        if (eq == std::string_view::npos) {
            faults.push_back({lineNumber, shown, "no '='"});
            continue;
        }
        if (!known && !binding) {
            faults.push_back({lineNumber, shown, "unknown key"});
            continue;
        }
        if (known && !rule->takes(value)) {
            const std::string used = cfgValueUsed(key, value);
            faults.push_back({lineNumber, shown,
                              text ? "unknown value (" + std::string(rule->shown) + "), " + used + " is used"
                                   : "not text; " + std::string(key) + " takes " + std::string(rule->shown) + ", " +
                                         used + " is used"});
        }
        // A key set again: the earlier line is read, then replaced.
        const auto [it, first] = setOn.try_emplace(std::string(key), lineNumber);
        if (!first) {
            // A name of its own: clang 14 refuses a lambda that captures a structured binding.
            const int earlier = it->second;
            // What else was wrong with it matters no more.
            std::erase_if(faults, [&](const SettingsLineFault& f) { return f.line == earlier; });
            faults.push_back({earlier, lineText[earlier], std::string(key) + " is set again on line " +
                                                             std::to_string(lineNumber)});
            it->second = lineNumber;
        }
        lineText[lineNumber] = shown;
    }
    std::stable_sort(faults.begin(), faults.end(),
                     [](const SettingsLineFault& a, const SettingsLineFault& b) { return a.line < b.line; });
    return faults;
}

std::string settingsLinesWarning(const std::string& path, const std::vector<SettingsLineFault>& faults) {
    if (faults.empty()) return {};
    // Every line is named up to a point: a file of binary bytes would make
    // the warning as long as itself.
    constexpr size_t kNamed = 10;
    const bool one = faults.size() == 1;
    std::string text = path + ": " + (one ? "1 line is" : std::to_string(faults.size()) + " lines are") +
                       " not taken as written: ";
    for (size_t i = 0; i < faults.size() && i < kNamed; ++i) {
        const SettingsLineFault& f = faults[i];
        if (i > 0) text += "; ";
        text += "line " + std::to_string(f.line);
        if (!f.text.empty()) text += " (" + f.text + ")";
        text += ": " + f.why;
    }
    if (faults.size() > kNamed) text += "; and " + std::to_string(faults.size() - kNamed) + " more";
    text += std::string(". The start menu's next save of the settings leaves ") + (one ? "it" : "them") + " out";
    const auto valued = std::count_if(faults.begin(), faults.end(),
                                      [](const SettingsLineFault& f) { return f.why.ends_with(" is used"); });
    if (valued > 0) text += valued == 1 ? ", writing the value used" : ", writing the values used";
    return text;
}

}  // namespace mt
