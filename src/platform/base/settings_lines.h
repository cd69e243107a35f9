#pragma once
// The lines of "zuveride.cfg" that loading does not take as they are
// written, and why. The load goes on as ever (an unknown key is ignored, an
// unknown value read as the table says), but the next save writes the whole
// record, so such a line would be gone or changed without a word: the
// player is told once, at start.
#include <string>
#include <string_view>
#include <vector>

namespace mt {

// One such line: its number (from 1), its text as written (cut short when
// long; empty for a line that is no text) and why: "unknown key", "no
// '='", "not text", "unknown value (opl2 or opl3), opl2 is used",
// "window_scale is set again on line 7". A binding is taken whatever bytes
// it holds: the save writes it back as it was read.
struct SettingsLineFault {
    int line = 0;
    std::string text;
    std::string why;
};

// The lines of the file's text not taken as written, in line order. Empty
// lines, blank ones and comments ('#' first) are taken.
std::vector<SettingsLineFault> settingsLineFaults(std::string_view text);

// The one warning naming them, "" when there are none: "PATH: 2 lines are
// not taken as written: line 3 (foo = 1): unknown key; line 4: not text.
// ..." and what the next save does with them.
std::string settingsLinesWarning(const std::string& path, const std::vector<SettingsLineFault>& faults);

}  // namespace mt
