// The ring's slots and time compression.
#include "mission/world/msg.h"

#include <utility>

#include "mission/world/exedata.h"
#include "mission/world/state.h"

namespace mt::game::mission {

namespace {

// Data-segment texts.
constexpr uint16_t kTextCompressionOn = 605;
constexpr uint16_t kTextTooLong = 14761;

constexpr size_t kLongestLine = 62;
constexpr int kHandSignalTicks = 768;
constexpr int kChannelNoSignal = 4;  // a kind-3 line on this channel is no hand signal
constexpr int kCompressionOn = 3;
constexpr int kCompressionNoticeTicks = 30720;  // two game minutes

struct MsgState {
    MessageRing ring;
    std::function<void(const Message&)> observer;
    std::function<void()> onCompressionOff;
};

MsgState& st() {
    static MsgState state;
    return state;
}

bool isEmpty(const Message& m) { return m.kind == int16_t(MsgKind::Empty); }

// The head leaves, and a follower of duration 0 right behind it with it.
void headLeaves() {
    MessageRing& r = st().ring;
    msgQueueRemove(r.head);
    const Message& next = r.slots[size_t(r.head)];
    if (!isEmpty(next) && next.duration == 0) msgQueueRemove(r.head);
}

}  // namespace

MessageRing& messages() { return st().ring; }

void setMessageObserver(std::function<void(const Message&)> observer) { st().observer = std::move(observer); }

void setTimeCompressionHooks(std::function<void()> onOff) { st().onCompressionOff = std::move(onOff); }

bool msgQueueAdd(const std::string& text, int channel, int duration, int kind, int hold) {
    MessageRing& r = st().ring;
    if (!r.enabled || r.count >= MessageRing::kSlots) return false;
    Message& m = r.slots[size_t((r.head + r.count) % MessageRing::kSlots)];
    ++r.count;
    if (kind == int(MsgKind::HandSignal) && channel != kChannelNoSignal) {
        m.signal = int16_t(duration);
        duration = duration == -1 ? 0 : kHandSignalTicks;
    }
    m.kind = int16_t(kind);
    m.hold = int16_t(hold);
    m.duration = int16_t(duration);
    m.channel = int16_t(channel);
    m.expiry = -1;
    m.text = text.size() > kLongestLine ? dsText(kTextTooLong) : text;
    // Called through a copy: an observer may replace itself.
    if (auto observer = st().observer) observer(m);
    return true;
}

bool msgQueueRemove(int index) {
    MessageRing& r = st().ring;
    // The original refused only indices above 7; a negative one read before the ring.
    if (index < 0 || index >= MessageRing::kSlots) return false;
    Message& m = r.slots[size_t(index)];
    if (r.count == 1 && m.hold != 0) return false;
    if (r.count > 0) --r.count;
    m.kind = int16_t(MsgKind::Empty);
    m.text.clear();
    if (index == r.head) r.head = r.count == 0 ? 0 : (index + 1) % MessageRing::kSlots;
    return true;
}

void msgQueueClear() {
    MessageRing& r = st().ring;
    while (r.count > 0 && msgQueueRemove(r.head)) {
    }
}

int msgQueueCount() { return st().ring.count; }

void msgQueueSkip() {
    const MessageRing& r = st().ring;
    if (r.count < 2 || r.slots[size_t(r.head)].expiry == -1) return;
    headLeaves();
}

void msgQueueTick() {
    MessageRing& r = st().ring;
    Message& head = r.slots[size_t(r.head)];
    if (isEmpty(head)) return;
    const int32_t clock = ms()->clock;
    if (head.expiry == -1) head.expiry = int32_t(uint32_t(clock) + uint32_t(int32_t(head.duration)));
    if (head.expiry < clock) headLeaves();
}

void msgQueueReset() {
    MessageRing& r = st().ring;
    r.enabled = true;
    r.head = 0;
    r.count = 0;
}

void tcOff() {
    MissionState& s = *ms();
    if (s.timeCompression == 0) return;
    s.timeCompression = 0;
    msgQueueClear();
    if (auto hook = st().onCompressionOff) hook();
}

void tcOn() {
    MissionState& s = *ms();
    if (s.timeCompression != 0) return;
    s.timeCompression = kCompressionOn;
    msgQueueClear();
    msgQueueAdd(dsText(kTextCompressionOn), kMsgText, kCompressionNoticeTicks, int(MsgKind::Text), 0);
}

bool msgShow(const std::string& text, int ticks) {
    tcOff();
    return msgQueueAdd(text, kMsgText, ticks, int(MsgKind::Text), 0);
}

bool msgShowDs(uint16_t offset, int ticks) { return msgShow(dsText(offset), ticks); }

}  // namespace mt::game::mission
