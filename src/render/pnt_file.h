#pragma once
// ".pnt" vertex files: for each of a model's three LOD slots a flag byte and
// the file offsets of its vertex coordinates (s16 x, y, z per vertex), parent
// bytes (255 = the model origin) and primitive colour bytes.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mt::render {

constexpr size_t kPntHeaderSize = 28;
constexpr uint8_t kPntPrecise = 0x08;  // flag bit: 32-bit accumulation

struct PntFile {
    std::string name;  // for messages, "name.pnt"
    std::vector<uint8_t> bytes;
    std::array<uint8_t, 3> flags{};
    std::array<uint16_t, 3> vertexOffset{};
    std::array<uint16_t, 3> parentOffset{};
    std::array<uint16_t, 3> colourOffset{};
};

struct PntLod {
    std::vector<std::array<int16_t, 3>> coords;
    std::vector<uint8_t> parents;
};

// The header of a ".pnt" file; nullopt, with what is missing where in
// `what` when given, when the file is shorter than its header. The loader
// tells it, naming the file and its archive.
std::optional<PntFile> parsePnt(std::string_view model, std::vector<uint8_t> bytes, std::string* what = nullptr);

// Vertex coordinates and parents of `count` vertices of LOD slot 0..2;
// nullopt, with the slot or the offset in `what` when given, when an
// offset is 0 or the data runs past the end of the file.
std::optional<PntLod> pntLodVertices(const PntFile& file, int slot, int count, std::string* what = nullptr);

// The colour bytes of `count` primitives of a slot; empty when the slot has
// none or the file does not hold them all.
std::span<const uint8_t> pntColours(const PntFile& file, int slot, int count);

}  // namespace mt::render
