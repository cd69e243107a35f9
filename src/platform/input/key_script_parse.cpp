// The key script's text form: "key", "key@seconds" or "key@anchor+seconds",
// separated by commas.
#include <cstdlib>
#include <string>

#include "platform/input/key_script.h"
#include "platform/base/log.h"

namespace mt::game::front {
namespace {

struct Named {
    const char* name;
    int code;
};

// Codes with a zero low byte are extended keys that reach the game whole; the others are bare
// characters.
constexpr Named kNamed[] = {
    {"Enter", 0x000D},    {"Esc", 0x001B},      {"Space", 0x0020},     {"Backspace", 0x0008}, {"Up", 0x4800},
    {"Down", 0x5000},     {"Left", 0x4B00},     {"Right", 0x4D00},     {"F10", 0x4400},       {"AltX", 0x2D00},
    {"AltE", 0x1200},     {"AltS", 0x1F00},     {"AltM", 0x3200},      {"Plus", 0x002B},      {"RBracket", 0x005D},
    {"Minus", 0x002D},    {"Comma", 0x002C},    {"F1", 0x3B00},        {"F2", 0x3C00},        {"F3", 0x3D00},
    {"F4", 0x3E00},       {"F5", 0x3F00},       {"F6", 0x4000},        {"F7", 0x4100},        {"F8", 0x4200},
    {"F9", 0x4300},       {"Tab", 0x0009},      {"Equals", 0x003D},    {"LBracket", 0x005B},  {"AltN", 0x3100},
    {"ShiftTab", 0x0F00}, {"Home", 0x4700},     {"End", 0x4F00},       {"PgUp", 0x4900},      {"PgDn", 0x5100},
    {"Center", 0x4C00},   {"CtrlLeft", 0x7300}, {"CtrlRight", 0x7400}, {"CtrlPgUp", 0x8400},  {"CtrlPgDn", 0x7600},
    {"AltT", 0x1400},     {"AltU", 0x1600},     {"AltI", 0x1700},      {"AltP", 0x1900},      {"AltD", 0x2000},
};
// The count is pinned, so adding or losing a row in the table fails the build.
static_assert(sizeof kNamed / sizeof kNamed[0] == 45);

// Pad control names; their rows are the numbers of the Pad tokens.
constexpr const char* kPadNames[kScriptPadControls] = {
    "A",    "B",     "X",  "Y",  "LB",  "RB",  "LS",  "RS",  "Start", "Back", "Up",  "Down",
    "Left", "Right", "LT", "RT", "LX+", "LX-", "LY+", "LY-", "RX+",   "RX-",  "RY+", "RY-",
};

// Leading integer as strtol reads it, 0 when there is none; saturates
// rather than overflowing on absurd lengths.
long leadingInt(const std::string& s) { return std::strtol(s.c_str(), nullptr, 10); }

// The entry code of a key text; -1 when it names no key.
int keyCode(const std::string& text) {
    // Checks run from the special words through the named table to the Pad and Move prefixes, and
    // last to a single character, so a name matched earlier shadows the later forms.
    if (text == "CtrlH") return kScriptCtrlH;
    if (text == "WheelUp") return kScriptWheelUp;
    if (text == "WheelDown") return kScriptWheelDown;
    if (text == "MiddleClick") return kScriptMiddleClick;
    for (const Named& n : kNamed)
        if (text == n.name) return n.code;
    if (text.rfind("Pad", 0) == 0) {
        std::string rest = text.substr(3);
        // A '~' after "Pad" selects the release code for the same row, so "Pad~A" gives 0x20100.
        // Any other word after "Pad" is unknown and does not fall back to the later forms.
        const bool release = !rest.empty() && rest[0] == '~';
        if (release) rest.erase(0, 1);
        for (int row = 0; row < kScriptPadControls; ++row)
            if (rest == kPadNames[row]) return (release ? kScriptPadRelease : kScriptPad) + row;
        return -1;
    }
    const size_t underscore = text.find('_');
    if (text.rfind("Move", 0) == 0 && underscore != std::string::npos) {
        const unsigned long dx = static_cast<unsigned long>(leadingInt(text.substr(4)));
        const unsigned long dy = static_cast<unsigned long>(leadingInt(text.substr(underscore + 1)));
        // Each offset keeps its low 8 bits. "Move3_-2" reads 3 and -2, and -2 wraps to 0xFE,
        // giving 0x10000 + 3 * 256 + 0xFE = 0x103FE. Values outside -128..127 wrap, so 200 arrives
        // as -56.
        return kScriptMotion + int(dx & 0xFF) * 256 + int(dy & 0xFF);
    }
    // A lone character is its own code, so "a" gives 97; a multi-character word that matched
    // nothing is unknown.
    if (text.size() == 1) return static_cast<unsigned char>(text[0]);
    return -1;
}

bool knownAnchor(const std::string& name) {
    for (std::string_view a : kScriptAnchors)
        if (name == a) return true;
    return false;
}

// "setup, title, ..., speech"
std::string anchorList() {
    std::string list;
    for (std::string_view a : kScriptAnchors) list.append(list.empty() ? "" : ", ").append(a);
    return list;
}

}  // namespace

std::vector<KeyScriptEntry> parseKeyScript(const std::string& spec) {
    std::vector<KeyScriptEntry> out;
    // The first untimed entry lands at 0.6 + 0.4 = 1.0 seconds, and each later untimed one 0.4
    // seconds after the previous entry's time. "Enter,Esc@3,Space" therefore times its entries at
    // 1.0, 3.0 and 3.4.
    double prev = 0.6;
    size_t start = 0;
    // The <= lets the text after the last comma form a token; an empty spec or a trailing comma
    // yields only an empty token, which is skipped.
    while (start <= spec.size()) {
        size_t comma = spec.find(',', start);
        if (comma == std::string::npos) comma = spec.size();
        const std::string token = spec.substr(start, comma - start);
        start = comma + 1;
        if (token.empty()) continue;

        KeyScriptEntry e;
        std::string key = token;
        // Searching from index 1 lets '@' itself be a key: "@" alone is the key '@', and "@@2" is
        // '@' at 2 seconds.
        const size_t at = token.find('@', 1);
        if (at == std::string::npos) {
            // An untimed entry has no anchor, so even after an anchored entry its time counts from
            // the script start.
            e.time = prev + 0.4;
        } else {
            key = token.substr(0, at);
            const std::string r = token.substr(at + 1);
            std::string seconds = r;
            const size_t plus = r.find('+');
            // An anchor is taken only when a '+' follows a part that does not start with a digit,
            // as in "menu+1.5". "1+2" reads as 1 second, and text with no number reads as 0.
            if (plus != std::string::npos && !(r[0] >= '0' && r[0] <= '9')) {
                e.anchor = r.substr(0, plus);
                seconds = r.substr(plus + 1);
            }
            e.time = std::strtod(seconds.c_str(), nullptr);
        }
        e.code = keyCode(key);
        if (e.code < 0) {
            logWarn("key script: unknown key '%s'", key.c_str());
            continue;
        }
        if (!e.anchor.empty() && !knownAnchor(e.anchor)) {
            logWarn("key script: unknown anchor '%s' in '%s' (the anchors are %s)", e.anchor.c_str(), token.c_str(),
                    anchorList().c_str());
            continue;
        }
        // Skipped tokens leave prev unchanged, so the next untimed entry is timed from the last
        // entry kept.
        prev = e.time;
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace mt::game::front
