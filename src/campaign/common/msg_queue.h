#pragma once
// The front end's narration queue: an eight-entry ring of timed subtitle
// lines that the screens between missions fill (briefing, intelligence,
// bulletin, debriefing, speeches), tick once a frame and draw once a frame,
// with `say` turning a speaker and a text into one or two lines. The
// mission's HUD has a ring of its own.
//
// Message i of the queue lies at entry (head + i) mod 8. A line of duration
// 0 is a continuation: it shows under the message before it and goes with it.
#include <array>
#include <cstdint>
#include <string>

namespace mt::game::front {
class SpriteSet;
}

namespace mt::game::front::msg {

// A message kind shown in the left column, and the style with a medal picture.
constexpr int kLeftColumnKind = 3;
constexpr int kMedalStyle = 4;

struct QueuedMessage {
    int32_t kind = -1;     // -1 free; the medal number for style 4; else 3 left column, 6 top right, other centred
    int32_t hold = 0;      // the last queued message never leaves by expiry, clear, skip or remove
    int32_t duration = 0;  // ticks; 0 a continuation
    int32_t expiry = -1;   // game time it ends; -1 until first ticked
    int32_t style = 0;     // 1 propbold, 2 memo, 3 the 4x6 font, 4 medal picture, other prop
    std::string text;      // at most 62 characters
};

constexpr int kEntries = 8;
constexpr size_t kMaxText = 62;

struct QueueState {
    std::array<QueuedMessage, kEntries> q;
    bool enabled = false;  // false until the first reset
    int count = 0;
    int head = 0;
    SpriteSet* medals = nullptr;  // frame (1, n mod 8) is medal picture n
};

// The one queue of the process (tests replace it wholesale).
QueueState& state();

// Enables the queue; count and head 0, entries as they are.
void reset();
// False (nothing queued) while disabled or full. A text longer than 62
// characters is replaced by the overflow text; kind 3 (not a medal) lasts
// 768 ticks, or 0 when `duration` is -1.
bool add(const std::string& text, int style, int duration, int kind, int hold);
// False for an index outside 0..7 and for the only message when it is held.
bool remove(int index);
// Everything but a held last message, which becomes the only one.
void clear();
int count();
// With two or more queued and the head showing: drops the head and a
// continuation behind it (Space on the screens).
void skip();
// Once a frame after the game time advanced.
void tick();
// A spoken line for 1792 ticks: the speaker's prefix and the text on one
// line and a closing continuation, or split over the line and its continuation.
void say(const std::string& speaker, const std::string& text);
// The head and a preview of the next message.
void draw();
// The head while it shows, and the first left-column line further back.
void drawQueue();
void setMedalSprites(SpriteSet* medals);

}  // namespace mt::game::front::msg
