// Fuzz entry point for the palette decoder: a decoded palette is the file's
// first 768 bytes, and it goes through the fade towards black and towards the
// red tint into video memory, where every level stays a 6-bit VGA value. A
// byte beyond the palette, when there is one, gives the count of colours set.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/gfx/palette.h"
#include "platform/gfx/palette_fade.h"
#include "platform/gfx/video_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mt::Palette pal;
    if (!mt::decodePalette(std::span(data, size), pal)) {
        if (size >= pal.size()) std::abort();
        return 0;
    }
    if (std::memcmp(pal.data(), data, pal.size()) != 0) std::abort();
    const int count = size > pal.size() ? int(int8_t(data[pal.size()])) * 3 : 256;

    mt::engine::PaletteFade fade;
    fade.setPalette(pal, count);
    for (int level : {0, 128, 256, -64, -256, 300, -300}) fade.setLevel(level);
    fade.request(1536, 300);
    for (int i = 0; i < 60; ++i) fade.tick();
    fade.request(-1024, 300);
    for (int i = 0; i < 60; ++i) fade.tick();
    unsigned sum = 0;
    for (uint8_t v : mt::videoMemory().palette) {
        if (v > 63) std::abort();
        sum += mt::VideoMemory::expand6to8(v);
    }
    return sum == 0xFFFFFFFFu;
}
