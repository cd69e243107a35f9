// Drawing the narration queue: subtitle lines by placement and style, the
// left-column line, and medal pictures on a panel.
#include <optional>

#include "campaign/common/common.h"
#include "campaign/common/msg_queue.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gfx.h"

namespace mt::game::front::msg {

namespace {

constexpr int kTopRightKind = 6;
constexpr int kTopRightX = 220;
constexpr int kTopRightY = 17;
// A left-column line starts at 34 minus 2 per character and is 4 pixels a character, so it is
// centred on x 34: five characters start at 24.
constexpr int kLeftColumnEdge = 34;
constexpr int kSmallStyle = 3;
constexpr int kSmallLeftY = 90;
constexpr int kSmallLeftNextY = 133;
constexpr int kSmallCentreY = 150;
constexpr int kSmallCentreNextY = 157;
constexpr int kBottomEdge = 196;
constexpr int kMedalCentreX = 160;
constexpr int kMedalCentreY = 116;
constexpr uint8_t kTextColour = 15;

void selectStyleFont(int style) {
    switch (style) {
        case 1: fontSelect(FontId::PropBold); break;
        case 2: fontSelect(FontId::Memo); break;
        default: fontSelect(FontId::Prop); break;
    }
}

// Medal n uses frame (1, n mod 8); the double modulo keeps negative n in range, so n = -3 gives
// frame 5. The picture is centred on (160, 116) over an empty text panel of its size.
void drawMedal(int n) {
    QueueState& s = state();
    if (!s.medals) return;
    const auto frame = s.medals->frame(1, ((n % 8) + 8) % 8);
    if (frame.size() < 4) return;
    const int w = frame[0] | frame[1] << 8;
    const int h = frame[2] | frame[3] << 8;
    const int x = kMedalCentreX - (w >> 1), y = kMedalCentreY - (h >> 1);
    uiDrawTextPanel("", x, y, w, h);
    drawSprite(frame, x, y);
    // The screen repaints its background when the picture goes.
    ui().redrawFrames = 2;
}

// A 4x6 line: the left column for kind 3, else centred.
void drawSmall(const QueuedMessage& m, int leftY, int centreY) {
    // The centred form starts at clipCX - 2*len + 1: with clipCX 160 and 10 characters x is 141,
    // which text4x6 rounds down to 140.
    const int len = int(m.text.size());
    if (m.kind == kLeftColumnKind)
        text4x6(leftY, kLeftColumnEdge - 2 * len, m.text, kTextColour);
    else
        text4x6(centreY, gfx().clipCX - 2 * len + 1, m.text, kTextColour);
}

// Entry `at` of the queue as the head, with the message behind it (when the
// queue holds one) as a preview.
void drawAsHead(int at) {
    QueueState& s = state();
    const QueuedMessage& m = s.q[size_t((s.head + at) % kEntries)];
    if (m.kind == -1) return;
    if (m.style == kMedalStyle) {
        drawMedal(m.kind);
        return;
    }
    // Message at+1 is queued only when count - at >= 2: with count 3 and at 1 it is message 2.
    // `next` is read either way but used only when this holds.
    const bool hasNext = s.count - at >= 2;
    const QueuedMessage& next = s.q[size_t((s.head + at + 1) % kEntries)];
    if (m.style == kSmallStyle) {
        drawSmall(m, kSmallLeftY, kSmallCentreY);
        if (hasNext && m.kind == kLeftColumnKind && next.kind != -1)
            drawSmall(next, kSmallLeftNextY, kSmallCentreNextY);
        return;
    }
    selectStyleFont(m.style);
    const Font* font = gfx().font;
    const int f = font ? font->height : 0;
    // The head sits two font heights above the bottom edge and the preview f+1 below it: for
    // height 8, rows 180 and 189.
    int y = kBottomEdge - 2 * f;
    // A top-right line ignores that row, but its preview still goes f+1 below row 17.
    if (m.kind == kTopRightKind) {
        y = kTopRightY;
        drawText(kTopRightX, y, m.text, kTextColour);
    } else {
        drawTextCentered(y, m.text, kTextColour);
    }
    if (!hasNext || next.kind == -1) return;
    // A medal message behind the head shows as its picture, not as a preview line.
    if (next.style == kMedalStyle) {
        drawMedal(next.kind);
        return;
    }
    if (next.kind == kTopRightKind)
        drawText(kTopRightX, y + f + 1, next.text, kTextColour);
    else
        drawTextCentered(y + f + 1, next.text, kTextColour);
}

}  // namespace

void draw() { drawAsHead(0); }

// The head draws only before its expiry, with its preview. When the head is not a left-column
// line, the first left-column message behind it is the only one looked at: the first frame that
// sees it starts its timer without drawing it, and later frames draw it as a head until it
// expires.
void drawQueue() {
    QueueState& s = state();
    const QueuedMessage& h = s.q[size_t(s.head)];
    if (h.kind == -1) return;
    if (now() < h.expiry) draw();
    if (s.count < 2 || h.kind == kLeftColumnKind) return;
    for (int i = 1; i < s.count; ++i) {
        QueuedMessage& m = s.q[size_t((s.head + i) % kEntries)];
        if (m.kind != kLeftColumnKind) continue;
        if (m.expiry == -1)
            m.expiry = now() + m.duration;
        else if (now() < m.expiry)
            drawAsHead(i);
        return;
    }
}

}  // namespace mt::game::front::msg
