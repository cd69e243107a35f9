#pragma once
// Scripted keys: developer commands and screenshot runs drive the game from a
// key script (`--keys SPEC`), a comma-separated list of keys and synthetic
// input events, each due at a wall-clock moment after the script was set or
// after a named anchor. The game's key readers take a due scripted key before
// anything the player typed.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mt::game::front {

using ScriptClock = std::chrono::steady_clock;

// Entry codes beyond the 16-bit key codes.
constexpr int kScriptMiddleClick = 0x100000;
constexpr int kScriptWheelUp = 0x80001;
constexpr int kScriptWheelDown = 0x80002;
constexpr int kScriptCtrlH = 0x40000;
constexpr int kScriptPad = 0x20000;         // + row of the pad table
constexpr int kScriptPadRelease = 0x20100;  // + row
constexpr int kScriptMotion = 0x10000;      // + (dx & 0xFF) << 8 | (dy & 0xFF)
constexpr int kScriptPadControls = 24;

// The anchors a key script can name: each is set when its screen opens (the
// Setup page, the title, the main menu, the campaign screens, the insertion
// and extraction scenes) or a mission starts; "prompt" stands only while a
// prompt (a notice, a name to type, a question) is open and would take an
// Enter, which a pass that redraws it drops. A script naming anything else
// would wait for it for ever, so the parser refuses it. The start menu sets
// none: no developer command shows it.
inline constexpr std::string_view kScriptAnchors[] = {
    "setup", "title",     "menu",    "difficulty", "recruit", "campaign", "intel",  "briefing",
    "bull",  "insertion", "mission", "extraction", "debrief", "speech",   "prompt",
};

struct KeyScriptEntry {
    double time = 0;  // seconds after the script start or the anchor
    int code = 0;
    std::string anchor;  // empty: measured from the script start
};

// Replaces the script (and every anchor) by the parsed spec; unknown keys and
// anchors are reported and skipped.
void setKeyScript(const std::string& spec);
// The words of a command (named `command` in the messages) whose only
// option is `--keys SPEC`, read without setting anything: the script a
// later `--keys` names over an earlier one, none without one, and what to
// say of the first word the command cannot take (the option as the last
// word, any other word), "" when it takes them all.
struct KeyScriptWords {
    std::optional<std::string> spec;
    std::string refusal;
};
KeyScriptWords readKeyScriptWords(std::string_view command, const std::vector<std::string>& args);
// Sets the script the words name. False, with the refusal logged and no
// script set, when the command cannot take them.
bool setKeyScriptFromArgs(std::string_view command, const std::vector<std::string>& args);
// Sets the anchor `name` (one of kScriptAnchors) to now, creating or moving it.
void rebaseKeyScript(const std::string& name);
// Removes the anchor `name`: a key anchored on it waits until it is set again.
void clearKeyScriptAnchor(const std::string& name);
// The raw reader: the next due entry's key code unchanged, 0 when none.
int scriptedBiosKey();
// The front end's key read: a due scripted key first (letters lower-cased, a
// scripted 'H' shows the key reference), else the input layer's key.
int getKey();

// The parse alone, without touching the running script.
std::vector<KeyScriptEntry> parseKeyScript(const std::string& spec);
// The current script and the index of its next entry.
const std::vector<KeyScriptEntry>& keyScript();
size_t keyScriptPos();
// The monotonic clock the script runs on; tests put one of their own here
// (nullptr restores the steady clock).
void setKeyScriptClock(ScriptClock::time_point (*clock)());

}  // namespace mt::game::front
