// Bevelled buttons, title tabs and text panels. Colour words: the low byte a
// palette index, the high byte a 4x2 dither pattern (0xFF solid); 0x10..0x1A
// are the bevel's shades, 0x5A14 greys a disabled face.
#include <algorithm>

#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gfx.h"

namespace mt::game {

namespace {

// On a raised face Light and Lit run along the top edges and Dark and Mid form the rings; a pushed
// face moves Light and Lit to the bottom edges, which is what makes it read as sunken.
constexpr uint16_t kBevelLight = 0xFF10;
constexpr uint16_t kBevelLit = 0xFF12;
constexpr uint16_t kBevelFace = 0xFF14;
constexpr uint16_t kBevelMid = 0xFF16;
constexpr uint16_t kBevelDark = 0xFF18;
constexpr uint16_t kBevelShade = 0xFF1A;
// Laid over the whole inside after the label, so a disabled button's label is dithered over as
// well.
constexpr uint16_t kGreyedFace = 0x5A14;
constexpr uint16_t kUnderlineLight = 0xFF0F;
constexpr uint16_t kUnderlineDark = 0xFF00;
constexpr uint8_t kLabelWhite = 15;
constexpr uint8_t kLabelBlack = 0;

// The width of the label's first glyph in the current font.
int firstGlyphWidth(const std::string& label) {
    const Font* f = gfx().font;
    return f && !label.empty() ? f->glyphWidth(uint8_t(label[0])) : 0;
}

void drawButton(const Button& b, bool focused) {
    Gfx& g = gfx();
    const int x = b.x, y = b.y, w = b.w, h = b.h;
    // d centres the label: a 60-pixel button with a 40-pixel label gives d = 10 and the label
    // starts at x + 12. A label wider than the button clamps d to 0 instead of starting left of
    // the button.
    const int d = std::max(0, (w - textWidth(b.label)) >> 1);
    // The underline spans only the first glyph, so its length is that glyph's width.
    const int u = firstGlyphWidth(b.label);
    const bool hotKey = b.hotKey != Button::kNoHotKey;
    // Two overlapping rectangles make the side frame two pixels wide and the top and bottom one
    // pixel; the lit line above and the shaded line below complete the outer bevel at y - 2 and y
    // + h + 1.
    if (b.flags & Button::kFramed) {
        g.rect(x - 1, y - 1, w + 2, h + 2, kBevelMid);
        g.rect(x - 2, y - 1, w + 4, h + 2, kBevelMid);
        g.line(x - 2, y - 2, x + w + 1, y - 2, kBevelLight);
        g.line(x - 2, y + h + 1, x + w + 1, y + h + 1, kBevelShade);
    }
    const UiState& s = ui();
    // A focused button stays pushed while the key is held and for the countdown frames after
    // release, so a press stays visible until it fires.
    const bool pushed = (b.flags & Button::kDown) || (focused && (s.held || s.pressCountdown));
    if (pushed) {
        g.rect(x, y, w, h, kBevelDark);
        g.rect(x + 1, y + 1, w - 2, h - 2, kBevelDark);
        g.fillRect(x + 2, y + 2, w - 4, h - 4, kBevelMid);
        g.line(x + 1, y + h - 2, x + w - 2, y + h - 2, kBevelLit);
        g.line(x, y + h - 1, x + w - 1, y + h - 1, kBevelLight);
        // Drawn one row lower than on a raised face, with the underline rows placed separately for
        // this case.
        drawTextShadow(x + d + 2, y + 4, b.label, kLabelWhite, kLabelBlack);
        if (hotKey) {
            g.line(x + d + 3, y + 12, x + d + u + 1, y + 12, kUnderlineLight);
            g.line(x + d + 2, y + 11, x + d + u, y + 11, kUnderlineDark);
        }
        return;  // a pushed-in disabled button is not greyed
    }
    g.rect(x, y, w, h, kBevelDark);
    g.rect(x + 1, y + 1, w - 2, h - 2, kBevelMid);
    g.fillRect(x + 2, y + 2, w - 4, h - 4, kBevelFace);
    g.line(x + 1, y + 1, x + w - 2, y + 1, kBevelLit);
    g.line(x, y, x + w - 1, y, kBevelLight);
    drawTextShadow(x + d + 2, y + 3, b.label, kLabelWhite, kLabelBlack);
    if (hotKey) {
        g.line(x + d + 3, y + 13, x + d + u + 1, y + 13, kUnderlineLight);
        g.line(x + d + 2, y + 12, x + d + u, y + 12, kUnderlineDark);
    }
    if (b.flags & Button::kDisabled) g.fillRect(x + 2, y + 2, w - 4, h - 4, kGreyedFace);
}

}  // namespace

// The bold font is selected here so that textWidth in drawButton measures labels in the font they
// are drawn in. Hidden buttons still keep their index, so the focus comparison is by address
// within the same list.
void uiDrawButtons(const std::vector<Button>& list) {
    fontSelect(FontId::PropBold);
    const Button* focused = uiFocused(list);
    for (const Button& b : list)
        if (!(b.flags & Button::kHidden)) drawButton(b, &b == focused);
}

void uiDrawTitleTab(const std::string& text, int x, int y) {
    Gfx& g = gfx();
    fontSelect(FontId::PropBold);
    const int w = textWidth(text);
    // Three lines reaching 48 pixels past each side form a rule behind the tab at rows y + 6 to y
    // + 8; the tab drawn after covers the middle of it.
    g.line(x - 48, y + 6, x + w + 48, y + 6, kBevelMid);
    g.line(x - 48, y + 7, x + w + 48, y + 7, kBevelFace);
    g.line(x - 48, y + 8, x + w + 48, y + 8, kBevelLight);
    g.line(x - 47, y + 7, x + w + 46, y + 7, kBevelLit);
    g.rect(x, y, w, 16, kBevelFace);
    g.rect(x + 1, y + 1, w - 2, 14, kBevelMid);
    g.fillRect(x + 2, y + 2, w - 4, 12, kBevelFace);
    g.line(x + 1, y + 14, x + w - 2, y + 14, kBevelLit);
    g.line(x, y + 15, x + w - 1, y + 15, kBevelLight);
    // Colours are swapped from the buttons: black text with a white shadow.
    drawTextShadow(x + 2, y + 4, text, kLabelBlack, kLabelWhite);
}

void uiDrawTextPanel(const char* text, int x, int y, int w, int h) {
    Gfx& g = gfx();
    fontSelect(FontId::Prop);
    // The frame sits up to four pixels outside the given area and is drawn in both cases; the text
    // starts six pixels in from x.
    g.rect(x - 4, y - 3, w + 8, h + 6, kBevelDark);
    g.rect(x - 3, y - 2, w + 6, h + 4, kBevelMid);
    g.line(x - 3, y - 2, x + w + 2, y - 2, kBevelLit);
    g.line(x - 4, y - 3, x + w + 3, y - 3, kBevelLight);
    if (!text) {
        g.rect(x - 2, y - 1, w + 4, h + 2, kBevelFace);
        return;
    }
    g.fillRect(x - 2, y - 1, w + 4, h + 2, kBevelFace);
    drawTextShadow(x + 6, y + 4, text, kLabelBlack, kLabelWhite);
}

}  // namespace mt::game
