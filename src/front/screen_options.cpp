// Options of the screen commands and the campaign state they prepare.
#include "front/screen_options.h"
#include "front/switch_words.h"
#include "platform/base/leading_number.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

#include "campaign/campaign.h"
#include "campaign/config.h"
#include "campaign/flow.h"
#include "campaign/game_state.h"
#include "campaign/roster.h"
#include "campaign/save_dir.h"
#include "campaign/save_slots.h"
#include "front/game.h"
#include "platform/base/devtools.h"
#include "platform/base/log.h"

namespace mt::game::front {
namespace {

constexpr int kMissionsPerCampaign = 20;
constexpr int kLastMissionIndex = 79;
constexpr int kLastSpeechKind = 5;
constexpr int16_t kOddYearPracticeLeader = 34, kEvenYearPracticeLeader = 10;
constexpr int kOddYearPracticePool = 25, kEvenYearPracticePool = 0;

struct NumberOption {
    ValueOption option;
    int32_t Options::*field;
};
constexpr NumberOption kNumberOptions[] = {
    {{"--slot", "a slot number", "N"}, &Options::slot}, {{"--mission", "a mission number", "N"}, &Options::mission},
    {{"--kind", "a speech kind", "N"}, &Options::kind}, {{"--won", "a number", "N"}, &Options::won},
    {{"--kia", "a number", "N"}, &Options::kia},        {{"--score", "a number", "N"}, &Options::score},
};

constexpr std::string_view kFlagOptions[] = {"--practice", "--sample"};

bool listsWord(const std::vector<std::string>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The original game's switch letters alone (dT, -t, /d), as DOS players wrote them too.
bool isSwitchWord(std::string_view word) {
    const size_t letters = !word.empty() && (word[0] == '-' || word[0] == '/') ? 1 : 0;
    return word.size() > letters && word.find_first_not_of("dDtT", letters) == std::string_view::npos;
}

// An option of --screen that --main-loop does not take.
bool isScreenOnlyOption(std::string_view word) {
    return listsWord(screenOptionWords(), word) && !listsWord(mainLoopOptionWords(), word);
}

// --mission's value as the mission number the flow plays (it counts from 0).
std::optional<int> missionNumberOf(std::string_view value) {
    const auto index = mt::numberWord(value);
    if (!index || *index < 0 || *index > kLastMissionIndex) return std::nullopt;
    return *index + kFirstMission;
}

// A mission a hint's line would name, and the user's words that name it.
struct NamedMission {
    int number;  // 1..80
    std::string said;
};

// Why a hint writes no line: the words name two missions, and the command
// plays or opens one. "" when they name at most one.
std::string twoMissions(const std::vector<NamedMission>& missions) {
    for (const NamedMission& m : missions)
        if (m.number != missions.front().number)
            return "\"" + missions.front().said + "\" and \"" + m.said + "\" name two missions: name one";
    return {};
}

// --main-loop's words sorted for a hint's line: the presets, the mission
// number (also as --mission, noted in `missions` and placed by the caller)
// and the original's switches go before it; the other options of --screen
// have no place in the flow and are left out.
PlacedWords placeMainLoopWords(const std::vector<std::string>& args, std::vector<NamedMission>& missions) {
    PlacedWords placed;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& w = args[k];
        const bool valued = devOptionTakesValue(w) && k + 1 < args.size();
        if (w == "--original" || w == "--enhanced" || isSwitchWord(w)) {
            placed.before.push_back(w);
        } else if (listsWord(mainLoopOptionWords(), w)) {
            placed.after.push_back(w);
            if (valued) placed.after.push_back(args[++k]);
        } else if (isScreenOnlyOption(w)) {
            if (w == "--mission" && valued)
                if (const auto number = missionNumberOf(args[k + 1]))
                    missions.push_back({*number, w + " " + args[k + 1]});
            if (valued) ++k;
        } else if (const MissionWord m = readMissionWord(w); namesAMission(m)) {
            if (!m.switches.empty()) placed.before.push_back(m.switches);
            missions.push_back({m.number, w});
        } else {
            placed.after.push_back(w);
        }
    }
    return placed;
}

// Where the word args[i], which the command does not take, belongs: the
// preset switches, and for --main-loop the original game's switches and its
// mission number, are read before the command. A command line a hint writes
// is the user's whole line with every such word moved there, and plays
// what it says: the mission as a plain number.
std::string strayHint(std::string_view command, const std::vector<std::string>& args, size_t i) {
    if (HintLineCheck::active()) return {};
    const std::string& word = args[i];
    const HintedLine line = hintLine(wordsBeforeCommand(), command, args);
    if (word == "--original" || word == "--enhanced") return withLine(word + " goes before the command", line);
    const std::string value = i + 1 < args.size() ? args[i + 1] : std::string();
    if (command != kMainLoopName || word.empty()) return {};
    if (std::string start = mainLoopOptionHint(word, value, line); !start.empty()) return start;
    if (word.rfind("--", 0) == 0) return {};
    const MissionWord m = readMissionWord(word);
    if (namesAMission(m)) return withLine("a mission number goes before the command", line);
    if (m.kind == MissionWord::Kind::Number) return "missions are 1..80";
    if (m.kind == MissionWord::Kind::NotANumber && m.numberFirst)
        return "a mission number (1..80) goes before the command, as a number";
    if (isSwitchWord(word)) return withLine("the original game's switches go before the command", line);
    return {};
}

}  // namespace

std::vector<std::string> screenOptionWords() {
    std::vector<std::string> words;
    for (const NumberOption& n : kNumberOptions) words.emplace_back(n.option.name);
    for (const std::string& w : optionWords({}, {kFlagOptions[0], kFlagOptions[1]})) words.push_back(w);
    words.emplace_back(kSaveDirOption.name);
    words.emplace_back(kKeysOption.name);
    return words;
}

std::vector<std::string> mainLoopOptionWords() {
    return {std::string(kSaveDirOption.name), std::string(kKeysOption.name)};
}

std::string mainLoopOptionHint(std::string_view word, std::string_view value, const HintedLine& line) {
    if (!isScreenOnlyOption(word)) return {};
    const std::string flow = "the flow starts at the title; ";
    if (const auto number = missionNumberOf(value); word == "--mission" && number)
        return withLine(flow + "mission " + std::to_string(*number) + " (--mission " +
                            std::to_string(*number - kFirstMission) +
                            ") plays alone with its number before the command",
                        line);
    std::string without(word);
    if (devOptionTakesValue(word) && !value.empty()) without.append(" ").append(value);
    return withLine(flow + "a mission number (1..80) before the command plays that mission alone; without " + without,
                    line);
}

size_t commandWordsAt(const std::vector<std::string>& before, size_t i, std::string_view command,
                      const std::vector<std::string>& args) {
    const std::string& head = before[i];
    if (head.empty() || head[0] == '-' || head[0] == '/') return 0;
    if (head.find_first_not_of("dDtThH?") == std::string::npos) return 0;
    if (readMissionWord(head).kind == MissionWord::Kind::Number) return 0;
    size_t end = i + 1;
    while (end < before.size() && before[end].rfind("--", 0) != 0) ++end;
    // The most the reader takes: a value is read with the word it belongs to.
    for (; end > i; --end) {
        std::vector<std::string> words = args;
        words.insert(words.end(), before.begin() + long(i), before.begin() + long(end));
        if (devCommandTakesWords(command, words)) return end - i;
    }
    return 0;
}

namespace {

// A hint's words before they are placed: the game's, the command's (its
// own, then its options written before it), and the missions named by the
// words the line moves and by those it keeps as they stand.
struct LineWords {
    std::vector<std::string> game, command;
    std::vector<NamedMission> moved, kept;
    size_t missionAt = 0;  // where among the command's words --screen's moved --mission goes
};

LineWords sortWords(const std::vector<std::string>& before, std::string_view command,
                    const std::vector<std::string>& args) {
    const bool flow = command == kMainLoopName, screen = command == std::string_view("--screen");
    LineWords l;
    l.command = args;
    for (size_t i = 0; i < before.size(); ++i) {
        if (const size_t taken = commandWordsAt(before, i, command, args); taken > 0) {
            l.command.insert(l.command.end(), before.begin() + long(i), before.begin() + long(i + taken));
            i += taken - 1;
            continue;
        }
        std::string w = before[i];
        // -save-dir, /save-dir: the option meant, when the command takes it.
        if (w.size() > 1 && (w[0] == '-' || w[0] == '/') && w.rfind("--", 0) != 0 &&
            devCommandTakes(command, "--" + w.substr(1)))
            w = "--" + w.substr(1);
        // A mission number before another command is read by nobody: --screen
        // takes it as --mission (counted from 0), the others not at all.
        if (const MissionWord m = readMissionWord(w); m.kind == MissionWord::Kind::Number) {
            if (flow) {
                if (namesAMission(m)) l.kept.push_back({m.number, w});
                l.game.push_back(before[i]);
                continue;
            }
            if (!m.switches.empty()) l.game.push_back(m.switches);
            if (screen && namesAMission(m)) {
                if (l.moved.empty()) l.missionAt = l.command.size();
                l.moved.push_back({m.number, w});
            }
            continue;
        }
        if (!devCommandTakes(command, w) && !(flow && isScreenOnlyOption(w))) {
            l.game.push_back(before[i]);
            continue;
        }
        // After the command's own words, its value with it.
        const bool valued = devOptionTakesValue(w) && i + 1 < before.size();
        if (screen && w == "--mission" && valued) {
            if (const auto number = missionNumberOf(before[i + 1])) {
                if (l.moved.empty()) l.missionAt = l.command.size();
                l.moved.push_back({*number, w + " " + before[++i]});
                continue;
            }
        }
        l.command.push_back(w);
        if (valued) l.command.push_back(before[++i]);
    }
    return l;
}

// --main-loop's line: the mission number stands before the command once;
// a word before the command that writes one already is the user's own.
// What the line cannot be written for, "" when it can.
std::string placeFlowWords(LineWords& l, PlacedWords& placed) {
    std::vector<NamedMission> numbers;
    placed = placeMainLoopWords(l.command, numbers);
    if (numbers.empty()) return {};
    std::vector<NamedMission> all = l.kept;
    all.insert(all.end(), numbers.begin(), numbers.end());
    if (std::string why = twoMissions(all); !why.empty()) return why;
    if (l.kept.empty()) placed.before.push_back(std::to_string(numbers.front().number));
    return {};
}

// Any other command's line, the presets before the command; for --screen
// a mission moved from before the command is written once as --mission,
// where the first such word stood, unless the screen's own words name it.
std::string placeCommandWords(LineWords& l, const std::vector<std::string>& args, PlacedWords& placed) {
    if (!l.moved.empty()) {
        for (size_t k = 0; k + 1 < args.size(); ++k)
            if (args[k] == "--mission")
                if (const auto number = missionNumberOf(args[k + 1]))
                    l.kept.push_back({*number, "--mission " + args[k + 1]});
        std::vector<NamedMission> all = l.moved;
        all.insert(all.end(), l.kept.begin(), l.kept.end());
        if (std::string why = twoMissions(all); !why.empty()) return why;
        if (l.kept.empty()) {
            // The user's own value where they wrote --mission, else the number counted from 0.
            const std::string& said = l.moved.front().said;
            const std::string option = "--mission ";
            const std::string value = said.rfind(option, 0) == 0
                                          ? said.substr(option.size())
                                          : std::to_string(l.moved.front().number - kFirstMission);
            l.command.insert(l.command.begin() + long(l.missionAt), {"--mission", value});
        }
    }
    placed = placePresets(l.command);
    return {};
}

}  // namespace

HintedLine hintLine(const std::vector<std::string>& before, std::string_view command,
                    const std::vector<std::string>& args) {
    if (HintLineCheck::active()) return {};
    LineWords l = sortWords(before, command, args);
    PlacedWords placed;
    std::string why = command == kMainLoopName ? placeFlowWords(l, placed) : placeCommandWords(l, args, placed);
    if (!why.empty()) return {{}, std::move(why)};
    // Read again as the game entry will read it, then as the command will.
    std::vector<std::string> line{"mt"};
    line.insert(line.end(), l.game.begin(), l.game.end());
    line.insert(line.end(), placed.before.begin(), placed.before.end());
    const size_t commandAt = line.size();
    line.emplace_back(command);
    line.insert(line.end(), placed.after.begin(), placed.after.end());
    {
        const HintLineCheck reading;
        why = scanGameArgs(line, commandAt).error;
    }
    if (!why.empty()) return {{}, std::move(why)};
    return placedLine(l.game, command, placed);
}

HintedLine mainLoopLine(const std::vector<std::string>& before, const std::vector<std::string>& args) {
    std::vector<std::string> taken;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& w = args[k];
        const bool valued = devOptionTakesValue(w) && k + 1 < args.size();
        if (w == "--original" || w == "--enhanced") {
            taken.push_back(w);
        } else if (listsWord(mainLoopOptionWords(), w)) {
            taken.push_back(w);
            if (valued) taken.push_back(args[++k]);
        } else if (valued) {
            ++k;  // another option's value is no word of the flow's
        }
    }
    return hintLine(before, kMainLoopName, taken);
}

