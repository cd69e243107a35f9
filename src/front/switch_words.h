#pragma once
// The original game's switches as the entry reads them, one word each: the
// letters d, t, h and ?, in any case, also behind a - or a / as DOS players
// wrote them, and the mission number. The original took the mission from
// fixed character positions of every word (a digit first was tens, a digit
// second units, a word of one character units), so "-5", "/5" and "t5" were
// mission 4, "t 12" mission 1 and "-12" the menu. Here a word's digits are
// the number they write, wherever they stand after the letters; a word that
// holds digits in any other shape ("5x", "1d2") names no number at all.
#include <string>
#include <string_view>

namespace mt::game::front {

inline constexpr int kFirstMission = 1, kLastMission = 80;

struct MissionWord {
    enum class Kind {
        NoDigits,   // switch letters or anything else: no mission
        Number,     // digits last, after nothing but a - or / and switch letters
        NotANumber  // digits among other characters
    };
    Kind kind = Kind::NoDigits;
    int number = 0;        // for a Number: its value (past kLastMission it stops at 1000)
    std::string switches;  // for a Number: "d", "t" or "dt" when its letters hold them
    // For NotANumber: the digits stand where a number's do, after nothing
    // but a - or / and switch letters, and more follows them ("12x", "t5a"):
    // a number written wrong, not a word that holds a digit ("saves2").
    bool numberFirst = false;
};
MissionWord readMissionWord(std::string_view word);

// Whether a Number names one of the missions 1..80.
bool namesAMission(const MissionWord& word);

}  // namespace mt::game::front
