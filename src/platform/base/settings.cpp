#include "platform/base/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/base/atomic_file.h"
#include "platform/base/log.h"
#include "platform/base/setting_keys.h"
#include "platform/base/settings_lines.h"
#include "platform/base/write_target.h"

namespace mt {
namespace {

std::string g_settingsDir;
// The file under the settings folder's name could not be read when the
// settings were loaded: the record holds defaults, not the player's lines.
bool g_loadFailed = false;
// Why the last load read no file that stood under the name, for the player;
// and whether the player has been told.
std::string g_readFault;
bool g_readFaultTold = false;

constexpr const char* kDeadLink = "the file is a link whose target is gone";
// The format sets no bound; the program writes a few KiB at most. A file
// longer than this is no settings file of the player's: it is read no
// further, and kept as it is (never saved over).
constexpr size_t kLargestSettings = 1024 * 1024;
constexpr const char* kTooLong = "the file is longer than 1 MiB";

void applyLine(Settings& s, std::string_view key, std::string_view value) {
    if (const SettingKey* k = settingKey(key))
        k->apply(s, value);
    else if (key.starts_with(kBindingPrefix))
        s.bindings[std::string(key.substr(kBindingPrefix.size()))] = std::string(value);
}

std::string formatText(const Settings& s) {
    std::string out = "# MORV Team source port settings\n";
    auto line = [&out](std::string_view key, const std::string& value) {
        out += key;
        out += " = ";
        out += value;
        out += '\n';
    };
    auto num = [](int v) { return std::to_string(v); };
    auto flag = [](bool v) { return std::string(v ? "1" : "0"); };
    line("preset", presetWord(s.preset));
    line("window_scale", num(s.window_scale));
    line("fullscreen", flag(s.fullscreen));
    line("aspect_correct", flag(s.aspect_correct));
    line("smooth_scaling", flag(s.smooth_scaling));
    line("render_scale", s.render_scale == 0 ? "native" : num(s.render_scale));
    line("wide_view", s.wide_view ? "fill" : "4:3");
    line("full_screen_3d", flag(s.full_screen_3d));
    line("draw_distance", s.draw_distance == 0 ? "max" : num(s.draw_distance));
    line("impact_fx", flag(s.impact_fx));
    line("modern_gameplay", flag(s.modern_gameplay));
    line("music_device", musicChipWord(s.music_device));
    line("digital_sfx", flag(s.digital_sfx));
    line("music_volume", num(s.music_volume));
    line("sfx_volume", num(s.sfx_volume));
    line("skip_launcher", flag(s.skip_launcher));
    line("pad_enabled", flag(s.pad_enabled));
    line("pad_dead_zone", num(s.pad_dead_zone));
    line("pad_sensitivity", num(s.pad_sensitivity));
    for (const auto& [name, binding] : s.bindings) line(std::string(kBindingPrefix) + name, binding);
    return out;
}

// Missing: nothing under the name. DeadLink: a link whose target is gone,
// which holds no lines to lose: a save may make its file.
enum class ReadResult { Read, Missing, DeadLink, Failed };

// The whole file, read with plain system calls: a stream's read of a
// folder throws, and opening a pipe waits for a writer for ever. Only a
// regular file is read; `why` says what stood in the way. It is looked at
// and read under the writer's rule of safe steps: a run with sudo takes no
// lines (a binding among them) from a file another user's link leads to,
// and saves none over it.
ReadResult readSettingsFile(const std::string& path, std::string& text, std::string& why) {
    WriteTarget target;
    // Non-blocking, in case a pipe took the file's place since the look.
    const int fd = openReadTarget(path.c_str(), O_NONBLOCK, target);
    const int err = target.err;
    const std::string told = target.words ? target.words : "";
    const bool dead = fd < 0 && err == ENOENT && target.linked, missing = fd < 0 && err == ENOENT && !dead;
    const bool folder = target.exists && S_ISDIR(target.file.st_mode);
    const bool notFile = target.exists && !S_ISREG(target.file.st_mode);
    closeWriteTarget(target);
    if (fd < 0) {
        if (dead) return ReadResult::DeadLink;
        if (missing) return ReadResult::Missing;
        why = folder          ? std::strerror(EISDIR)
              : notFile       ? "not a regular file"
              : !told.empty() ? told
                              : std::strerror(err);
        return ReadResult::Failed;
    }
    struct stat st {};
    std::vector<uint8_t> all;
    ReadResult result = ReadResult::Read;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "not a regular file";
        result = ReadResult::Failed;
    } else if (const int err = readToEnd(fd, all, kLargestSettings + 1); err != 0) {
        why = std::strerror(err);
        result = ReadResult::Failed;
    } else if (all.size() > kLargestSettings) {
        why = kTooLong;
        result = ReadResult::Failed;
    }
    ::close(fd);
    if (result == ReadResult::Read) text.assign(all.begin(), all.end());
    return result;
}

}  // namespace

