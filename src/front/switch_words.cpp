/*
 * Reads one command-line word as a mission number: the word splits at its first digit, the part
 * before must be switch letters after at most one - or /, the part after must be all digits, and
 * kind and numberFirst record how far the word got. namesAMission then checks the range 1..80.
 */
#include "front/switch_words.h"

#include <algorithm>

#include "front/screen_options.h"

namespace mt::game::front {
namespace {

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kSwitchLetters = "dDtThH?";
constexpr int kPastTheMissions = 1000;  // any value past kLastMission will do; it keeps the sum bounded

}  // namespace

MissionWord readMissionWord(std::string_view word) {
    MissionWord m;
    const size_t firstDigit = word.find_first_of(kDigits);
    if (firstDigit == std::string_view::npos) return m;
    m.kind = MissionWord::Kind::NotANumber;
    std::string_view letters = word.substr(0, firstDigit);
    const std::string_view digits = word.substr(firstDigit);
    if (!letters.empty() && (letters[0] == '-' || letters[0] == '/')) letters.remove_prefix(1);
    if (letters.find_first_not_of(kSwitchLetters) != std::string_view::npos) return m;
    if (digits.find_first_not_of(kDigits) != std::string_view::npos) {
        m.numberFirst = true;
        return m;
    }
    m.kind = MissionWord::Kind::Number;
    // Each digit clamps at 1000, so a long run of digits cannot overflow: "t12" gives 12 with
    // switches "t", "99999" gives 1000.
    for (const char c : digits) m.number = std::min(m.number * 10 + (c - '0'), kPastTheMissions);
    if (letters.find_first_of("dD") != std::string_view::npos) m.switches += 'd';
    if (letters.find_first_of("tT") != std::string_view::npos) m.switches += 't';
    return m;
}

bool namesAMission(const MissionWord& word) {
    return word.kind == MissionWord::Kind::Number && word.number >= kFirstMission && word.number <= kLastMission;
}

}  // namespace mt::game::front
