// The narration queue's entries: adding, removing, ticking and `say`.
#include "campaign/common/msg_queue.h"

#include <algorithm>

#include "campaign/common/common.h"
#include "platform/files/exeimage.h"

namespace mt::game::front::msg {

namespace {

constexpr uint16_t kOverflowText = 14761;      // replaces a text too long for an entry
constexpr uint16_t kAfterSpeakerText = 14090;  // between the speaker and the line
constexpr uint16_t kNoSpeakerText = 14094;     // the prefix without a speaker
constexpr uint16_t kContinuedEndText = 14096;  // ends a split line's second half
constexpr uint16_t kOneLineEndText = 14098;    // ends a line that fits
constexpr uint16_t kAfterOneLineText = 14100;  // the continuation under it
constexpr int kLeftColumnTicks = 768;
constexpr int kSpokenTicks = 1792;
constexpr int kSpokenStyle = 1;
constexpr size_t kOneLineMax = 54;  // prefix and text that fit one line
constexpr size_t kSpokenMax = 159;  // longer is not said at all
constexpr int kSplitLead = 8;       // the split is looked for from half the text less this

int slotOf(const QueueState& s, int i) { return (s.head + i) % kEntries; }

// Frees the head and moves on; the only message stays when it is held.
void dropHead(QueueState& s) {
    QueuedMessage& h = s.q[size_t(s.head)];
    if (s.count == 1 && h.hold) return;
    h = QueuedMessage{};
    s.count = std::max(0, s.count - 1);
    s.head = s.count == 0 ? 0 : (s.head + 1) % kEntries;
}

}  // namespace

QueueState& state() {
    static QueueState s;
    return s;
}

void reset() {
    QueueState& s = state();
    s.enabled = true;
    // KEPT: the entries are left as they are; screens clear after a reset.
    s.count = 0;
    s.head = 0;
}

bool add(const std::string& text, int style, int duration, int kind, int hold) {
    QueueState& s = state();
    if (!s.enabled || s.count >= kEntries) return false;
    QueuedMessage& m = s.q[size_t(slotOf(s, s.count))];
    m.kind = kind;
    m.hold = hold;
    m.duration = duration;
    if (kind == kLeftColumnKind && style != kMedalStyle) m.duration = duration == -1 ? 0 : kLeftColumnTicks;
    m.expiry = -1;
    m.style = style;
    m.text = text.size() > kMaxText ? exe().dgString(kOverflowText) : text;
    ++s.count;
    return true;
}

bool remove(int index) {
    QueueState& s = state();
    // Negative indices are refused too: the original checked only above 7.
    if (index < 0 || index >= kEntries) return false;
    if (s.count == 1 && s.q[size_t(s.head)].hold) return false;
    s.q[size_t(index)] = QueuedMessage{};
    s.count = std::max(0, s.count - 1);
    if (index == s.head) s.head = s.count == 0 ? 0 : (s.head + 1) % kEntries;
    return true;
}

void clear() {
    QueueState& s = state();
    int kept = -1;
    if (s.count > 0) {
        const int last = slotOf(s, s.count - 1);
        if (s.q[size_t(last)].hold) kept = last;
    }
    for (int i = 0; i < s.count; ++i) {
        const int k = slotOf(s, i);
        if (k != kept) s.q[size_t(k)] = QueuedMessage{};
    }
    s.count = kept < 0 ? 0 : 1;
    s.head = kept < 0 ? 0 : kept;
}

int count() { return state().count; }

void skip() {
    QueueState& s = state();
    if (s.count < 2 || s.q[size_t(s.head)].expiry == -1) return;
    dropHead(s);
    const QueuedMessage& next = s.q[size_t(s.head)];
    if (s.count > 0 && next.kind != -1 && next.duration == 0) dropHead(s);
}

void tick() {
    QueueState& s = state();
    QueuedMessage& h = s.q[size_t(s.head)];
    if (h.kind == -1) return;
    if (h.expiry == -1) {
        h.expiry = now() + h.duration;
        return;
    }
    if (h.expiry >= now()) return;
    dropHead(s);
    // A continuation goes with its message; one a tick.
    const QueuedMessage& next = s.q[size_t(s.head)];
    if (next.kind != -1 && next.duration == 0) dropHead(s);
}

void say(const std::string& speaker, const std::string& text) {
    const std::string prefix =
        speaker.empty() ? exe().dgString(kNoSpeakerText) : speaker + exe().dgString(kAfterSpeakerText);
    const size_t total = prefix.size() + text.size();
    if (text.empty() || total > kSpokenMax) return;
    if (total <= kOneLineMax) {
        add(prefix + text + exe().dgString(kOneLineEndText), kSpokenStyle, kSpokenTicks, 0, 0);
        add(exe().dgString(kAfterOneLineText), kSpokenStyle, 0, 0, 0);
        return;
    }
    const int from = std::max(0, std::min(int(kOneLineMax) - int(prefix.size()), int(text.size()) / 2 - kSplitLead));
    const size_t p = text.find(' ', size_t(from));
    // Without a space the whole text is the first line; a space at the last
    // character leaves an empty second line (the original read on past the
    // text's end in both cases).
    const std::string first = p == std::string::npos ? text : text.substr(0, p);
    const std::string second = p == std::string::npos ? std::string() : text.substr(p + 1);
    add(prefix + first, kSpokenStyle, kSpokenTicks, 0, 0);
    add(second + exe().dgString(kContinuedEndText), kSpokenStyle, 0, 0, 0);
}

void setMedalSprites(SpriteSet* medals) { state().medals = medals; }

}  // namespace mt::game::front::msg
