// The running key script and its two readers.
#include "platform/input/key_script.h"

#include <SDL.h>

#include <map>
#include <optional>

#include "platform/base/devtools.h"
#include "platform/base/log.h"
#include "platform/input/input_layer.h"
#include "platform/system.h"

namespace mt::game::front {
namespace {

// One row per scriptable pad control: a button press, or an axis driven to `value`.
struct PadControl {
    int index;  // SDL gamepad button or axis number
    bool axis;
    int16_t value;  // of an axis when pressed
};

// Rows in the order of the pad names of the parser.
constexpr PadControl kPad[kScriptPadControls] = {
    {0, false, 0},    {1, false, 0},     {2, false, 0},    {3, false, 0},     {9, false, 0},    {10, false, 0},
    {7, false, 0},    {8, false, 0},     {6, false, 0},    {4, false, 0},     {11, false, 0},   {12, false, 0},
    {13, false, 0},   {14, false, 0},    {4, true, 32767}, {5, true, 32767},  {0, true, 32767}, {0, true, -32767},
    {1, true, 32767}, {1, true, -32767}, {2, true, 32767}, {2, true, -32767}, {3, true, 32767}, {3, true, -32767},
};

// Script state shared by both readers. Entries are consumed in order from g_scriptPos, and an
// anchored entry is timed from its anchor's moment in g_anchors instead of from g_scriptStart.
std::vector<KeyScriptEntry> g_script;
size_t g_scriptPos = 0;
ScriptClock::time_point g_scriptStart{};
std::map<std::string, ScriptClock::time_point> g_anchors;
ScriptClock::time_point (*g_clock)() = nullptr;

ScriptClock::time_point now() { return g_clock ? g_clock() : ScriptClock::now(); }

// Events go through SDL's queue, so they take effect only when the event pump next polls them.
void push(SDL_Event& e) { SDL_PushEvent(&e); }

void pushKey(bool down, SDL_Scancode sc, SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    push(e);
}

void pushMiddleClick() {
    for (bool down : {true, false}) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_MIDDLE;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = sys().input.mouseX();
        e.button.y = sys().input.mouseY();
        push(e);
    }
}

void pushPad(int row, bool release) {
    sys().pad.synthetic = true;
    const PadControl& c = kPad[row];
    SDL_Event e{};
    if (c.axis) {
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = Uint8(c.index);
        // Releasing an axis sets it back to 0, not to the opposite end.
        e.caxis.value = release ? 0 : c.value;
    } else {
        e.type = release ? SDL_CONTROLLERBUTTONUP : SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = Uint8(c.index);
        e.cbutton.state = release ? SDL_RELEASED : SDL_PRESSED;
    }
    push(e);
}

// Motion and wheel go straight into the mouse's accumulators, as a mouse
// event that leaves the pointer where it is.
void addMotion(int dx, int dy) {
    Input& in = sys().input;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = in.mouseX();
    e.motion.y = in.mouseY();
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    // Passing the page size with x and y at the current position keeps the pointer still (320 * x
    // / 320 = x), while xrel and yrel add to the accumulators.
    in.handleEvent(e, System::kPageW, System::kPageH);
}

void addWheel(float amount) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    e.wheel.y = int(amount);
    e.wheel.preciseY = amount;
    sys().input.handleEvent(e, System::kPageW, System::kPageH);
}

