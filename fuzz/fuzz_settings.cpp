// Fuzz entry point for the settings file ("zuveride.cfg") read from text:
// every field must come out inside its range, the text saving writes must
// read back into the same record, and every "bind_" value goes through the
// controller's binding parser, as the controller loads its bindings. The
// lines told as not taken are the text's, and none of the saved text's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/base/settings.h"
#include "platform/base/settings_lines.h"
#include "platform/input/controller.h"

namespace {

bool oneOf(int v, std::initializer_list<int> allowed) {
    for (int a : allowed)
        if (v == a) return true;
    return false;
}

void check(bool ok) {
    if (!ok) std::abort();
}

bool sameRecord(const mt::Settings& a, const mt::Settings& b) {
    return a.preset == b.preset && a.window_scale == b.window_scale && a.fullscreen == b.fullscreen &&
           a.aspect_correct == b.aspect_correct && a.smooth_scaling == b.smooth_scaling &&
           a.render_scale == b.render_scale && a.wide_view == b.wide_view && a.full_screen_3d == b.full_screen_3d &&
           a.draw_distance == b.draw_distance && a.impact_fx == b.impact_fx &&
           a.modern_gameplay == b.modern_gameplay && a.music_device == b.music_device &&
           a.digital_sfx == b.digital_sfx && a.music_volume == b.music_volume && a.sfx_volume == b.sfx_volume &&
           a.skip_launcher == b.skip_launcher && a.pad_enabled == b.pad_enabled &&
           a.pad_dead_zone == b.pad_dead_zone && a.pad_sensitivity == b.pad_sensitivity && a.bindings == b.bindings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace e = mt::engine;
    mt::Settings s;
    mt::parseSettings(std::string_view(reinterpret_cast<const char*>(data), size), s);
    check(s.preset == mt::Preset::Original || s.preset == mt::Preset::Enhanced);
    check(s.window_scale >= 1 && s.window_scale <= 8);
    check(oneOf(s.render_scale, {0, 1, 2, 3, 4, 6}));
    check(oneOf(s.draw_distance, {0, 100, 150, 200, 300, 400, 800, 1600}));
    check(s.music_device == mt::MusicChip::Opl2 || s.music_device == mt::MusicChip::Opl3);
    check(s.music_volume >= 0 && s.music_volume <= 100 && s.sfx_volume >= 0 && s.sfx_volume <= 100);
    check(s.pad_dead_zone >= 0 && s.pad_dead_zone <= 60);
    check(s.pad_sensitivity >= 25 && s.pad_sensitivity <= 200);

    mt::Settings again;
    mt::parseSettings(mt::settingsText(s), again);
    check(sameRecord(s, again));

    // The lines told as not taken are lines of the text, in order; the text
    // saving writes is taken whole.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto faults = mt::settingsLineFaults(text);
    const long lines = std::count(text.begin(), text.end(), '\n') + 1;
    for (size_t i = 0; i < faults.size(); ++i)
        check(faults[i].line >= 1 && faults[i].line <= lines && (i == 0 || faults[i - 1].line <= faults[i].line));
    check(faults.empty() == mt::settingsLinesWarning("zuveride.cfg", faults).empty());
    check(mt::settingsLineFaults(mt::settingsText(s)).empty());

    for (const auto& [name, text] : s.bindings) {
        e::Binding b;
        if (!e::Controller::parseBinding(text, b)) continue;
        e::Binding back;
        check(e::Controller::parseBinding(e::Controller::bindingCfg(b), back) && back == b);
        (void)e::Controller::bindingText(b);
    }
    mt::settings() = s;
    e::Controller pad;
    pad.loadFromSettings();
    pad.storeToSettings();
    // What the controller stores for its actions it reads back (other names stay as they were).
    for (int i = 0; i < e::kActionCount; ++i) {
        e::Binding b;
        check(e::Controller::parseBinding(mt::settings().bindings.at(e::Controller::info(e::PadAction(i)).name), b));
        check(b == pad.binding(e::PadAction(i)));
    }
    return 0;
}
