// The key reference card over a screen: opened through the input layer's
// hook as the game entry installs it, drawn, closed, and put back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../front_rig.h"
#include "platform/base/error.h"
#include "platform/gfx/palette_fade.h"
#include "platform/gfx/video_memory.h"

namespace fronttest {
namespace {

using screentest::pixelAt;

using Page = std::vector<uint8_t>;

// Copies one whole 320 x 200 page into a flat vector indexed y * 320 + x, so two copies compare
// equal only if the card left every pixel of that page as it was.
Page pageOf(int page) {
    Page out;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) out.push_back(pixelAt(x, y, page));
    return out;
}

class KeyCard : public FrontTest {
   protected:
    void SetUp() override {
        FrontTest::SetUp();
        // Installs the card as the input layer's key-reference hook, so a Ctrl+H read through
        // getKey opens it rather than being handed to the caller.
        mt::engine::input().keyRefHook = g::uiShowKeyReference;
        // A screen in the middle of a fade to black, drawing into a bitmap.
        fade().setPalette(fx::screenPalette(3), 256);
        // Fade level 128 of a 256 target means a half-faded screen; the tests expect both values
        // back after the card closes.
        fade().level = 128;
        fade().target = 256;
        fade().upload();
        // Drawing goes into a 16 x 16 bitmap rather than a page, so the card must switch the
        // target away and restore this same pointer afterwards.
        mt::gfx().createBitmap(target_, 16, 16);
        mt::gfx().target = &target_;
        screentest::patternPages();
        // Copying the display page onto the draw page makes both pages start identical, which lets
        // one "before" copy be checked against each page after the card closes.
        mt::gfx().copyPage(mt::gfx().displayPage, mt::gfx().drawPage);
    }
    static mt::engine::PaletteFade& fade() { return mt::engine::paletteFade(); }

