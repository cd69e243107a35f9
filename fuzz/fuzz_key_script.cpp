// Fuzz entry point for the key-script parser (`--keys SPEC`): every entry it
// keeps names a key or an input event, and its anchor is part of its token.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/input/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace f = mt::game::front;
    const std::string spec(reinterpret_cast<const char*>(data), size);
    for (const f::KeyScriptEntry& e : f::parseKeyScript(spec)) {
        if (e.code < 0 || e.code > f::kScriptMiddleClick) std::abort();
        if (e.anchor.size() >= spec.size() || e.anchor.find(',') != std::string::npos) std::abort();
    }
    return 0;
}
