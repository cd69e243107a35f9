#pragma once
// One 2D drawing state for the entry points that draw what they decode: two
// 320 x 200 pages in video memory of their own, cleared once, with the clip
// set to the whole page each time it is asked for.
#include "platform/gfx/gfx.h"
#include "platform/gfx/video_memory.h"

namespace fz {

inline mt::Gfx& drawPage() {
    static mt::VideoMemory vm;
    static mt::Gfx g(vm);
    static const bool ready = (g.init(), true);
    (void)ready;
    g.target = nullptr;
    g.setClip(0, 0, mt::Gfx::kPageW, mt::Gfx::kPageH);
    return g;
}

}  // namespace fz
