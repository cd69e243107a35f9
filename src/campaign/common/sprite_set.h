#pragma once
// A named set of sprite frames "%sF%dR%d.RLE" read from the archives on
// first use and kept until the set is renamed. Frames travel with their
// length: a frame is the file's bytes (u16 width, u16 height, then the
// run-length data), drawn only through the platform's checked drawers.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace mt::game::front {

class SpriteSet {
   public:
    // Renames the set and empties its cache.
    void setName(const std::string& stem);
    // Frame (a, b) from "<NAME>F<a+1>R<b+1>.RLE"; empty when it is missing
    // or 3 bytes or fewer. A missing frame is looked for only once.
    std::span<const uint8_t> frame(int a, int b);

    std::string name;
    // By (a, b); an empty vector records a missing frame.
    std::map<std::pair<int, int>, std::vector<uint8_t>> frames;
};

}  // namespace mt::game::front
