// "mt1.dfr" on arbitrary bytes: sixteen bytes or more give eight values
// that serialize to the first sixteen bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "campaign/config_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mt::game;
    DifficultyOptions opts;
    const DifficultyOptions before = opts;
    if (!parseDifficulty(data, size, opts)) {
        if (size >= kDifficultyFileSize || !(opts == before)) std::abort();
        return 0;
    }
    std::vector<uint8_t> out;
    serializeDifficulty(opts, out);
    if (out.size() != kDifficultyFileSize || !std::equal(out.begin(), out.end(), data)) std::abort();
    DifficultyOptions again;
    if (!parseDifficulty(out.data(), out.size(), again) || !(again == opts)) std::abort();
    return 0;
}
