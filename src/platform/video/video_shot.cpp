// Screenshots: the shown picture (the layer's size when one shows, else
// 320 x 200) as an 8-bit indexed BMP with the palette widened to 8 bits.
#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/base/atomic_file.h"
#include "platform/base/log.h"
#include "platform/video/video.h"

namespace mt {

bool Video::saveScreenshot(const std::string& path, std::string* why) {
    const HiResLayer* layer = displayedLayer();
    int w = layer ? layer->width : VideoMemory::kPageW;
    int h = layer ? layer->height : VideoMemory::kPageH;
    // Every failure is told with its reason: a player whose F12 or --shot
    // wrote nothing is to know why (a missing folder, no permission, a full
    // disk, a file-size limit).
    auto failed = [&](const std::string& reason) {
        if (why)
            *why = reason;
        else
            logWarn("screenshot %s (%dx%d): %s", path.c_str(), w, h, reason.c_str());
        return false;
    };
    const SdlPtr<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8));
    if (!surface) return failed(SDL_GetError());
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i].r = VideoMemory::expand6to8(vm_.palette[size_t(i) * 3]);
        colours[i].g = VideoMemory::expand6to8(vm_.palette[size_t(i) * 3 + 1]);
        colours[i].b = VideoMemory::expand6to8(vm_.palette[size_t(i) * 3 + 2]);
        colours[i].a = 255;
    }
    SDL_SetPaletteColors(surface->format->palette, colours, 0, 256);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
        if (layer)
            vm_.composeRow(*layer, y, row);
        else
            for (int x = 0; x < w; ++x) row[x] = vm_.shownPixel(x, y);
    }

    // Written to memory first so the file itself goes through the atomic
    // writer: headers (at most 138 bytes), 256 palette entries and rows
    // padded to 4 bytes.
    size_t capacity = 14 + 124 + 1024 + size_t(h) * ((size_t(w) + 3) & ~size_t(3)) + 256;
    if (capacity > size_t(INT32_MAX)) return failed("the picture is too large");
    std::vector<uint8_t> bytes(capacity);
    const SdlPtr<SDL_RWops> rw(SDL_RWFromMem(bytes.data(), int(capacity)));
    if (!rw || SDL_SaveBMP_RW(surface.get(), rw.get(), 0) != 0) return failed(SDL_GetError());
    const Sint64 size = SDL_RWtell(rw.get());
    if (size <= 0) return failed(SDL_GetError());
    std::string reason;
    if (!writeFileAtomic(path, std::span<const uint8_t>(bytes.data(), size_t(size)), &reason)) return failed(reason);
    logInfo("screenshot %s (%dx%d): saved", path.c_str(), w, h);
    return true;
}

}  // namespace mt
