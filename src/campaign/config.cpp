/*
 * Each accessor holds one function-local static, built on its first call and shared by every
 * caller.
 */
#include "campaign/config.h"

namespace mt::game {

SlotConfig& slotConfig() {
    static SlotConfig config;
    return config;
}

DifficultyOptions& difficulty() {
    static DifficultyOptions options;
    return options;
}

SmallFileRead& difficultyRead() {
    static SmallFileRead read;
    return read;
}

}  // namespace mt::game