Options parseOptions(const std::vector<std::string>& args, size_t first, std::string_view command) {
    Options o;
    const std::vector<std::string> own = command == kMainLoopName ? mainLoopOptionWords() : screenOptionWords();
    // The first word the command cannot take is the one it names.
    const auto refuse = [&o](std::string why) {
        if (o.missing.empty()) o.missing = std::move(why);
    };
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (std::find(own.begin(), own.end(), a) == own.end()) {
            refuse(strayWord(command, a, strayHint(command, args, i)));
            continue;
        }
        if (a == "--practice") {
            o.practice = true;
            continue;
        }
        if (a == "--sample") {
            o.sample = true;
            continue;
        }
        for (const NumberOption& n : kNumberOptions) {
            if (a != n.option.name) continue;
            const auto value = optionValue(args, i);
            const auto number = value ? mt::numberWord(*value) : std::nullopt;
            if (number)
                o.*n.field = *number;
            else
                refuse(value ? notANumber(n.option, *value) : missingValue(n.option));
        }
        if (a == kSaveDirOption.name) {
            // An empty name is no folder: "no save folder" would write the Game folder's own files.
            if (const auto value = optionValue(args, i); !value)
                refuse(missingValue(kSaveDirOption));
            else if (value->empty())
                refuse(notAValue(kSaveDirOption, *value));
            else
                o.saveDir = *value;
        }
        if (a == kKeysOption.name) {
            if (const auto value = optionValue(args, i))
                o.keys = *value;
            else
                refuse(missingValue(kKeysOption));
        }
    }
    return o;
}

