#pragma once
// The renderer's developer commands (viewer_*.cpp): a fly-through of a
// mission's world, a viewer for one model of the table, a frame-time
// benchmark, a sheet of the impact puffs through every surface remap and a
// self-test of the heading and pitch functions. They drive the renderer with
// the platform's pages, font, clock, input and video directly and never the
// mission world; since the window, the clock and the input are the SDL side
// of the platform they are a library of their own (zv_render_viewer) beside
// the SDL-free renderer.
//
// This header holds what the command files share, for them and their tests.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/settings.h"
#include "render/camera.h"
#include "render/world_types.h"

namespace mt::render::viewer {

// What the option words ask of the settings record, the video's output
// size and the key script: read without touching them, set by applyOptions.
struct ViewSettings {
    Preset preset = Preset::Original;  // the commands ignore the preset of the settings file
    std::optional<int32_t> renderScale, drawDistance;
    std::optional<bool> wideView;
    std::optional<std::array<int32_t, 2>> outputSize;  // 320x200 or more
    std::optional<std::string> keys;
};

// The options of one viewer run, in the order the commands list them.
struct ViewOpts {
    bool sky = true;  // sky and ground before the scene (off for view-model)
    bool cameraGiven = false;
    std::array<int32_t, 5> camera{};  // x, y, z, heading, pitch of the "camera" option
    bool small = false;               // the smaller view rectangle
    bool chase = false;               // behind the squad's start point
    int32_t chaseHeading = -1;        // -1: from the mission's geometry
    int32_t detail = 5;
    int32_t hour = -1;  // -1: the mission's start hour (12 for view-model and impact-test)
    int32_t minute = 0;
    bool hud = true;  // the two status lines
    int32_t frames = 180;
    std::string missing{};  // an option word left without its value, or given no number: what to say of it
    ViewSettings asked{};
};

// Every command starts from this view rectangle and zoom; "small" and
// "chase" take the smaller one.
constexpr int16_t kViewRect[4] = {0, 8, 320, 171};
constexpr int16_t kSmallRect[4] = {0, 24, 320, 139};
constexpr int16_t kViewZoom = 8;

// Number words parse completely or not at all; a value outside 32 bits is
// no number. Whole numbers are decimal with an optional sign.
std::optional<int32_t> wholeNumber(std::string_view word);
// Decimal, 0x hexadecimal or 0 octal, with an optional sign.
std::optional<int32_t> anyBaseNumber(std::string_view word);
// A whole number of distance units whose world units (<< 8) fit 32 bits.
std::optional<int32_t> positionNumber(std::string_view word);
// "WxH" of two whole numbers.
bool sizeWord(std::string_view word, int32_t& w, int32_t& h);
// The draw distance after "enhanced" and a scale: "max" (0), or a percentage
// of the original's, written "80%" or "80"; kNoDistance for a percentage
// below 1 ("-50%", "0%") or one that is no whole number ("0.5%"), which the
// viewers refuse; nullopt for a word that is no distance.
constexpr int32_t kNoDistance = -1;
std::optional<int32_t> distanceWord(std::string_view word);

// Reads the option words from args[first] on into `opts`, what they ask of
// the settings record (preset, render scale, draw distance, wide view), the
// video's output override and the key script into `opts.asked`, and sets
// nothing: a hint's line is read so, as the command will read it. False
// when a word is no option word of the command `command`, or an option word
// was left without its value or given a word that is no number ("frames
// x"): `missing` says which, and the command stops at it. A number the
// option cannot use ("size 100x100") is ignored.
bool readOptions(std::string_view command, const std::vector<std::string>& args, size_t first, ViewOpts& opts);
// Sets what `opts.asked` holds: the preset (original unless the words say
// otherwise), and the others where the words named them.
void applyOptions(const ViewOpts& opts);
// readOptions, then applyOptions with what was read.
bool parseOptions(std::string_view command, const std::vector<std::string>& args, size_t first, ViewOpts& opts);
// The option words among them that begin with "--", for the commands'
// registrations.
std::vector<std::string> dashOptionWords();
// Refuses the command's words with `missing` (an error line) and answers
// true when it is set.
bool reportMissing(const ViewOpts& opts);

// What the viewers take from a mission's ".mci" file.
struct MciView {
    int16_t hour = 0, minute = 0;
    int16_t world = 0;
    int32_t startX = 0, startZ = 0;          // the insertion point, world units
    int32_t objectiveX = 0, objectiveZ = 0;  // the first objective's position
};
constexpr size_t kMciViewSize = 374;  // shorter files are not read
// "c%dm%02d.mci" of a mission 1..80.
std::string mciName(int mission);
std::optional<MciView> readMciView(std::span<const uint8_t> file);

// x, y, z (distance units), heading and pitch (degrees) after the mission.
struct CameraWords {
    int32_t x = 0, y = 0, z = 0, heading = 0, pitch = 0;
};
// The five words after args[0] when at least six are given and all five are numbers.
std::optional<CameraWords> cameraWords(const std::vector<std::string>& args);

// The set-up camera of a world view: the "camera" option, the chase camera,
// the five words, or the squad's start looking at the first objective.
game::Camera worldCamera(const MciView& mci, const ViewOpts& opts, const std::optional<CameraWords>& words);

// The mission word of view-world and bench-view: a whole number 1..80.
std::optional<int> missionWord(const std::vector<std::string>& args);
// What view-world and bench-view (`command`) say of their words, read as
// they read them and setting nothing: `usage` for a mission word that is
// none, else what the options say; "" when they take them all.
std::string worldWordsRefusal(std::string_view command, std::string_view usage, const std::vector<std::string>& args);

// Loads the time-of-day palette of the hour into the palette fade at level 0.
void setPalette(int hour, int minute);
// Options, models, sky, sprites, the mission's ".mci" file, its world with
// the vegetation pools, the palette and the camera. Returns the world
// number, or after saying what failed -1, or kWorldUsage for an option word
// left without its value.
constexpr int kWorldUsage = -2;
int setupWorldView(std::string_view command, const std::vector<std::string>& args, int mission, ViewOpts& opts,
                   game::Camera& camera);
// The viewer loop until Return, Escape or "q"; `object` (may be null) is the
// model under view, which "r" turns.
void runView(game::Camera& camera, const ViewOpts& opts, const std::string& title, game::Obj3D* object);
// Fires the next of the seven test shots ahead of the camera; returns the
// clock value of the next shot.
int32_t fakeImpactFire(const game::Camera& camera, int32_t clock);
// The next key of the viewers: a queued key first, then a due scripted key; 0 when none.
int viewerKey();
// Drops the high-resolution layers and lets the draw page forget its own.
void dropLayers();

// x saturated to 32 bits.
constexpr int32_t sat32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }

}  // namespace mt::render::viewer
