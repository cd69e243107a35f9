// Seeds of fuzz_settings: the file the defaults save, one with every field
// and binding set, and lines the reader must take apart carefully.
#include <gtest/gtest.h>

#include "platform/base/settings.h"
#include "platform/input/controller.h"
#include "seeds/seed_dirs.h"

namespace {

std::vector<uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

fx::Seeds settingsSeeds() {
    mt::Settings full;
    full.preset = mt::Preset::Enhanced;
    full.window_scale = 6;
    full.render_scale = 6;
    full.wide_view = false;
    full.draw_distance = 0;
    full.music_device = mt::MusicChip::Opl3;
    full.pad_dead_zone = 60;
    full.pad_sensitivity = 25;
    mt::engine::Controller pad;
    pad.resetDefaults();
    mt::Settings saved = mt::settings();
    mt::settings() = full;
    pad.storeToSettings();  // every action under its configuration name
    full = mt::settings();
    mt::settings() = saved;
    full.bindings["fire"] = "orders+RT";
    full.bindings["map"] = "shift+none";

    return {
        {"defaults.cfg", bytes(mt::settingsText(mt::Settings{}))},
        {"every_field.cfg", bytes(mt::settingsText(full))},
        {"odd_lines.cfg", bytes("window_scale = 12\r\n render_scale=5\n#draw_distance = 125\n  # x = 1\n"
                                "draw_distance = 1200\nfullscreen = TRUE\nwide_view = fill\npreset = Enhanced\n"
                                "bind_x = a=b\nbind_ = \nbind_move = RT\nbind_fire = shift+LB\n"
                                "music_volume = -99999999999\npad_dead_zone\n= 4\nsfx_volume = 50")},
        // A NUL byte in a binding's name: saving once cut the name there.
        {"nul_in_name.cfg", bytes(std::string_view("bind_move \0= RT\nbind_\0 = LB\n", 28))},
    };
}

TEST(SettingsSeeds, CorpusMatchesTheFixtures) {
    EXPECT_EQ(fz::staleSeeds("settings", settingsSeeds()), "") << "rerun with ZV_WRITE_CORPUS=1";
}

}  // namespace
