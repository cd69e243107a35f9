// The prompt dialog: a yes/no question, a text-entry field or a notice in a
// bevelled panel drawn over the current picture on both pages.
#include <string>

#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "campaign/ui/dialogs.h"
#include "campaign/ui/overlay_loop.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gfx.h"
#include "platform/input/controller.h"
#include "platform/input/key_script.h"
#include "platform/ticker.h"

namespace mt::game {

namespace {

constexpr uint16_t kCursorGlyphText = 14951;  // the field's blinking cursor
constexpr int kKeyEnter = 0x0D;
constexpr int kKeyEsc = 0x1B;
constexpr int kKeyBackspace = 0x08;
constexpr int kLowerCase = 0x60;
constexpr int kBlinkBit = 0x40;  // of the game time
constexpr uint16_t kFieldMid = 0xFF16;
constexpr uint16_t kFieldDark = 0xFF18;
constexpr uint16_t kFieldFace = 0xFF14;
constexpr uint16_t kFieldLit = 0xFF12;
constexpr uint8_t kTypedColour = 0;
constexpr uint8_t kTypedShadow = 15;
// The answer of a field left with Esc: one character of code 1.
const std::string kEscAnswer(1, '\x01');

enum class Form { YesNo, Field, Notice };

// ASCII only: the BIOS character set, never the locale's idea of a letter.
bool isFieldCharacter(int k) {
    if (k < 1 || k > 127) return false;
    if ((k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z')) return true;
    return k == ' ' || k == '\'' || k == '-' || k == '.';
}

// The key script's "prompt" anchor stands from the end of the prompt's last
// pass that redrew to the next key that makes it redraw, and is gone while
// no prompt is open. A scripted Enter due at a wall-clock moment comes due
// in a pass that redraws whenever the drawing, or the screen before the
// prompt, ran late (a busy machine), and is dropped there, leaving the
// prompt waiting for ever; one anchored here waits for the pass that takes
// it. Gone between prompts, so a key meant for the next one waits for it.
class PromptAnchor {
   public:
    PromptAnchor() { front::clearKeyScriptAnchor(kName); }
    ~PromptAnchor() { front::clearKeyScriptAnchor(kName); }
    PromptAnchor(const PromptAnchor&) = delete;
    PromptAnchor& operator=(const PromptAnchor&) = delete;

    // After a pass: whether the next one takes Enter and Esc. Set on the
    // change only: a moving anchor would put its keys off for ever.
    void takesEnter(bool on) {
        if (on == set_) return;
        set_ = on;
        if (on)
            front::rebaseKeyScript(kName);
        else
            front::clearKeyScriptAnchor(kName);
    }

   private:
    static constexpr const char* kName = "prompt";
    bool set_ = false;
};

class Prompt {
   public:
    Prompt(const std::string& text, std::string& answer, int x, int y, int maxLen, Form form)
        : text_(text), answer_(answer), x_(x), y_(y), maxLen_(maxLen), form_(form) {
        gfx().setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
        fontSelect(FontId::Prop);
        p_ = textWidth(text_);
        answer_.clear();
        cursorGlyph_ = exe().dgString(kCursorGlyphText);
        const Font* f = gfx().font;
        f_ = f ? f->height + 6 : 15;
        b_ = form_ == Form::Field ? maxLen_ * 6 + 6 : 0;
    }

    void run() {
        int redraws = 1;
        if (form_ == Form::Field) {
            cursorErase();
            redraws = 2;
        }
        Gfx& g = gfx();
        g.copyPage(g.displayPage, g.drawPage);
        PromptAnchor anchor;
        bool first = true;
        for (;;) {
            const bool redrew = redraws > 0;
            if (redrew) {
                --redraws;
                redraw(first && form_ != Form::Field);
                first = false;
            }
            const int key = pollBiosKey();
            switch (form_) {
                case Form::YesNo:
                    // KEPT: any key whose character or'ed with 0x60 is 'y'
                    // or 'n' answers ("Y", "9", "N", "."); Enter does not.
                    // (assign(1, c): GCC 12 at -O3 warns falsely on a literal assigned here.)
                    if (key == kKeyEsc || (key | kLowerCase) == 'n') {
                        answer_.assign(1, 'n');
                        return;
                    }
                    if ((key | kLowerCase) == 'y') {
                        answer_.assign(1, 'y');
                        return;
                    }
                    break;
                case Form::Notice:
                    // KEPT: Enter and Esc read in a pass that redrew are
                    // taken as text keys, which a notice ignores.
                    if (!redrew && key == kKeyEnter) return;
                    if (!redrew && key == kKeyEsc) {
                        answer_.assign(1, 'n');
                        return;
                    }
                    if (key == kKeyBackspace) answer_.clear();
                    break;
                case Form::Field:
                    if (!redrew && ((key == kKeyEnter && !(answer_.empty() && requireText_)) || key == kKeyEsc)) {
                        eraseCursor();
                        present();
                        if (key == kKeyEsc) answer_ = kEscAnswer;
                        return;
                    }
                    if (key == kKeyBackspace) {
                        if (!answer_.empty()) answer_.pop_back();
                        redraws = 2;
                    } else if (isFieldCharacter(key)) {
                        // A full field still redraws.
                        if (int(answer_.size()) < maxLen_ - 2) answer_ += char(key);
                        redraws = 2;
                    } else if (!redrew) {
                        blink();
                    }
                    break;
            }
            anchor.takesEnter(redraws == 0);
            if (key == 0) overlayIdle();
        }
    }

    void setRequireText(bool on) { requireText_ = on; }

   private:
    void redraw(bool erasePointer) {
        engine::ticker().frameLimitWait();
        if (erasePointer) cursorErase();
        uiDrawTextPanel(text_.c_str(), x_, y_, p_ + 8 + b_, f_ + 2);
        if (form_ == Form::Field) {
            Gfx& g = gfx();
            const int x = x_, y = y_, p = p_, b = b_, f = f_;
            g.rect(x + p + 8, y + 1, b, f, kFieldMid);
            g.rect(x + p + 9, y + 2, b - 2, f - 2, kFieldDark);
            g.line(x + p + 9, y + f - 1, x + p + b + 6, y + f - 1, kFieldFace);
            g.line(x + p + 8, y + f, x + p + b + 7, y + f, kFieldLit);
            g.fillRect(x + p + 10, y + 3, b - 4, f - 4, kFieldMid);
            drawTextShadow(x + p + 14, y + 4, answer_, kTypedShadow, kTypedColour);
        }
        present();
    }

    int cursorX() {
        fontSelect(FontId::Prop);
        return x_ + p_ + 8 + textWidth(answer_) + 6;
    }

    void eraseCursor() { gfx().fillRect(cursorX(), y_ + 3, 8, f_ - 4, kFieldMid); }

    void blink() {
        if (engine::ticker().now & kBlinkBit)
            drawTextShadow(cursorX(), y_ + 4, cursorGlyph_, kTypedShadow, kTypedColour);
        else
            eraseCursor();
        present();
    }

    const std::string& text_;
    std::string& answer_;
    int x_, y_, maxLen_;
    Form form_;
    bool requireText_ = false;
    int p_ = 0;  // the text's width
    int f_ = 0;  // the line height
    int b_ = 0;  // the field's width
    std::string cursorGlyph_;
};

}  // namespace

void uiDialogPrompt(const std::string& text, std::string& answer, int x, int y, int maxLen, bool yesNo,
                    bool requireText) {
    const Form form = yesNo ? Form::YesNo : maxLen > 0 ? Form::Field : Form::Notice;
    engine::Controller::DialogScope scope(yesNo ? engine::Controller::kYesNoDialog
                                                : engine::Controller::kEnterEscDialog);
    // The question may be the caller's answer string itself.
    const std::string question = text;
    Prompt prompt(question, answer, x, y, maxLen, form);
    prompt.setRequireText(requireText);
    prompt.run();
}

}  // namespace mt::game