std::string optionsError(const Options& o) {
    if (!o.missing.empty()) return o.missing;
    if (o.slot < 0 || o.slot > kAutosaveSlot) return "--slot " + std::to_string(o.slot) + ": slots are 0..8";
    if (o.mission > kLastMissionIndex) return "--mission " + std::to_string(o.mission) + ": missions are 0..79";
    if (o.kind < 0 || o.kind > kLastSpeechKind) return "--kind " + std::to_string(o.kind) + ": speech kinds are 0..5";
    return {};
}

bool applySaveDir(const Options& o) {
    if (!o.saveDir) {
        const std::string error = environmentSaveDirError();
        if (!error.empty()) logError("%s", error.c_str());
        return error.empty();
    }
    if (const std::string told = saveDirRefusal(*o.saveDir); !told.empty()) {
        logError("%s", told.c_str());
        return false;
    }
    setSaveDir(*o.saveDir);
    return true;
}

bool prepareState(const Options& o, bool readSlot) {
    GameState& s = g();
    bool prepared = true;
    CampaignHeader& h = campaign::header();
    if (o.practice) {
        s.mode = GameMode::Practice;
        campaign::stateResetForMode();
        const int m = o.mission < 0 ? 0 : o.mission;
        h.campaign = uint8_t(m / kMissionsPerCampaign);
        h.mission = uint8_t(m % kMissionsPerCampaign);
        s.missionIndex = uint32_t(m);
        const bool odd = (h.campaign & 1) != 0;
        h.leaderId = odd ? kOddYearPracticeLeader : kEvenYearPracticeLeader;
        campaign::rosterNew(odd ? kOddYearPracticePool : kEvenYearPracticePool);
    } else {
        s.mode = GameMode::ContinueCampaign;
        campaign::stateResetForMode();
        // A slot without a file is the usual screen opened without a
        // campaign: the load's one line says so, and the screens that only
        // show open on the prepared state.
        if (readSlot) prepared = campaign::load(o.slot);
        h.slot = uint8_t(o.slot);
        if (o.mission >= 0) {
            h.campaign = uint8_t(o.mission / kMissionsPerCampaign);
            h.mission = uint8_t(o.mission % kMissionsPerCampaign);
        }
        s.missionIndex = uint32_t(h.campaign * kMissionsPerCampaign + (h.mission == kCampaignOver ? 0 : h.mission));
    }
    if (o.sample) {
        campaign::MissionResult& r = campaign::result();
        r.objective1Done = 1;
        r.objective2Done = 1;
        r.enemyKilled = 7;
        r.squadWounded = 1;
        r.missionMinutes = 97;
        r.extractionKind = 1;
        r.searchScore = 3;
        r.searchCount = 0;
        r.prisoners = 1;
        campaign::MissionStats& st = campaign::stats();
        st.roundsFired = 412;
        st.hits = 38;
        st.shotsAtTargets = 4;
        st.woundingHits = 2;
        st.points = 1234;
    }
    // Values beyond a field's width stop at its limits.
    if (o.score != Options::kNoScore) campaign::stats().points = int16_t(std::clamp(o.score, -32768, 32767));
    if (o.won >= 0) campaign::result().objective1Done = uint8_t(std::min(o.won, 255));
    if (o.kia >= 0) campaign::result().squadKilled = int16_t(std::min(o.kia, 32767));
    return prepared;
}

}  // namespace mt::game::front