    mt::Bitmap target_;
};

TEST_F(KeyCard, ScriptedCtrlHOpensItAndALaterKeyClosesIt) {
    std::vector<std::string> events;
    bool unfaded = false;
    g::uiSetOverlayHooks({[&] { events.push_back("open"); }, [&] { events.push_back("close"); }});
    // Step 1 is the first clock step after the card opens: it logs "shown" between the open and
    // close hooks and records whether the palette is the unfaded base at level 0 while the card is
    // up.
    StepClock::onStep = [&](int step) {
        if (step != 1) return;
        events.push_back("shown");
        unfaded = mt::videoMemory().palette == fade().base && fade().level == 0;
    };
    const Page before = pageOf(mt::gfx().displayPage);
    const int drawPage = mt::gfx().drawPage;
    // Ctrl+H at 0 s opens the card and q at 0.3 s closes it; getKey returns 0 because the card
    // consumes both keys.
    f::setKeyScript("CtrlH@0,q@0.3");
    testing::internal::CaptureStdout();
    EXPECT_EQ(f::getKey(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[info] key card: open (fade level 128, draw page " +
                                                          std::to_string(drawPage) +
                                                          ", target bitmap)\n[info] key card: closed\n");
    EXPECT_EQ(events, (std::vector<std::string>{"open", "shown", "close"}));
    EXPECT_TRUE(unfaded);
    // Reaching 30 steps means the card stayed up until the q at 0.3 s rather than closing on the
    // Ctrl+H's own key.
    EXPECT_GE(StepClock::steps, 30);  // closed by the q, not by the Ctrl+H
    EXPECT_EQ(fade().level, 128);
    EXPECT_EQ(fade().target, 256);
    EXPECT_EQ(mt::gfx().target, &target_);
    EXPECT_EQ(mt::engine::controller().dialog, mt::engine::Controller::kNoDialog);
    // Both pages hold the picture that was shown before the card.
    EXPECT_TRUE(pageOf(mt::gfx().displayPage) == before);
    EXPECT_TRUE(pageOf(mt::gfx().drawPage) == before);
}

TEST_F(KeyCard, RowsStandInTheirColumns) {
    Page shown;
    StepClock::onStep = [&](int step) {
        if (step == 1) shown = pageOf(mt::gfx().displayPage);
    };
    f::setKeyScript("CtrlH@0,q@0.1");
    testing::internal::CaptureStdout();
    f::getKey();
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(shown.empty());
    // The captured display page is written back onto the draw page, so runAt measures the card
    // exactly as it was shown, whichever page is current now.
    const int page = mt::gfx().drawPage;  // the card is drawn again here to be measured
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) pixelAt(x, y, page) = shown[size_t(y * 320 + x)];

    EXPECT_EQ(runAt(14, 11, 15, page), width(2, g::kKeyCardTitle));
    const int hint = width(2, g::kKeyCardHint);
    EXPECT_EQ(runAt(306 - hint, 11, 15, page), hint);
    struct Column {
        const std::array<g::KeyRow, 21>& rows;
        int x;
    } columns[] = {{g::kFieldKeys, 12}, {g::kOrderKeys, 164}};
    for (const Column& c : columns)
        for (size_t i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE(c.rows[i].key);
            // Rows stand 7 pixels apart from y 23, so row 20 sits at y 163, and each character is
            // expected as 4 pixels of run.
            const int y = 23 + 7 * int(i);
            const std::string key = c.rows[i].key, description = c.rows[i].description;
            // A key starting with '*' is a heading: drawn in colour 0 without its star, with
            // nothing in the description column 68 pixels to the right.
            if (key[0] == '*') {
                EXPECT_EQ(runAt(c.x, y, 0, page), 4 * int(key.size() - 1));
                EXPECT_EQ(runAt(c.x + 68, y, 15, page), 0);
                continue;
            }
            EXPECT_EQ(runAt(c.x, y, 15, page), 4 * int(key.size()));
            EXPECT_EQ(runAt(c.x + 68, y, 15, page), 4 * int(description.size()));
        }
    for (size_t i = 0; i < g::kGeneralKeys.size(); ++i)
        EXPECT_EQ(runAt(12, 172 + 7 * int(i), 0, page), 4 * int(std::string(g::kGeneralKeys[i]).size()));
}

// The H of the Ctrl+H that opened the card is still down: nothing typed
// while it is held closes the card, the first key after its release does.
TEST_F(KeyCard, AHeldHDoesNotCloseIt) {
    int closedAt = -1;
    // Only the close hook is set; closedAt takes the clock step at which the card closes, so the
    // test can tell which key closed it.
    g::uiSetOverlayHooks({nullptr, [&] { closedAt = StepClock::steps; }});
    StepClock::onStep = [](int step) {
        // Step 5 repeats the held Ctrl+H and step 6 types x while H is still down; neither may
        // close the card.
        if (step == 5) fx::push(fx::keyEvent(SDL_SCANCODE_H, SDLK_h, KMOD_LCTRL));  // repeats
        if (step == 6) fx::push(fx::keyEvent(SDL_SCANCODE_X, SDLK_x, KMOD_NONE));
        if (step == 10) {
            // Step 10 releases H and then Ctrl, so the k at step 15 is the first key after the
            // release and is the one that closes the card.
            fx::push(fx::keyEvent(SDL_SCANCODE_H, SDLK_h, KMOD_LCTRL, false));
            fx::push(fx::keyEvent(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE, false));
        }
        if (step == 15) fx::push(fx::keyEvent(SDL_SCANCODE_K, SDLK_k, KMOD_NONE));
    };
    // Ctrl down and then H with the Ctrl modifier form the Ctrl+H that opens the card from inside
    // getKey.
    fx::push(fx::keyEvent(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_NONE));
    fx::push(fx::keyEvent(SDL_SCANCODE_H, SDLK_h, KMOD_LCTRL));
    testing::internal::CaptureStdout();
    EXPECT_EQ(mt::engine::input().getKey(), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(closedAt, 15);
    // An empty queue shows the card consumed every pushed event, the releases included, leaving
    // none for the game.
    EXPECT_EQ(mt::sys().input.queued(), 0);
}

TEST_F(KeyCard, AQuitPassingThroughPutsEverythingBack) {
    int closed = 0;
    g::uiSetOverlayHooks({nullptr, [&] { ++closed; }});
    // Every step throws, so the quit leaves the card on its first step; the checks below show the
    // close hook still ran once and the target, fade and dialog mapping were put back.
    StepClock::onStep = [](int) { throw mt::QuitRequested{}; };
    testing::internal::CaptureStdout();
    EXPECT_THROW(g::uiShowKeyReference(), mt::QuitRequested);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(mt::gfx().target, &target_);
    EXPECT_EQ(fade().level, 128);
    EXPECT_EQ(fade().target, 256);
    EXPECT_EQ(mt::engine::controller().dialog, mt::engine::Controller::kNoDialog);
}

}  // namespace
}  // namespace fronttest
