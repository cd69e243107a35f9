#pragma once
// The mission's message ring: every line the player reads during a mission
// (reports, warnings, speech, radio traffic, hand signals) passes through
// eight slots; the HUD draws the head, which leaves once shown for its
// duration. Time compression lives here too, because it and messages
// exclude each other: switching it on empties the ring and shows a notice,
// and every new line switches it off first.
//
// The observer and the compression-off hook are process-wide, empty until
// set; setting one replaces (and destroys) the previous one. Texts are data,
// never formats.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "mission/world/records.h"

namespace mt::game::mission {

// Message::kind.
enum class MsgKind : int16_t { Empty = -1, Speech = 0, Text = 2, HandSignal = 3 };
// Message::channel.
constexpr int kMsgSpeech = 1;
constexpr int kMsgText = 3;

struct MessageRing {
    static constexpr int kSlots = 8;
    std::array<Message, kSlots> slots{};  // all zero until first used
    int head = 0;                         // 0..7
    int count = 0;                        // 0..8
    bool enabled = false;                 // nothing is added before msgQueueReset
};

// The one ring, for the program (the HUD reads it).
MessageRing& messages();

void setMessageObserver(std::function<void(const Message&)> observer);
void setTimeCompressionHooks(std::function<void()> onOff);

// Refused (false) while disabled or full. A hand-signal line (kind 3 on any
// channel but 4) takes the signal number in `duration`: it stays 768 ticks,
// or follows the line before it for signal -1. A text above 62 characters
// is replaced by the too-long notice.
bool msgQueueAdd(const std::string& text, int channel, int duration, int kind, int hold);
// False for an index outside 0..7, or for a lone held message.
bool msgQueueRemove(int index);
void msgQueueClear();  // a lone held message stays
int msgQueueCount();
void msgQueueSkip();
void msgQueueTick();   // once per mission frame
void msgQueueReset();  // enables the ring, head and count 0; the slots keep what they hold

void tcOn();
void tcOff();

// Time compression off, then the line (kind 2, channel 3); false when the
// ring refuses it.
bool msgShow(const std::string& text, int ticks);
bool msgShowDs(uint16_t offset, int ticks);

void msgHandSignal(const Unit* unit, int signal);
// Speech on channel 1, split over two lines when long.
void msgSay(const std::string& speaker, const std::string& line);
// True when the call went out: by radio to the squad's own and craft teams
// and to teams beyond 600 distance units, by voice to the others.
bool radioCall(const std::string& text, int team);

// The soldier record's name (at most 20 characters); empty without one.
std::string unitName(const Unit* unit);

}  // namespace mt::game::mission
