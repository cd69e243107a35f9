#pragma once
// The port's options, stored in "zuveride.cfg" in the settings folder.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace mt {

// Original plays 1:1 like the DOS game; Enhanced lets the options below apply.
enum class Preset : uint8_t { Original, Enhanced };
// The FM chip the music plays on: OPL2 (AdLib) or OPL3 (Sound Blaster Pro 2).
enum class MusicChip : uint8_t { Opl2, Opl3 };

struct Settings {
    Preset preset = Preset::Original;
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
    MusicChip music_device = MusicChip::Opl2;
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

// The one reader of the preset: true when the settings select Enhanced.
bool enhancedPreset();

// The words the settings file stores the two kinds as, and their readers:
// "enhanced" and "opl3" exactly, anything else the original choice.
Preset presetFromWord(std::string_view word);
const char* presetWord(Preset preset);
MusicChip musicChipFromWord(std::string_view word);
const char* musicChipWord(MusicChip chip);

void setSettingsDir(const std::string& dir);
// The settings folder followed by "zuveride.cfg".
std::string settingsPath();
// False when the file is missing or cannot be read (unreadable, a folder, a
// pipe, a read error: one warning naming the file and what to do; a link
// whose target is gone: one warning naming the link and what it names); the
// record is then unchanged.
bool loadSettings();
// Why the last load found a file under the name and read none, as the
// player is told ("the file is a link whose target is gone", "Permission
// denied"): once, then "" until the next load; "" when the file was read or
// is missing.
std::string settingsReadFaultToTell();
// Writes the whole record through the atomic writer; false when that fails,
// leaving the old file as it was, with the reason in `why` for the user's
// message. What the player has under the name is never replaced by the
// defaults: a file that cannot be read, or could not be when the settings
// were loaded, is refused ("the file could not be read", errno EACCES), and
// the writer refuses a read-only file, a folder and a pipe in its own words
// and follows a link (one whose target is gone too) under its rule on links.
bool saveSettings(std::string* why = nullptr);

// The same two on text in memory: the file's lines read into `into` (keys
// that do not occur leave their fields alone), and the text saving writes.
void parseSettings(std::string_view text, Settings& into);
std::string settingsText(const Settings& s);

// The render scale the file takes for a number: the allowed factor nearest
// to it (1 at least; a tie goes to the smaller).
int nearestRenderScale(int n);
const char* renderScaleName(int value);
// Formats into one static buffer that the next call overwrites.
const char* drawDistanceName(int value);

}  // namespace mt
