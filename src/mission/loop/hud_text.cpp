// The HUD's text routines, the clock box and the message ring's drawing.
#include <algorithm>
#include <cstdlib>

#include "campaign/common/common.h"
#include "campaign/screens/screens.h"
#include "mission/loop/hud.h"
#include "mission/loop/map.h"
#include "mission/loop/view.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_prims.h"
#include "render/r3dhires.h"
#include "render/sprites.h"

namespace mt::game::mission::loop {

namespace {

constexpr uint16_t kHandSignalFirst = 14056;  // words: first picture of signal n at 14056 + 2n, last at 14058 + 2n
constexpr int kSignalChannel = 3;

// Centres a line of 4-pixel-wide characters: half its width is 2 per character, and the column is
// rounded down to a multiple of 4. For example, centre 160 and 5 characters give (160 - 10 + 1) &
// ~3 = 148.
void msgTextCentred(int row, const std::string& s) {
    const int centre = mt::gfx().clipCX;
    text(row, (centre - 2 * int(s.size()) + 1) & ~3, s);
}

// A "hnds" picture; a missing one draws nothing.
void drawHands(int image, int slot, int x, int y, int w, int h) {
    const auto* frame = mt::render::spriteFrame("hnds", image, slot);
    if (!frame || frame->empty()) return;
    mt::spriteScaled(mt::gfx(), x, y, w, h, frame->frame());
}

// Row r anchors the message text, which goes 60 rows above it, and the hand pictures, which go 51
// rows above it. Row q is the bottom edge of the signaller picture.
void drawSignalMessage(const Message& head, int r, int q) {
    const MissionState& m = *ms();
    // The signal number picks two words of the picture table; one whose words
    // lie past the data segment shows no pictures.
    const int pictureWordAt = kHandSignalFirst + 2 * int(head.signal);
    // The bound keeps the 4-byte read within 16-bit offsets, so the uint16_t cast cannot wrap.
    const auto words = pictureWordAt + 4 <= 0x10000 ? mt::exe().dgTable(uint16_t(pictureWordAt), 4) : std::span<const uint8_t>{};
    if (!words.empty()) {
        // Two signed little-endian words: a is the first picture and e is the last.
        const int a = int16_t(words[0] | (words[1] << 8));
        const int e = int16_t(words[2] | (words[3] << 8));
        int64_t p = 0;
        // Elapsed time since the signal began, in tenths of its duration. For example, duration
        // 20, expiry 100 and clock 90 give (90 - 100 + 20) * 10 / 20 = 5. A zero duration leaves p
        // at 0.
        if (head.duration != 0) p = (int64_t(m.clock) - head.expiry + head.duration) * 10 / head.duration;
        p = std::max<int64_t>(p, 0);
        // Capping at e - a holds the animation on its last picture once p passes the end.
        const int64_t k = std::min<int64_t>(int64_t(e) - a, p);
        int image = 0, slot = 0;
        if (k != 0) {
            // Each image holds eight slots. For example, f = 19 gives image 2, slot 3. With k = 0
            // the defaults image 0, slot 0 are drawn.
            const int64_t f = a + k - 1;
            image = int(std::llabs(f) >> 3);
            slot = int(f % 8);
        }
        if (const auto* signaller = mt::render::spriteFrame("hnds", 4, 5); signaller && !signaller->empty()) {
            const int w = signaller->width(), h = signaller->height();
            mt::spriteScaled(mt::gfx(), 34 - w / 2, q - h, w, h, signaller->frame());
        }
        // A negative picture draws nothing.
        if (image >= 0 && slot >= 0) drawHands(image, slot, 19, r - 51, 30, 30);
    }
    text(r - 60, 34 - 2 * int(head.text.size()), head.text);
}

void drawPropMessage(const Message& head, const Message& next, bool preview) {
    // Channel 1 uses bold, channel 2 uses the memo font, and any other channel uses the plain
    // proportional font.
    const FontId font = head.channel == 1 ? FontId::PropBold : head.channel == 2 ? FontId::Memo : FontId::Prop;
    fontSelect(font);
    const int fh = mt::gfx().font ? mt::gfx().font->height : 0;
    const bool over = hudOverScene();
    auto draw = [&](const Message& msg, int dy) {
        // Kind 6 is drawn at the top right, from x 220, rather than centred near the bottom.
        if (msg.kind == 6) {
            if (over) {
                mt::render::hudBackingRect(219, 17 + dy, textWidth(msg.text) + 3, fh + 1, 0);
                drawTextShadow(220, 17 + dy, msg.text, 0, 15);
            } else {
                drawText(220, 17 + dy, msg.text, 15);
            }
            return;
        }
        // The head sits two font heights above row 196. The preview is drawn at dy = fh + 1 and so
        // lands on the next line.
        const int y = 196 - 2 * fh + dy;
        const int x = mt::gfx().clipCX - textWidth(msg.text) / 2;
        if (over) textProp(x, y, msg.text);
        else drawText(x, y, msg.text, 15);
    };
    draw(head, 0);
    // A next slot on the silent channel 4, or an empty one (kind -1), gets no preview.
    if (preview && next.channel != 4 && next.kind != -1) draw(next, fh + 1);
}

}  // namespace

// The fill goes before any sign, and the width counts the sign. For example, itoaPad(-5, 4, '0')
// gives "00-5". A string already at the width or longer is returned unpadded.
std::string itoaPad(int v, int width, char fill) {
    const int64_t wide = v;  // the magnitude of INT_MIN needs 64 bits
    std::string s = std::to_string(wide < 0 ? -wide : wide);
    if (wide < 0) s.insert(s.begin(), '-');
    if (int(s.size()) < width) s.insert(s.begin(), size_t(width) - s.size(), fill);
    return s;
}

void text(int row, int column, const std::string& s) {
    column &= ~3;
    if (hudOverScene()) {
        mt::render::hudBackingRect(column - 1, row, 4 * int(s.size()) + 3, 7, 0);
        mt::Gfx& gx = mt::gfx();
        const bool background = gx.textBg;
        // The background flag is cleared while the black copy is drawn at one pixel right and
        // down, then put back before the white text goes on top.
        gx.textBg = false;
        gx.textColor = 0;
        gx.draw4x6String(font4x6(), s, column + 1, row + 1);
        gx.textBg = background;
    }
    front::text4x6(row, column, s, 15);
}

void textProp(int x, int y, const std::string& s) {
    if (hudOverScene()) {
        const int fh = mt::gfx().font ? mt::gfx().font->height : 0;
        mt::render::hudBackingRect(x - 1, y, textWidth(s) + 3, fh + 1, 0);
    }
    drawTextShadow(x, y, s, 0, 15);
}

// In the map view the box is at the top right. Otherwise it sits just below the current camera's
// viewport, and with no camera nothing is drawn.
void hudDrawClockBox() {
    mt::Gfx& gx = mt::gfx();
    if (ms()->viewMode == 1) {
        gx.fillRect(223, 3, 34, 7, 0xFF11);
        gx.textColor = 0;
        mapDrawClock(224, 3, false);
        return;
    }
    const Camera* cam = ls().current;
    if (!cam) return;
    const int base = cam->viewY + cam->viewH;
    if (hudOverScene()) {
        mt::render::hudBackingRect(146, base + 1, 34, 8, 1);
        mapDrawClock(148, base + 2, true);
    } else {
        gx.fillRect(146, base + 1, 34, 8, 0xFF00);
        gx.textColor = 15;
        mapDrawClock(148, base + 2, false);
    }
}

void msgDrawQueue() {
    MessageRing& ring = messages();
    const Message& head = ring.slots[size_t(ring.head)];
    if (head.kind == -1) return;
    const int32_t clock = ms()->clock;
    // An expired head stays in its slot but is no longer drawn.
    if (clock < head.expiry) msgDraw();
    if (ring.count <= 1 || head.kind == 3) return;
    // A hand signal queued behind a text starts and animates at once.
    for (int i = 1; i < ring.count; ++i) {
        const int slot = (ring.head + i) % MessageRing::kSlots;
        Message& sig = ring.slots[size_t(slot)];
        if (sig.kind != 3) continue;
        if (sig.expiry == -1) {
            sig.expiry = clock + sig.duration;
            return;
        }
        if (sig.expiry > clock) {
            const int saved = ring.head;
            ring.head = slot;
            msgDraw();
            ring.head = saved;
        }
        return;
    }
}

void msgDraw() {
    const MessageRing& ring = messages();
    const Message& head = ring.slots[size_t(ring.head)];
    const Message& next = ring.slots[size_t((ring.head + 1) % MessageRing::kSlots)];
    const bool preview = ring.count > 1;
    if (head.channel == 4) return;
    if (head.channel != kSignalChannel) {
        drawPropMessage(head, next, preview);
        return;
    }
    // Rows by view mode: 150/130 for view 0; 153 (signal) or 193 (text) with q 133 for views 1 and
    // 12; otherwise 132/112.
    const int v = ms()->viewMode;
    const bool signal = head.kind == 3;
    int r = 132, q = 112;
    if (v == 0) {
        r = 150;
        q = 130;
    } else if (v == 1 || v == 12) {
        r = signal ? 153 : 193;
        q = 133;
    }
    if (!signal) {
        msgTextCentred(r, head.text);
        return;
    }
    if (head.signal >= 0) drawSignalMessage(head, r, q);  // -1: no signal of its own
    else text(r - 60, 34 - 2 * int(head.text.size()), head.text);
    // A queued signal's text goes 17 rows above r around column 34. Other kinds are centred one
    // line below r.
    if (preview && next.kind != -1) {
        if (next.kind == 3) text(r - 17, 34 - 2 * int(next.text.size()), next.text);
        else msgTextCentred(r + 7, next.text);
    }
}

}  // namespace mt::game::mission::loop
