#pragma once
// The window request the program entry builds from the settings and the
// command line and hands to mt::System::init.

namespace mt {

struct VideoConfig {
    int scale = 3;   // window scale factor
    int width = 0;   // window width in pixels; below 1: from the scale
    int height = 0;  // window height in pixels; below 1: from the scale
    bool fullscreen = false;
    bool aspect = true;   // 4:3 like the original monitor, else square pixels (8:5)
    bool smooth = false;  // linear scaling of the plain 320 x 200 picture
};

}  // namespace mt
