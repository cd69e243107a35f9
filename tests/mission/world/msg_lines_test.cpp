// The lines built on the ring: hand signals, speech, radio calls and names.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <vector>

#include "fixtures/ds_texts.h"
#include "mission_rig.h"

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;
using test::MissionRig;

namespace {

// kind, text, duration, channel of each queued slot from the head on.
using Line = std::tuple<int, std::string, int, int>;
std::vector<Line> lines() {
    const m::MessageRing& r = m::messages();
    std::vector<Line> out;
    for (int k = 0; k < r.count; ++k) {
        const m::Message& s = r.slots[size_t((r.head + k) % 8)];
        out.emplace_back(s.kind, s.text, s.duration, s.channel);
    }
    return out;
}

std::string signalText(int k) { return fx::dsTextOf(uint16_t(fx::kHandSignalTable + 2 * k)); }

TEST(HandSignals, NameThenTextLeavingTogetherAfter768Ticks) {
    MissionRig rig;
    Team* squad = rig.addTeam(0, TeamType::Squad, 2);
    MissionRig::name(rig.s(), squad->members[1], "Smith");
    rig.s().timeCompression = 1;
    int hooked = 0;
    m::setTimeCompressionHooks([&] { ++hooked; });

    m::msgHandSignal(squad->members[1], 3);
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(lines(), (std::vector<Line>{{3, "Smith", 768, 3}, {3, signalText(3), 0, 3}}));
    EXPECT_EQ(m::messages().slots[0].signal, 3);
    EXPECT_EQ(m::messages().slots[1].signal, -1);
    rig.s().clock = 100;
    m::msgQueueTick();
    rig.s().clock = 868;
    m::msgQueueTick();
    EXPECT_EQ(m::msgQueueCount(), 2);
    rig.s().clock = 869;
    m::msgQueueTick();
    EXPECT_EQ(m::msgQueueCount(), 0);

    m::msgHandSignal(squad->members[0], 0);  // the player's own unit
    EXPECT_EQ(std::get<1>(lines().at(0)), fx::kMsgPlayerName);
    m::msgQueueClear();
    m::msgHandSignal(nullptr, 1);  // no one: no name
    EXPECT_EQ(lines(), (std::vector<Line>{{3, "", 768, 3}, {3, signalText(1), 0, 3}}));
}

TEST(HandSignals, WithTheOptionOffTheTextAlone) {
    MissionRig rig;
    Team* squad = rig.addTeam(0, TeamType::Squad, 2);
    rig.s().handSignals = 0;
    m::msgHandSignal(squad->members[1], 5);
    EXPECT_EQ(lines(), (std::vector<Line>{{2, signalText(5), 256, 3}}));
}

TEST(HandSignals, AnySignalNumberReadsInsideTheDataSegment) {
    MissionRig rig;
    rig.s().handSignals = 0;
    const struct {
        int signal;
        std::string text;
    } cases[] = {
        {fx::kHandSignals - 1, signalText(fx::kHandSignals - 1)},
        {fx::kHandSignals, ""},      // a word of 0 points at nothing
        {32768 + 3, signalText(3)},  // offsets wrap at 64 KiB
        {-3672, ""},                 // the word at offset 0
        {INT_MAX, ""},               // the word before the table
        {INT_MIN, signalText(0)},
    };
    for (const auto& c : cases) {
        m::msgQueueClear();
        m::msgHandSignal(nullptr, c.signal);
        EXPECT_EQ(lines(), (std::vector<Line>{{2, c.text, 256, 3}})) << c.signal;
    }
}

std::string letters(size_t n, std::initializer_list<size_t> spaces = {}) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += char('a' + i % 26);
    for (size_t at : spaces) s[at] = ' ';
    return s;
}

TEST(Speech, OneLineOrSplitAtASpace) {
    MissionRig rig;
    const std::string after = fx::kMsgAfterSpeaker;  // 2 characters
    const std::string sarge = "Sergeant";            // a prefix of 10 with them
    const std::string one = fx::kMsgOneLineEnd, cont = fx::kMsgContinuedEnd;
    const std::string follow = fx::dsTextOf(fx::kMsgAfterOneLine);
    const std::string l40 = letters(40), l100 = letters(100, {30, 35, 45, 70}), l90 = letters(90, {30, 35, 45, 70});
    const std::string l44 = letters(44, {43}), l60 = letters(60);
    const std::string name20 = std::string(20, 'N');

    const struct {
        std::string speaker, line;
        std::vector<Line> expected;
    } cases[] = {
        {sarge, l40, {{0, sarge + after + l40 + one, 1792, 1}, {0, follow, 0, 1}}},
        {sarge, l44, {{0, sarge + after + l44 + one, 1792, 1}, {0, follow, 0, 1}}},  // 54: still one line
        // min(100 / 2 - 8, 54 - 10) = 42; the first space at or after it is 45.
        {sarge, l100, {{0, sarge + after + l100.substr(0, 45), 1792, 1}, {0, l100.substr(46) + cont, 0, 1}}},
        // min(90 / 2 - 8, 54 - 22) = 32: the first space from there is 35.
        {name20, l90, {{0, name20 + after + l90.substr(0, 35), 1792, 1}, {0, l90.substr(36) + cont, 0, 1}}},
        // No space after the split point: the first line takes it all and is too long; the rest is empty.
        {sarge, l60, {{0, fx::dsTextOf(fx::kMsgTooLong), 1792, 1}, {0, cont, 0, 1}}},
        // A nameless speaker counts 0 for the split and loses no letters.
        {"", l44 + "xyzxyzxyzx", {{0, fx::kMsgNoSpeaker + l44 + "xyzxyzxyzx" + one, 1792, 1}, {0, follow, 0, 1}}},
        {"", l100, {{0, fx::kMsgNoSpeaker + l100.substr(0, 45), 1792, 1}, {0, l100.substr(46) + cont, 0, 1}}},
        {sarge, "", {}},
        {sarge, letters(150), {}},  // 10 + 150 > 159
        {"", letters(160), {}},
    };
    for (const auto& c : cases) {
        m::msgQueueClear();
        m::msgSay(c.speaker, c.line);
        EXPECT_EQ(lines(), c.expected) << "'" << c.speaker << "' " << c.line.size();
    }
    m::msgQueueClear();
    m::msgSay(sarge, letters(149));
    EXPECT_EQ(m::msgQueueCount(), 2) << "10 + 149 is the longest";
}

TEST(Names, TheRecordsNameFieldToItsWidth) {
    MissionRig rig;
    Team* t = rig.addTeam(0, TeamType::Squad, 3);
    MissionRig::name(rig.s(), t->members[0], "Jones");
    MissionRig::name(rig.s(), t->members[1], std::string(20, 'Z'));
    t->members[1]->record->leaderName[0] = 'X';  // the field after the full one
    EXPECT_EQ(m::unitName(t->members[0]), "Jones");
    EXPECT_EQ(m::unitName(t->members[1]), std::string(20, 'Z'));
    EXPECT_EQ(m::unitName(t->members[2]), "");
    EXPECT_EQ(m::unitName(nullptr), "");
}

}  // namespace
