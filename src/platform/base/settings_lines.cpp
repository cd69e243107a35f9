#include "platform/base/settings_lines.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <map>
#include <string>
#include <system_error>

#include "platform/base/log.h"
#include "platform/base/settings.h"

namespace mt {
namespace {

// The values each key's reader knows, as the file is read (settings.cpp):
// any other value is read too, as the original's tables say, but it is not
// what the player wrote.
struct CfgKeyValues {
    std::string_view key;
    std::string_view shown;  // as the warning names them
    bool (*takes)(std::string_view value);
};

// A whole number as a line writes one: a sign, then digits.
bool cfgNumber(std::string_view v, int& n) {
    const bool plus = v.starts_with('+');
    if (plus) v.remove_prefix(1);
    if (plus && v.starts_with('-')) return false;  // read as 0
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    return ec == std::errc() && end == v.data() + v.size();
}

bool cfgNumberIn(std::string_view v, int lo, int hi) {
    int n = 0;
    return cfgNumber(v, n) && n >= lo && n <= hi;
}

bool cfgNumberOf(std::string_view v, std::initializer_list<int> allowed) {
    int n = 0;
    return cfgNumber(v, n) && std::find(allowed.begin(), allowed.end(), n) != allowed.end();
}

bool cfgBoolWord(std::string_view v) {
    for (std::string_view w : {"1", "on", "yes", "true", "0", "off", "no", "false"})
        if (v == w) return true;
    return false;
}

constexpr std::string_view kCfgBoolShown = "1 or 0";

const CfgKeyValues kCfgKeys[] = {
    {"preset", "original or enhanced", [](std::string_view v) { return v == "original" || v == "enhanced"; }},
    {"window_scale", "1..8", [](std::string_view v) { return cfgNumberIn(v, 1, 8); }},
    {"fullscreen", kCfgBoolShown, cfgBoolWord},
    {"aspect_correct", kCfgBoolShown, cfgBoolWord},
    {"smooth_scaling", kCfgBoolShown, cfgBoolWord},
    {"render_scale", "native, 1, 2, 3, 4 or 6",
     [](std::string_view v) { return v == "native" || cfgNumberOf(v, {1, 2, 3, 4, 6}); }},
    {"wide_view", "fill or 4:3", [](std::string_view v) { return v == "fill" || v == "4:3" || cfgBoolWord(v); }},
    {"full_screen_3d", kCfgBoolShown, cfgBoolWord},
    {"draw_distance", "max, 100, 150, 200, 300, 400, 800 or 1600",
     [](std::string_view v) { return v == "max" || cfgNumberOf(v, {100, 150, 200, 300, 400, 800, 1600}); }},
    {"impact_fx", kCfgBoolShown, cfgBoolWord},
    {"modern_gameplay", kCfgBoolShown, cfgBoolWord},
    {"music_device", "opl2 or opl3", [](std::string_view v) { return v == "opl2" || v == "opl3"; }},
    {"digital_sfx", kCfgBoolShown, cfgBoolWord},
    {"music_volume", "0..100", [](std::string_view v) { return cfgNumberIn(v, 0, 100); }},
    {"sfx_volume", "0..100", [](std::string_view v) { return cfgNumberIn(v, 0, 100); }},
    {"skip_launcher", kCfgBoolShown, cfgBoolWord},
    {"pad_enabled", kCfgBoolShown, cfgBoolWord},
    {"pad_dead_zone", "0..60", [](std::string_view v) { return cfgNumberIn(v, 0, 60); }},
    {"pad_sensitivity", "25..200", [](std::string_view v) { return cfgNumberIn(v, 25, 200); }},
};

constexpr std::string_view kCfgBindPrefix = "bind_";

std::string_view cfgTrim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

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
        if (cfgTrim(line).empty() || line[0] == '#') continue;
        const bool text = cfgIsText(line);
        const size_t eq = line.find('=');
        const std::string_view key = eq == std::string_view::npos ? std::string_view() : cfgTrim(line.substr(0, eq));
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : cfgTrim(line.substr(eq + 1));
        const auto rule = eq == std::string_view::npos
                              ? std::end(kCfgKeys)
                              : std::find_if(std::begin(kCfgKeys), std::end(kCfgKeys),
                                             [&](const CfgKeyValues& k) { return k.key == key; });
        const bool known = rule != std::end(kCfgKeys);
        // A binding keeps its bytes, whatever they are: the save writes it
        // back as read (the Controller page tells an input it does not know).
        const bool binding = eq != std::string_view::npos && key.starts_with(kCfgBindPrefix);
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
            // What else was wrong with it matters no more.
            std::erase_if(faults, [&](const SettingsLineFault& f) { return f.line == it->second; });
            faults.push_back({it->second, lineText[it->second], std::string(key) + " is set again on line " +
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
