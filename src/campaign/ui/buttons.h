#pragma once
// The widget layer every front-end screen, the map screen and the start
// menu's pages share: bevelled buttons loaded from the executable's button
// tables, one widget state with the software pointer's position and the
// focused button, the hit test, the press protocol's steps, and the drawing
// of buttons, title tabs and text panels.
//
// A screen's key handler runs once a frame with that frame's key (0: none)
// and the pointer motion: uiPointerUpdate on motion, uiButtonRelease(key),
// the countdown stepped (at 1 -> 0 the focused button's key is handled as if
// typed), then the arrow keys, and on Enter uiButtonPress(focused key).
#include <cstdint>
#include <string>
#include <vector>

namespace mt::game {

struct Button {
    static constexpr uint8_t kActive = 0x01;    // takes the pointer
    static constexpr uint8_t kDisabled = 0x02;  // drawn greyed, never hit
    static constexpr uint8_t kDown = 0x10;      // always drawn pushed in
    static constexpr uint8_t kFramed = 0x20;    // outer frame
    static constexpr uint8_t kHidden = 0x40;    // not drawn
    static constexpr uint8_t kNoHotKey = 0xFF;

    int16_t x = 0, y = 0, w = 0, h = 0;
    uint16_t key = 0;  // a character, or a BIOS key code with a 0 low byte
    uint8_t hotKey = kNoHotKey;  // anything but 0xFF underlines the label's first letter
    uint8_t flags = 0;  // bits this port does not know are carried unchanged
    std::string label;
};

// One for the process, shared by every screen. A focus that is not an index
// of the list a call is given counts as none.
struct UiState {
    int32_t focus = -1;
    uint8_t held = 0;  // a press on the focused button is held
    int32_t pressCountdown = 0;  // frames until the released button fires
    int32_t redrawFrames = 0;  // coming frames that repaint the background
    int32_t x = 160;  // pointer, kept in 4..308
    int32_t y = 100;  // and 5..186
};

UiState& ui();

// The table at segment:offset of the executable, 16 bytes a record up to a
// record with key 0; labels from the data-segment word table at `labelTable`
// (0: no labels). Stops the program when the table does not end inside its
// segment and the image.
std::vector<Button> loadButtonList(uint16_t segment, uint16_t labelTable, uint16_t offset);

// The index of the button under the pointer, -1 none; the focus unchanged
// while a press counts down. Sets the sight pointer exactly while one is hit.
int uiButtonHitTest(const std::vector<Button>& list);
void uiCursorMove(int dx, int dy);
// Moves the pointer and refocuses; true when a held press slid off its button.
bool uiPointerUpdate(int dx, int dy, const std::vector<Button>& list);
// Starts a press on the focused button; false for Enter's own key and with no focus.
bool uiButtonPress(int key);
// Called with every key the handler sees, 0 included.
void uiButtonRelease(int key);
void uiCursorToButton(const Button& b);
// Up, Down, Left, Right move the pointer and refocus; false for other keys.
bool uiMenuArrowKeys(int key, const std::vector<Button>& list);

// The focused button of `list`, or null.
const Button* uiFocused(const std::vector<Button>& list);

void uiDrawButtons(const std::vector<Button>& list);
void uiDrawTitleTab(const std::string& text, int x, int y);
// With text null only the frame is drawn and the inside left as it is.
void uiDrawTextPanel(const char* text, int x, int y, int w, int h);

}  // namespace mt::game
