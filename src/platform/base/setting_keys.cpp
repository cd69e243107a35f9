/*
 * Holds the table of settings keys, each pairing a strict check of the value as written with a
 * reader that turns any value into a Settings field. The templates flag and clamped build entries
 * from a member pointer; the other entries spell out their own lambdas. settingKey finds an entry
 * by key, and nearestRenderScale snaps a number to the table's render scales.
 */
#include "platform/base/setting_keys.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <span>

#include "platform/base/leading_number.h"

namespace mt {
namespace {

bool oneOf(int n, std::span<const int> allowed) { return std::find(allowed.begin(), allowed.end(), n) != allowed.end(); }

// The allowed value nearest to v; a tie goes to the smaller one.
int nearest(int v, std::span<const int> allowed) {
    int best = allowed.front();
    // No distance yet is -1; only a strictly smaller distance replaces best, so in these ascending
    // tables a tie keeps the smaller choice: 5 against {1, 2, 3, 4, 6} gives 4.
    long bestDistance = -1;
    for (int a : allowed) {
        long d = std::labs(long(v) - long(a));
        if (bestDistance < 0 || d < bestDistance) {
            best = a;
            bestDistance = d;
        }
    }
    return best;
}

constexpr std::array<int, 5> kRenderScales = {1, 2, 3, 4, 6};
constexpr std::array<int, 7> kDrawDistances = {100, 150, 200, 300, 400, 800, 1600};

bool isOn(std::string_view v) { return v == "1" || v == "on" || v == "yes" || v == "true"; }
bool isFlagWord(std::string_view v) { return isOn(v) || v == "0" || v == "off" || v == "no" || v == "false"; }

// A flag: on for 1, on, yes and true, off for anything else.
template <bool Settings::*Field>
constexpr SettingKey flag(std::string_view key) {
    // Only the check is strict: apply turns any word outside isOn, a typo included, into false.
    return {key, "1 or 0", isFlagWord, [](Settings& s, std::string_view v) { s.*Field = isOn(v); }};
}

// A number clamped to Lo..Hi.
template <int Settings::*Field, int Lo, int Hi>
constexpr SettingKey clamped(std::string_view key, std::string_view shown) {
    // apply reads the leading number and clamps it, so window_scale = 20 gives 8, and "abc" reads
    // as 0 and then becomes 1.
    return {key, shown,
            [](std::string_view v) {
                // numberWord refuses trailing text, so "5x" fails the check even though apply
                // reads 5 from it.
                const std::optional<int> n = numberWord(v);
                return n && *n >= Lo && *n <= Hi;
            },
            [](Settings& s, std::string_view v) { s.*Field = std::clamp(leadingNumber(v), Lo, Hi); }};
}

const SettingKey kKeys[] = {
    {"preset", "original or enhanced", [](std::string_view v) { return v == "original" || v == "enhanced"; },
     [](Settings& s, std::string_view v) { s.preset = presetFromWord(v); }},
    clamped<&Settings::window_scale, 1, 8>("window_scale", "1..8"),
    flag<&Settings::fullscreen>("fullscreen"),
    flag<&Settings::aspect_correct>("aspect_correct"),
    flag<&Settings::smooth_scaling>("smooth_scaling"),
    {"render_scale", "native, 1, 2, 3, 4 or 6",
     [](std::string_view v) {
         const std::optional<int> n = numberWord(v);
         // A number off the list, like 5, fails here; apply still snaps it to 4 through
         // nearestRenderScale, and native is stored as 0.
         return v == "native" || (n && oneOf(*n, kRenderScales));
     },
     [](Settings& s, std::string_view v) { s.render_scale = v == "native" ? 0 : nearestRenderScale(leadingNumber(v)); }},
    {"wide_view", "fill or 4:3", [](std::string_view v) { return v == "fill" || v == "4:3" || isFlagWord(v); },
     [](Settings& s, std::string_view v) { s.wide_view = isOn(v) || v == "fill"; }},
    flag<&Settings::full_screen_3d>("full_screen_3d"),
    {"draw_distance", "max, 100, 150, 200, 300, 400, 800 or 1600",
     [](std::string_view v) {
         const std::optional<int> n = numberWord(v);
         return v == "max" || (n && oneOf(*n, kDrawDistances));
     },
     [](Settings& s, std::string_view v) {
         // max is stored as 0; any number below 100, 0 included, is lifted to 100 before snapping,
         // and "1000" gives 800.
         s.draw_distance = v == "max" ? 0 : nearest(std::max(100, leadingNumber(v)), kDrawDistances);
     }},
    flag<&Settings::impact_fx>("impact_fx"),
    flag<&Settings::modern_gameplay>("modern_gameplay"),
    {"music_device", "opl2 or opl3", [](std::string_view v) { return v == "opl2" || v == "opl3"; },
     [](Settings& s, std::string_view v) { s.music_device = musicChipFromWord(v); }},
    flag<&Settings::digital_sfx>("digital_sfx"),
    clamped<&Settings::music_volume, 0, 100>("music_volume", "0..100"),
    clamped<&Settings::sfx_volume, 0, 100>("sfx_volume", "0..100"),
    flag<&Settings::skip_launcher>("skip_launcher"),
    flag<&Settings::pad_enabled>("pad_enabled"),
    clamped<&Settings::pad_dead_zone, 0, 60>("pad_dead_zone", "0..60"),
    clamped<&Settings::pad_sensitivity, 25, 200>("pad_sensitivity", "25..200"),
};

}  // namespace

const SettingKey* settingKey(std::string_view key) {
    // The comparison is exact, so a key must be trimmed before the lookup.
    const auto found = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const SettingKey& k) { return k.key == key; });
    return found == std::end(kKeys) ? nullptr : &*found;
}

std::string_view trimSettingWord(std::string_view s) {
    // Only space, tab and carriage return count as blanks; the carriage return covers lines ended
    // by CRLF.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Anything below 1 becomes 1 first, so this never yields 0, the native scale.
int nearestRenderScale(int n) { return nearest(std::max(1, n), kRenderScales); }

}  // namespace mt
