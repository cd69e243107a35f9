// The sky and ground gradients, the billboards' remap tables, the two
// gradient levels and the time-of-day palette.
#include "render/sky.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/base/byte_count.h"
#include "platform/base/log.h"
#include "platform/files/exeimage.h"
#include "platform/files/krlib.h"

namespace mt::render {

namespace {

// Word table of three data-segment offsets: the names of the day, night and
// twilight palettes, without their ".pal".
constexpr uint16_t kTodPaletteNames = 0x0102;
constexpr int kTodPalettes = 3;
constexpr size_t kTableBytes = 256;
constexpr int kRemapTables = 4;
constexpr size_t kMapGroundStep = 182;

// In file order: sky gradient, ground gradient, remap tables 0..3.
constexpr std::array<std::string_view, 6> kSkyFiles = {"gradsky1.bin", "gradgrn1.bin", "remap2.bin",
                                                       "remap3.bin",   "remap4.bin",   "remap5.bin"};

struct SkyTables {
    std::array<std::array<uint8_t, kTableBytes>, kSkyFiles.size()> t{};
    bool loaded = false;
};

SkyTables& skyTables() {
    static SkyTables s;
    return s;
}

}  // namespace

SkyState& skyState() {
    static SkyState s;
    return s;
}

bool skyLoad(DataFileFault* fault) {
    SkyTables& s = skyTables();
    if (s.loaded) return true;
    // All six or none: a failed load leaves the tables as they were.
    std::array<std::array<uint8_t, kTableBytes>, kSkyFiles.size()> read{};
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < kSkyFiles.size(); ++i) {
        const std::string name(kSkyFiles[i]);
        const EntryRead r = resources().fetch(name, bytes);
        if (!r.read || bytes.size() < kTableBytes) {
            // A longer file is taken: its first 256 bytes are the table.
            DataFileFault wrong{name, r, r.read ? byteCount(bytes.size()) + ", fewer than 256" : std::string()};
            if (fault)
                *fault = std::move(wrong);
            else
                logError("sky: %s", wrong.account().c_str());
            return false;
        }
        std::copy_n(bytes.begin(), kTableBytes, read[i].begin());
    }
    s.t = read;
    s.loaded = true;
    return true;
}

const uint8_t* gradSkyTable() { return skyTables().loaded ? skyTables().t[0].data() : nullptr; }
const uint8_t* gradGroundTable() { return skyTables().loaded ? skyTables().t[1].data() : nullptr; }

const uint8_t* remapTable(int i) {
    if (!skyTables().loaded || i < 0 || i >= kRemapTables) return nullptr;
    return skyTables().t[size_t(2 + i)].data();
}

void skyReset() {
    skyTables() = SkyTables{};
    skyState() = SkyState{};
}

int todPaletteIndex(int hour, int minute) {
    SkyState& s = skyState();
    if (hour >= 5 && hour <= 8) {
        // KEPT: the minute is read as a signed byte and halved downwards, so
        // minutes 128..255 give small or negative levels; the colour look-ups
        // keep such levels inside the tables.
        s.skyLevel = s.groundLevel = (hour - 4) * 32 + (int8_t(minute) >> 1);
        return int(TodPalette::Twilight);
    }
    if (hour >= 9 && hour <= 17) {
        s.skyLevel = s.groundLevel = 128;
        return int(TodPalette::Day);
    }
    if (hour >= 18 && hour <= 20) {
        s.skyLevel = s.groundLevel = 128;
        return int(TodPalette::Twilight);
    }
    s.skyLevel = s.groundLevel = 0;
    return int(TodPalette::Night);
}

std::string todPaletteName(int i) {
    if (i < 0 || i >= kTodPalettes) return "";
    const auto word = exe().dgTable(uint16_t(kTodPaletteNames + 2 * i), 2);
    if (word.empty()) return "";
    return exe().dgString(uint16_t(word[0] | (word[1] << 8))) + ".pal";
}

uint8_t skyColourAt(int32_t skyLevel, int k) {
    const uint8_t* g = skyTables().t[0].data();
    // The index wraps like the original's byte: a negative level stays inside the table.
    const int64_t i = std::max<int64_t>(int64_t(skyLevel) - k, int64_t(skyLevel) >> 2);
    return std::clamp<uint8_t>(g[size_t(((i % 256) + 256) % 256)], 128, 159);
}

uint8_t mapGroundColour() { return skyTables().t[1][kMapGroundStep]; }

uint8_t groundColourAt(int32_t groundLevel, int k) {
    const uint8_t* g = skyTables().t[1].data();
    const int64_t i = std::clamp<int64_t>(int64_t(groundLevel) + k, 0, 255);
    return std::clamp<uint8_t>(g[size_t(i)], 32, 95);
}

}  // namespace mt::render
