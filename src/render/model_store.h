#pragma once
// The process-wide model state behind the lookups of model.h.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "render/model.h"

namespace mt::render {

struct ModelStore {
    bool loaded = false;
    std::vector<uint8_t> ds;  // the DS image: empty before the first load, else 65536 bytes
    std::vector<ModelInfo> infos;
    std::vector<game::ModelTableEntry> entries;
    std::vector<std::string> names;
    std::map<uint16_t, int> byHeader;
    std::map<uint16_t, std::pair<int, int>> byLod;  // (table index, LOD slot)
};

ModelStore& modelStore();

}  // namespace mt::render
