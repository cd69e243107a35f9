// The lines built on the ring: hand signals, speech and radio calls.
#include <algorithm>
#include <cstring>

#include "mission/world/entity.h"
#include "mission/world/exedata.h"
#include "mission/world/geo.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "mission/world/state.h"
#include "platform/files/exeimage.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

// Data-segment texts and tables.
constexpr uint16_t kHandSignalTable = 7344;  // words: offsets of the hand-signal texts
constexpr uint16_t kTextPlayerName = 14759;  // the player's own unit in hand signals
constexpr uint16_t kTextRadioOut = 13352;
constexpr uint16_t kTextRadioPrefix = 13367;
constexpr uint16_t kTextVoicePrefix = 13375;
constexpr uint16_t kTextAfterSpeaker = 14090;
constexpr uint16_t kTextNoSpeaker = 14094;
constexpr uint16_t kTextContinuedEnd = 14096;
constexpr uint16_t kTextOneLineEnd = 14098;
constexpr uint16_t kTextAfterOneLine = 14100;

constexpr int kSignalOffTicks = 256;
constexpr int kSpeechTicks = 1792;
constexpr size_t kOneSpeechLine = 54;
constexpr size_t kLongestSpeech = 159;
constexpr int kVoiceRange = 600;  // distance units
constexpr int kCallTicks = 512;
constexpr int kRadioSound = 29;  // played twice: 512 and 1280 ticks
constexpr int kRadioSoundLong = 1280;
constexpr int kCraftMissPercent = 5;
constexpr int kCraftDeafTicks = 7680;


Vec3 bodyPos(const Unit& u) { return {u.body->x, u.body->y, u.body->z}; }

// The text the table's word for `signal` points at. Offsets are 16-bit as
// in the original, so every signal number reads a word inside the data
// segment; a word of 0 points at nothing and gives an empty line.
std::string handSignalText(int signal) {
    const uint16_t at = uint16_t(kHandSignalTable + 2u * uint32_t(signal));
    const auto word = exe().dgTable(at, 2);
    if (word.size() != 2) return {};
    const uint16_t text = uint16_t(word[0] | word[1] << 8);
    return text == 0 ? std::string() : dsText(text);
}

void addText(const std::string& text, int ticks) { msgQueueAdd(text, kMsgText, ticks, int(MsgKind::Text), 0); }

void addSpeech(const std::string& text, int ticks) { msgQueueAdd(text, kMsgSpeech, ticks, int(MsgKind::Speech), 0); }

}  // namespace

std::string unitName(const Unit* unit) {
    if (!unit || !unit->record) return {};
    // A name filling all 20 bytes has no NUL.
    const auto& field = unit->record->lastName;
    return std::string(field.data(), strnlen(field.data(), field.size()));
}

void msgHandSignal(const Unit* unit, int signal) {
    tcOff();
    const std::string text = handSignalText(signal);
    if (!ms()->handSignals) {
        addText(text, kSignalOffTicks);
        return;
    }
    const std::string name = unit && unit == player() ? dsText(kTextPlayerName) : unitName(unit);
    const int kind = int(MsgKind::HandSignal);
    msgQueueAdd(name, kMsgText, signal, kind, 0);  // stays as long as a hand signal does
    msgQueueAdd(text, kMsgText, -1, kind, 0);      // and its text leaves with it
}

void msgSay(const std::string& speaker, const std::string& line) {
    const std::string s = speaker.empty() ? dsText(kTextNoSpeaker) : speaker + dsText(kTextAfterSpeaker);
    const size_t n = speaker.empty() ? 0 : s.size();
    const size_t len = line.size();
    if (len == 0 || n + len > kLongestSpeech) return;
    if (n + len <= kOneSpeechLine) {
        addSpeech(s + line + dsText(kTextOneLineEnd), kSpeechTicks);
        addSpeech(dsText(kTextAfterOneLine), 0);
        return;
    }
    // Split at the first space at or after the middle less 8, or where the
    // first line would run past its room.
    const int first = std::min(int(len / 2) - 8, int(kOneSpeechLine) - int(n));
    size_t i = size_t(std::max(first, 0));
    while (i < len && line[i] != ' ' && line[i] != '\0') ++i;
    // The nameless speaker's text counts 0 for the split but is shown whole:
    // the first line is the prefix and the line's first i characters, so no
    // letter of the line is lost to it.
    addSpeech(s + line.substr(0, i), kSpeechTicks);
    const std::string rest = i < len ? line.substr(i + 1) : std::string();
    addSpeech(rest + dsText(kTextContinuedEnd), 0);
}

bool radioCall(const std::string& text, int team) {
    MissionState& s = *ms();
    if (team < 0 || team >= kTeamSlots || !s.teams[0] || !s.teams[size_t(team)]) return false;
    Unit* leader = s.teams[size_t(team)]->members[0];
    const Unit* me = player();
    if (!leader || !me) return false;

    // A unit without a body is nowhere near: it can only be called by radio.
    const bool near = leader->body && me->body && geoDistance(bodyPos(*leader), bodyPos(*me)) <= kVoiceRange;
    std::string prefix = dsText(kTextVoicePrefix);
    if (team < s.firstMtmTeam || !near) {
        if (s.radioOut) {
            msgShowDs(kTextRadioOut, kCallTicks);
            return false;
        }
        const TeamType kind = s.teams[size_t(team)]->kind;
        if (kind == TeamType::Boat || kind == TeamType::Helo) {
            // A craft's posture-changed-until time is the time until which it is out of reach.
            Mover* m = leader->mover;
            if (m && s.clock <= m->postureUntil) return false;
            if (engine::rng().range(100) < kCraftMissPercent) {
                if (m) m->postureUntil = int32_t(uint32_t(s.clock) + kCraftDeafTicks);
                return false;
            }
        }
        prefix = dsText(kTextRadioPrefix);
        const Vec3* at = nullptr;
        Vec3 pos;
        if (me->body) pos = bodyPos(*me), at = &pos;
        sfxPlay(kRadioSound, kCallTicks, at, kSfxParameter, me);
        sfxPlay(kRadioSound, kRadioSoundLong, at, kSfxParameter, me);
    }
    msgQueueClear();
    tcOff();
    addText(prefix + text, kCallTicks);
    return true;
}

}  // namespace mt::game::mission
