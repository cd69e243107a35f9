#pragma once
// The key reference card: a full-screen summary of every key that the player
// calls up with Ctrl+H on any screen and during a mission, and the two
// overlay hooks run around it (the mission loop freezes its clock with
// them). The prompts do not run the hooks.
#include <array>
#include <functional>

namespace mt::game {

struct OverlayHooks {
    std::function<void()> onOpen;   // run first when the card opens, if set
    std::function<void()> onClose;  // run last when it closes, if set
};

// Replaces both hooks; they stay until replaced.
void uiSetOverlayHooks(OverlayHooks hooks);

// Shows the card until a key pressed after the H key was let go. The game
// entry installs it as the input layer's key-reference hook.
void uiShowKeyReference();

// A row of the card: a key text that starts with '*' is a heading (the rest
// of it), and its description is not drawn.
struct KeyRow {
    const char* key;
    const char* description;
};

inline constexpr std::array<KeyRow, 21> kFieldKeys = {{
    {"*IN THE FIELD", ""},
    {"Mouse, arrows", "turn, faster/slower"},
    {"Home / PgUp", "faster + turn L / R"},
    {"End / PgDn", "slower + turn L / R"},
    {"Keypad 5", "stop"},
    {"Ctrl+Left/Right", "turn quickly"},
    {"Enter, mouse 1", "fire"},
    {"Tab", "next target"},
    {"n / Alt+N", "next weapon/grenade"},
    {"r", "rate of fire"},
    {"g", "throw grenade"},
    {"1 / 2 / 3", "prone/crouch/stand"},
    {"+ / -", "stand up / get down"},
    {"[ / ]", "use tool / next tool"},
    {"x", "open the hut ahead"},
    {"q", "dive (in the water)"},
    {"Space, m, mouse2", "map and orders"},
    {"F1 / F2", "first person / chase"},
    {"F3-F8 / F9 / F10", "team, target, enemy"},
    {"Wheel/mid button", "zoom/recentre view"},
    {"Esc", "end the mission"},
}};

inline constexpr std::array<KeyRow, 21> kOrderKeys = {{
    {"*TEAM ORDERS (hand signals)", ""},
    {"h  halt", "s  search area"},
    {"p  split team", "j  join teams"},
    {"l  column", "v  vee wedge"},
    {"d  diamond", "i  in line"},
    {"c  cease fire", "w  fire at will"},
    {"f  field of fire", "t  fire at target"},
    {"*ON THE MAP", ""},
    {"Arrows, mouse", "move the pointer"},
    {"Enter", "press / set waypoint"},
    {"Tab / Shift+Tab", "next / previous team"},
    {"1..6", "select a team"},
    {"+ - x z, wheel", "zoom in / out"},
    {"h p l s j", "halt, ASAP, stealth,"},
    {"", "search, join"},
    {"c f t w", "fire: cease, field,"},
    {"", "at target, at will"},
    {"d i v", "demolish/snipe/cover"},
    {"a b u", "air/boat/heli attack"},
    {"k o e", "cease/loiter/extract"},
    {"g", "Phantom strike"},
}};

inline constexpr std::array<const char*, 3> kGeneralKeys = {
    "Alt+P pause   Alt+T time compression   Alt+I team names   Alt+X quit game",
    "Alt+S sound   Alt+M music   Alt+D detail   Alt+Enter fullscreen",
    "Ctrl+Q quit to desktop   F12 screenshot   Ctrl+H this screen",
};

inline constexpr const char* kKeyCardTitle = "MORV TEAM - KEYS";
inline constexpr const char* kKeyCardHint = "any key closes";

}  // namespace mt::game
