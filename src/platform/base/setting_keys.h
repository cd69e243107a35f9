#pragma once
// The keys of "zuveride.cfg": for each, how the load reads any value into
// the record (as the original's tables say: a number clamped or taken to
// the nearest choice, an unknown word read as the original choice), and
// which values it takes as written. One table for the load and for the
// warning that names the lines not taken as written.
#include <string_view>

#include "platform/base/settings.h"

namespace mt {

struct SettingKey {
    std::string_view key;
    std::string_view shown;                              // the values taken as written, as the warning names them
    bool (*takes)(std::string_view value);               // the value is one of them, as written
    void (*apply)(Settings& into, std::string_view value);  // reads any value into the record
};

// The key's entry; null for a key the file does not have (bindings, whose
// keys begin with kBindingPrefix, take any text and have none).
const SettingKey* settingKey(std::string_view key);
inline constexpr std::string_view kBindingPrefix = "bind_";

// A key or value as the load reads it: spaces, tabs and a carriage return
// around it dropped.
std::string_view trimSettingWord(std::string_view s);

}  // namespace mt
