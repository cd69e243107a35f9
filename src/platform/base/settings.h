#pragma once
// The port's options, stored in "zuveride.cfg" in the settings folder.
#include <map>
#include <string>

namespace mt {

struct Settings {
    int preset = 0;  // 0 original, 1 enhanced
    int window_scale = 3;
    bool fullscreen = false;
    bool aspect_correct = true;
    bool smooth_scaling = false;
    int render_scale = 0;  // 0 native, else 1, 2, 3, 4, 6 times 320x200
    bool wide_view = true;
    bool full_screen_3d = false;
    int draw_distance = 400;  // 0 the whole world, else percent of the original
    bool impact_fx = true;
    bool modern_gameplay = false;
    int music_device = 0;  // 0 OPL2, 1 OPL3
    bool digital_sfx = true;
    int music_volume = 100;
    int sfx_volume = 100;
    bool skip_launcher = false;
    bool screenshot_run = false;  // this run only; never in the file
    bool pad_enabled = true;
    int pad_dead_zone = 20;
    int pad_sensitivity = 100;
    std::map<std::string, std::string> bindings;  // action name -> binding text
};

Settings& settings();

void setSettingsDir(const std::string& dir);
// The settings folder followed by "zuveride.cfg".
std::string settingsPath();
// False when the file cannot be opened; the record is then unchanged.
bool loadSettings();
// Writes the whole record through a temporary file; false when that fails,
// leaving the old file as it was.
bool saveSettings();

// The render scale the file takes for a number: the allowed factor nearest
// to it (1 at least; a tie goes to the smaller).
int nearestRenderScale(int n);
const char* renderScaleName(int value);
// Formats into one static buffer that the next call overwrites.
const char* drawDistanceName(int value);

}  // namespace mt
