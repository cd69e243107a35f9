#pragma once
// The input of the model entry points: patches (patch_input.h) over the model
// showcase's executable (fixtures/model_showcase.h), which loads and draws as
// it stands. Place 0 is the model table at 0x514B:0000 (768 bytes), place 1
// the whole 64 KB data segment, so every header, LOD, tree, primitive and
// name the loader and the drawing read can be reached.
//
// A model named as in the showcase gets its ".pnt" file; any other name gets
// one of 16 vertices in all three slots, so a fuzzed LOD of up to 16 vertices
// goes on into its vertices and parts. (With 128, every fuzzed table of 128
// models would build 49,152 vertex records, and the fuzzer would spend its
// time there.)
#include <cstdint>
#include <span>

#include "fixtures/model_showcase.h"

namespace fz {

enum class ModelPlace : uint8_t { Table = 0, DataSegment = 1 };
constexpr int kModelPlaces = 2;

// Installs the showcase's executable into mt::exe() on the first call; then
// writes the input's patches over a fresh copy of the base and loads the
// models from it. What mt::render::modelsLoadFrom returns.
bool loadModelInput(std::span<const uint8_t> input);

// The showcase the base is made of.
const fx::ModelShowcase& modelBase();

}  // namespace fz
