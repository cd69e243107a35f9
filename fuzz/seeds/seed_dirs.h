#pragma once
// Where the seed corpora live, and the check every seed test makes.
#include <filesystem>
#include <string>

#include "fixtures/seed_corpus.h"

namespace fz {

inline std::filesystem::path corpusDir(const std::string& entryPoint) {
    return std::filesystem::path(ZV_SOURCE_DIR) / "fuzz" / "corpus" / entryPoint;
}

// Empty when the committed corpus matches; else the names that differ.
inline std::string staleSeeds(const std::string& entryPoint, const fx::Seeds& seeds) {
    std::string names;
    for (const auto& n : fx::syncSeedCorpus(corpusDir(entryPoint), seeds)) names += (names.empty() ? "" : ", ") + n;
    return names;
}

}  // namespace fz
