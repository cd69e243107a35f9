// The key reference card over whatever screen is running.
#include "campaign/ui/key_card.h"

#include <string>
#include <utility>

#include "campaign/common/common.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "campaign/ui/overlay_loop.h"
#include "platform/base/log.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/palette_fade.h"
#include "platform/input/controller.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/system.h"
#include "platform/ticker.h"

namespace mt::game {

namespace {

constexpr int kScanH = 0x23;
constexpr int kLeftColumn = 12;
constexpr int kRightColumn = 164;
constexpr int kDescriptionDx = 68;
constexpr int kFirstRow = 23;
constexpr int kRowStep = 7;
constexpr int kGeneralRows[3] = {172, 179, 186};
constexpr uint8_t kHeadingColour = 0;
constexpr uint8_t kKeyColour = 15;
constexpr uint8_t kTitleColour = 15;
constexpr uint8_t kTitleShadow = 0;

OverlayHooks g_overlayHooks;

void runHook(const std::function<void()>& hook) {
    // A copy: the hook may replace the hooks while it runs.
    if (const std::function<void()> f = hook) f();
}

template <size_t N>
void drawColumn(const std::array<KeyRow, N>& rows, int x) {
    for (size_t i = 0; i < N; ++i) {
        const int y = kFirstRow + kRowStep * int(i);
        const std::string key = rows[i].key;
        if (!key.empty() && key[0] == '*') {
            front::text4x6(y, x, key.substr(1), kHeadingColour);
            continue;
        }
        front::text4x6(y, x, key, kKeyColour);
        front::text4x6(y, x + kDescriptionDx, rows[i].description, kKeyColour);
    }
}

void drawCard() {
    uiDrawTextPanel("", 10, 9, 300, 182);
    fontSelect(FontId::Prop);
    drawTextShadow(14, 11, kKeyCardTitle, kTitleShadow, kTitleColour);
    drawTextShadow(306 - textWidth(kKeyCardHint), 11, kKeyCardHint, kTitleShadow, kTitleColour);
    drawColumn(kFieldKeys, kLeftColumn);
    drawColumn(kOrderKeys, kRightColumn);
    for (size_t i = 0; i < kGeneralKeys.size(); ++i)
        front::text4x6(kGeneralRows[i], kLeftColumn, kGeneralKeys[i], kHeadingColour);
    present();
}

// What the card takes from the screen below and gives back on every way
// out, a quit passing through included: the target bitmap, the fade and,
// last, the close hook.
class CardScope {
   public:
    CardScope() : target_(gfx().target) {
        engine::PaletteFade& fade = engine::paletteFade();
        fade.suspend();
        fade.upload();
        gfx().target = nullptr;
    }
    ~CardScope() {
        gfx().target = target_;
        engine::paletteFade().resume();
        runHook(g_overlayHooks.onClose);
    }
    CardScope(const CardScope&) = delete;
    CardScope& operator=(const CardScope&) = delete;

   private:
    Bitmap* target_;
};

// The key press that opened the card may still be down: it must not close it.
void waitForHRelease() {
    for (;;) {
        engine::ticker().frameLimitWait();
        sys().pump();
        engine::input().flushKeyboard();
        if (!sys().input.keyHeld(kScanH)) return;
        overlayIdle();
    }
}

void waitForAnyKey() {
    Input& in = sys().input;
    for (;;) {
        if (front::scriptedBiosKey() != 0) return;
        if (in.queued() > 0 && in.readKey() != 0) return;
        overlayIdle();
        engine::ticker().frameLimitWait();
        sys().pump();
    }
}

}  // namespace

void uiSetOverlayHooks(OverlayHooks hooks) { g_overlayHooks = std::move(hooks); }

void uiShowKeyReference() {
    runHook(g_overlayHooks.onOpen);
    engine::Controller::DialogScope scope(engine::Controller::kEnterEscDialog);
    Gfx& g = gfx();
    logInfo("key card: open (fade level %d, draw page %d, target %s)", int(engine::paletteFade().level), g.drawPage,
            g.target ? "bitmap" : "page");
    CardScope card;
    g.setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
    cursorEraseBoth();
    g.copyPage(g.displayPage, g.drawPage);
    drawCard();
    waitForHRelease();
    waitForAnyKey();
    engine::input().flushKeyboard();
    logInfo("key card: closed");
    // The draw page still holds the picture from before the card.
    g.copyPage(g.drawPage, g.displayPage);
}

}  // namespace mt::game
