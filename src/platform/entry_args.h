#pragma once
// The program entry's own command-line options; everything else goes on to
// the game entry in order.
#include <string>
#include <string_view>
#include <vector>

#include "platform/video/video_config.h"

namespace mt {

struct EntryArgs {
    std::string dataDir;
    std::string shotFile;
    double shotDelay = 2.0;
    VideoConfig video;
    bool help = false;
    // Set when the words cannot be used as given; the program stops with it.
    std::string error;
    // "mt" in the place of the program name, then the words not taken here.
    std::vector<std::string> gameArgs{"mt"};
    // The words taken here, values included, in order ("--data", "DIR"):
    // a hint that writes a whole command line repeats them.
    std::vector<std::string> programWords;
};

// `video` starts from the settings; argv[0] is the program name.
EntryArgs parseEntryArgs(int argc, const char* const* argv, const VideoConfig& video);

extern const char* const kUsageText;

// Whether `word` is one of the program's own options ("--data", "--help", ...).
bool isEntryOption(std::string_view word);

}  // namespace mt
