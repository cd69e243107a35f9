// Buttons, title tabs and text panels as drawn on the page.
#include <gtest/gtest.h>

#include "../screen_rig.h"

namespace screentest {
namespace {

namespace g = mt::game;

g::Button labelled(uint8_t flags, uint8_t hotKey = 0xFF) {
    g::Button b;
    b.x = 40;
    b.y = 30;
    b.w = 60;
    b.h = 18;
    b.key = 'g';
    b.hotKey = hotKey;
    b.flags = flags;
    b.label = "Move on";
    return b;
}

class Drawing : public ScreenTest {
   protected:
    void SetUp() override {
        ScreenTest::SetUp();
        g::loadFonts();
    }
    // The page after drawing `b` alone on black, focused or not.
    uint32_t draw(const g::Button& b, bool focused) {
        mt::gfx().clear(0);
        g::ui().focus = focused ? 0 : -1;
        g::uiDrawButtons({b});
        return pageChecksum(mt::gfx().drawPage);
    }
};

// Page checksums pin every look (checked by eye once); the pixels named in
// the next tests say what each is. Pushed in: held, counting down, the down
// flag, and a disabled button that is down (no grey then).
TEST_F(Drawing, EachButtonLookHasItsPage) {
    struct Look {
        const char* name;
        g::Button b;
        bool focused;
        uint8_t held;
        int countdown;
        uint32_t page;
    } looks[] = {
        {"raised", labelled(0x01), false, 0, 0, 0x6323d062},
        {"raised with hot key", labelled(0x01, 0), false, 0, 0, 0xcdeb793a},
        {"focused, not pressed", labelled(0x01), true, 0, 0, 0x6323d062},
        {"held", labelled(0x01, 0), true, 1, 0, 0x50eb86cd},
        {"counting down", labelled(0x01), true, 0, 2, 0x0cbc3eb6},
        {"down", labelled(0x11), false, 0, 0, 0x0cbc3eb6},
        {"disabled", labelled(0x03), false, 0, 0, 0x884abf01},
        {"disabled and down", labelled(0x13), false, 0, 0, 0x0cbc3eb6},
        {"framed", labelled(0x21), false, 0, 0, 0x822312d6},
    };
    for (const Look& k : looks) {
        SCOPED_TRACE(k.name);
        g::ui().held = k.held;
        g::ui().pressCountdown = k.countdown;
        EXPECT_EQ(draw(k.b, k.focused), k.page) << std::hex << draw(k.b, k.focused);
    }
}

TEST_F(Drawing, RaisedAndPushedDifferInTheirBevel) {
    const g::Button b = labelled(0x01);
    draw(b, false);
    EXPECT_EQ(pixelAt(40, 30), 0x10);  // lit top edge
    EXPECT_EQ(pixelAt(41, 31), 0x12);
    EXPECT_EQ(pixelAt(40, 47), 0x18);  // dark outline below
    EXPECT_EQ(pixelAt(42, 45), 0x14);  // face
    g::ui().held = 1;
    draw(b, true);
    EXPECT_EQ(pixelAt(40, 30), 0x18);  // dark top edge
    EXPECT_EQ(pixelAt(41, 31), 0x18);
    EXPECT_EQ(pixelAt(40, 47), 0x10);  // lit bottom edge
    EXPECT_EQ(pixelAt(41, 46), 0x12);
    EXPECT_EQ(pixelAt(42, 44), 0x16);  // face
}

TEST_F(Drawing, DisabledFacesAreGreyedAndHiddenButtonsLeftOut) {
    draw(labelled(0x03), false);
    // The 0x5A pattern's colour 0x14 over the label leaves only part of it.
    int label = 0;
    for (int y = 30; y < 48; ++y)
        for (int x = 42; x < 98; ++x) label += pixelAt(x, y) == 0 || pixelAt(x, y) == 15;
    draw(labelled(0x01), false);
    int whole = 0;
    for (int y = 30; y < 48; ++y)
        for (int x = 42; x < 98; ++x) whole += pixelAt(x, y) == 0 || pixelAt(x, y) == 15;
    EXPECT_GT(label, 0);
    EXPECT_LT(label, whole);

    mt::gfx().clear(0);
    const uint32_t black = pageChecksum(mt::gfx().drawPage);
    EXPECT_EQ(draw(labelled(0x41), false), black);
    EXPECT_EQ(draw(labelled(0x53), true), black);
}

TEST_F(Drawing, TitleTabAndPanels) {
    mt::gfx().clear(0);
    g::uiDrawTitleTab("Roster", 120, 10);
    EXPECT_EQ(pageChecksum(mt::gfx().drawPage), 0x237ae875u) << std::hex << pageChecksum(mt::gfx().drawPage);
    EXPECT_EQ(pixelAt(72, 16), 0x16);  // the rule reaches 48 pixels out
    EXPECT_EQ(pixelAt(72, 18), 0x10);

    mt::gfx().clear(0);
    g::uiDrawTextPanel("Hello there", 60, 80, 120, 20);
    EXPECT_EQ(pageChecksum(mt::gfx().drawPage), 0x91167498u) << std::hex << pageChecksum(mt::gfx().drawPage);

    // Without text only the frame: the inside stays as it was.
    patternPages();
    const int p = mt::gfx().drawPage;
    std::vector<uint8_t> inside;
    for (int y = 80; y < 100; ++y)
        for (int x = 59; x < 181; ++x) inside.push_back(pixelAt(x, y, p));
    g::uiDrawTextPanel(nullptr, 60, 80, 120, 20);
    std::vector<uint8_t> after;
    for (int y = 80; y < 100; ++y)
        for (int x = 59; x < 181; ++x) after.push_back(pixelAt(x, y, p));
    EXPECT_EQ(after, inside);
    EXPECT_EQ(pixelAt(58, 79), 0x14);
    EXPECT_EQ(pixelAt(56, 77), 0x10);
}

}  // namespace
}  // namespace screentest
