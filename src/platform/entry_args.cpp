/*
 * Parses the command line into an EntryArgs. Value options take the next word, video flags change
 * the copied VideoConfig, and --help stops parsing at once. Every option and its value are also
 * kept in programWords. Any other word, including the original game's options and unknown words,
 * goes to gameArgs. isEntryOption recognises the same set of options.
 */
#include "platform/entry_args.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <iterator>
#include <string_view>

#include "platform/base/devtools.h"

namespace mt {

const char* const kUsageText =
    "MORV Team source port\n"
    "usage: morvteam [--original | --enhanced | --launcher] [--data DIR] [--scale N | --window WxH]\n"
    "                [--fullscreen] [--no-aspect] [options]\n"
    "  --original    play 1:1 like the DOS game (skips the start menu)\n"
    "  --enhanced    play with the enhancements chosen in Setup (skips the start menu)\n"
    "  --launcher    show the start menu even if it was switched off\n"
    "  --data DIR    use DIR instead of the Game folder for the original files\n"
    "  --scale N     window scale factor (default from Setup, 3)\n"
    "  --window WxH  window size in pixels instead of the scale factor\n"
    "  --fullscreen  start in fullscreen (Alt+Enter toggles)\n"
    "  --no-aspect   show square pixels instead of 4:3\n"
    "Settings are stored in zuveride.cfg next to the program\n"
    "(macOS app: in ~/Library/Application Support/ZuveRide).\n"
    "Original game options are passed through: ? h (help) d (no digital sound)\n"
    "t (no title screen) and a mission number.\n";

namespace {

// The options that take the next word as their value.
constexpr game::ValueOption kValueOptions[] = {
    {"--data", "a folder", "DIR"},
    {"--scale", "a number", "N"},
    {"--window", "a size", "WxH"},
    {"--shot", "a file name", "FILE"},
    {"--shot-after", "a number of seconds", "SECONDS"},
};

// The options that stand alone and set the video (--help ends the program).
constexpr std::string_view kVideoFlags[] = {"--fullscreen", "--no-aspect"};

bool isVideoFlag(std::string_view word) {
    return std::find(std::begin(kVideoFlags), std::end(kVideoFlags), word) != std::end(kVideoFlags);
}

}  // namespace

bool isEntryOption(std::string_view word) {
    return game::findValueOption(kValueOptions, word) || isVideoFlag(word) || word == "--help";
}

EntryArgs parseEntryArgs(int argc, const char* const* argv, const VideoConfig& video) {
    EntryArgs a;
    a.video = video;
    // Width and height start at 0, so a window size comes only from --window on this command line.
    a.video.width = a.video.height = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option's value is the next word, whatever it looks like. One
        // left without it stops the program: a screenshot run without its
        // file would wait for ever, and the others would quietly run with
        // what was not asked for.
        const game::ValueOption* o = game::findValueOption(kValueOptions, arg);
        // For example, "morvteam --shot" has argc 2. At i 1, i + 1 is 2, so the error is returned
        // and nothing after it is parsed.
        if (o && i + 1 >= argc) {
            a.error = game::missingValue(*o);
            return a;
        }
        // --help and the words that go to gameArgs are not copied into programWords.
        if (o) {
            a.programWords.push_back(arg);
            a.programWords.emplace_back(argv[i + 1]);
        } else if (isVideoFlag(arg)) {
            a.programWords.push_back(arg);
        }
        if (arg == "--data") {
            a.dataDir = argv[++i];
        } else if (arg == "--scale") {
            // A scale of 0, a negative number or a non-number (atoi gives 0) becomes 1.
            a.video.scale = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--window") {
            int w = 0, h = 0;
            // "--window 800x600" sets 800 by 600. "--window 800" or "--window big" matches fewer
            // than two numbers and leaves both at 0.
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) == 2) {
                a.video.width = w;
                a.video.height = h;
            } else {
                a.video.width = a.video.height = 0;
            }
        } else if (arg == "--fullscreen") {
            a.video.fullscreen = true;
        } else if (arg == "--no-aspect") {
            a.video.aspect = false;
        } else if (arg == "--shot") {
            a.shotFile = argv[++i];
        } else if (arg == "--shot-after") {
            // atof yields 0 for a word that is not a number.
            a.shotDelay = std::atof(argv[++i]);
        } else if (arg == "--help") {
            // Returns at once; words after --help are not read.
            a.help = true;
            return a;
        } else {
            a.gameArgs.push_back(arg);
        }
    }
    return a;
}

}  // namespace mt