// Acts on one entry; returns its key code, or 0 for an input event.
int deliver(int code) {
    if (code == kScriptMiddleClick) {
        pushMiddleClick();
        return 0;
    }
    if (code == kScriptWheelUp || code == kScriptWheelDown) {
        addWheel(code == kScriptWheelUp ? 1.0f : -1.0f);
        return 0;
    }
    if (code == kScriptCtrlH) {
        // The four events come in press order, so Input builds the code as it would for a real
        // Ctrl+H. The H press carries Ctrl in its modifiers and gets character 8 from
        // keyCharacter.
        pushKey(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE);
        pushKey(true, SDL_SCANCODE_H, SDLK_h, KMOD_LCTRL);
        pushKey(false, SDL_SCANCODE_H, SDLK_h, KMOD_LCTRL);
        pushKey(false, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE);
        return 0;
    }
    if (code >= kScriptPad && code < kScriptPad + kScriptPadControls) {
        pushPad(code - kScriptPad, false);
        return 0;
    }
    if (code >= kScriptPadRelease && code < kScriptPadRelease + kScriptPadControls) {
        pushPad(code - kScriptPadRelease, true);
        return 0;
    }
    if (code >= kScriptMotion && code < kScriptMotion + 0x10000) {
        // Each byte is read back as signed: Move-3_5 encodes 0xFD and 0x05 (code 0x1FD05) and
        // delivers dx -3, dy 5.
        addMotion(int8_t((code >> 8) & 0xFF), int8_t(code & 0xFF));
        return 0;
    }
    return code;
}

int dueKey() {
    if (g_scriptPos >= g_script.size()) return 0;
    const KeyScriptEntry& e = g_script[g_scriptPos];
    ScriptClock::time_point base = g_scriptStart;
    if (!e.anchor.empty()) {
        auto it = g_anchors.find(e.anchor);
        if (it == g_anchors.end()) return 0;  // waits for its anchor
        base = it->second;
    }
    const double since = std::chrono::duration<double>(now() - base).count();
    // An entry becomes due once its seconds have passed on the clock. Only the entry at
    // g_scriptPos is tested, so a later entry never overtakes an earlier one that is still
    // waiting.
    if (e.time > since) return 0;
    ++g_scriptPos;
    // The position advances before delivery, so each entry acts once. An event entry yields 0, and
    // the caller sees no scripted key on that call.
    return deliver(e.code);
}

}  // namespace

void setKeyScript(const std::string& spec) {
    g_script.clear();
    g_scriptPos = 0;
    // The start time and the anchors reset even for an empty spec, which stops any running script.
    g_scriptStart = now();
    g_anchors.clear();
    if (spec.empty()) return;
    g_script = parseKeyScript(spec);
}

void rebaseKeyScript(const std::string& name) { g_anchors[name] = now(); }
void clearKeyScriptAnchor(const std::string& name) { g_anchors.erase(name); }

int scriptedBiosKey() { return dueKey(); }

int getKey() {
    const int k = dueKey();
    // A 0 from dueKey, whether nothing was due or an event entry was just delivered, falls through
    // to the input layer in the same call.
    if (k == 0) return engine::input().getKey();
    // Only an uppercase 'H' from the script shows the key reference; a lowercase 'h' passes
    // through as a letter.
    if (k == 'H') {
        if (auto hook = engine::input().keyRefHook) hook();
        return 0;
    }
    if (k >= 'A' && k <= 'Z') return k + 0x20;
    return k;
}

const std::vector<KeyScriptEntry>& keyScript() { return g_script; }
size_t keyScriptPos() { return g_scriptPos; }
KeyScriptWords readKeyScriptWords(std::string_view command, const std::vector<std::string>& args) {
    KeyScriptWords words;
    for (size_t i = 0; i < args.size(); ++i) {
        // Every word must be the keys option followed by its value; the first other word ends the
        // scan with a refusal.
        if (args[i] != kKeysOption.name) {
            words.refusal = strayWord(command, args[i]);
            break;
        }
        words.spec = optionValue(args, i);
        if (!words.spec) {
            words.refusal = missingValue(kKeysOption);
            break;
        }
    }
    // A refusal clears any spec already read, so callers never act on a partly accepted command.
    if (!words.refusal.empty()) words.spec.reset();
    return words;
}

bool setKeyScriptFromArgs(std::string_view command, const std::vector<std::string>& args) {
    const KeyScriptWords words = readKeyScriptWords(command, args);
    if (!words.refusal.empty()) {
        refuseWords(words.refusal);
        return false;
    }
    // Without the option, the running script is left as it is and the call still succeeds.
    if (words.spec) setKeyScript(*words.spec);
    return true;
}

void setKeyScriptClock(ScriptClock::time_point (*clock)()) { g_clock = clock; }

}  // namespace mt::game::front