Settings& settings() {
    static Settings record;
    return record;
}

bool enhancedPreset() { return settings().preset == Preset::Enhanced; }

Preset presetFromWord(std::string_view word) { return word == "enhanced" ? Preset::Enhanced : Preset::Original; }

const char* presetWord(Preset preset) { return preset == Preset::Enhanced ? "enhanced" : "original"; }

MusicChip musicChipFromWord(std::string_view word) { return word == "opl3" ? MusicChip::Opl3 : MusicChip::Opl2; }

const char* musicChipWord(MusicChip chip) { return chip == MusicChip::Opl3 ? "opl3" : "opl2"; }

void setSettingsDir(const std::string& dir) {
    g_settingsDir = dir;
    g_loadFailed = false;
    g_readFault.clear();
    g_readFaultTold = false;
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') g_settingsDir += '/';
}

std::string settingsPath() { return g_settingsDir + "zuveride.cfg"; }

bool loadSettings() {
    const std::string path = settingsPath();
    std::string text, why;
    const ReadResult result = readSettingsFile(path, text, why);
    g_loadFailed = result == ReadResult::Failed;
    g_readFault.clear();
    g_readFaultTold = false;
    switch (result) {
        case ReadResult::Missing: return false;  // a first start: no file yet
        case ReadResult::DeadLink: {
            // Not a first start: the player's settings are elsewhere, or gone.
            char target[PATH_MAX];
            const bool named = linkEnd(path.c_str(), target);
            g_readFault = kDeadLink;
            logWarn("could not read %s: %s (%s); using the default settings", path.c_str(), kDeadLink,
                    named ? target : std::strerror(errno));
            return false;
        }
        case ReadResult::Failed:
            g_readFault = why;
            logWarn("could not read %s: %s; using the default settings. The file is kept as it is and no "
                    "settings are saved over it: make it a file you can read, or move it away",
                    path.c_str(), why.c_str());
            return false;
        case ReadResult::Read: break;
    }
    parseSettings(text, settings());
    if (const std::string told = settingsLinesWarning(path, settingsLineFaults(text)); !told.empty())
        logWarn("%s", told.c_str());
    return true;
}

void parseSettings(std::string_view text, Settings& into) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        applyLine(into, trimSettingWord(line.substr(0, eq)), trimSettingWord(line.substr(eq + 1)));
    }
}

std::string settingsText(const Settings& s) { return formatText(s); }

std::string settingsReadFaultToTell() {
    if (g_readFaultTold) return {};
    g_readFaultTold = true;
    return g_readFault;
}

namespace {

// The player's file stands under the name and cannot be read (or could not
// be when the settings were loaded): the record does not hold its lines,
// and writing it would replace them with the defaults. A folder or pipe is
// left to the writer, which refuses it in its own words; a missing file or
// folder to the write, which fails or makes the file.
bool settingsFileUnreadable(const std::string& path) {
    WriteTarget target;
    const int fd = openReadTarget(path.c_str(), O_NONBLOCK, target);
    const int err = target.err;
    const bool linkRefused = target.linkRefused, exists = target.exists;
    const bool regular = exists && S_ISREG(target.file.st_mode);
    closeWriteTarget(target);
    if (fd >= 0) {
        ::close(fd);
        return g_loadFailed;
    }
    // A step the rule refuses is left to the writer too, which refuses it
    // in the same words as the read.
    if (linkRefused || (exists && !regular)) return false;
    if (!exists) return g_loadFailed && err != ENOENT && err != ENOTDIR;
    return true;
}

}  // namespace

bool saveSettings(std::string* why) {
    const std::string path = settingsPath();
    if (settingsFileUnreadable(path)) {
        if (why) *why = "the file could not be read";
        errno = EACCES;
        return false;
    }
    const std::string text = formatText(settings());
    return writeFileAtomic(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, why);
}


const char* renderScaleName(int value) {
    switch (value) {
        case 0: return "Native";
        case 1: return "320x200";
        case 2: return "640x400";
        case 3: return "960x600";
        case 4: return "1280x800";
        case 6: return "1920x1200";
        default: return "?";
    }
}

const char* drawDistanceName(int value) {
    static char buffer[16];
    if (value == 0) return "Max";
    std::snprintf(buffer, sizeof buffer, "%d%%", value);
    return buffer;
}

}  // namespace mt
