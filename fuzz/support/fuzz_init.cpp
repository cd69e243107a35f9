// Set-up shared by every fuzz entry point, run once before the first input by
// libFuzzer and by the replay driver alike: the log is switched off, so a
// rejected input costs no formatted write. ZV_FUZZ_LOG=1 keeps it on, for
// reading what a crashing input went through.
#include <cstdlib>

#include "platform/base/log.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    const char* keep = std::getenv("ZV_FUZZ_LOG");
    mt::setLogEnabled(keep != nullptr && *keep != '\0' && *keep != '0');
    return 0;
}
