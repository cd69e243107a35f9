// Prompts and confirmations driven by key scripts.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "../front_rig.h"
#include "campaign/save_slots.h"
#include "campaign/ui/dialogs.h"
#include "fixtures/save_files.h"
#include "platform/gfx/video_memory.h"

namespace fronttest {
namespace {

class Prompt : public FrontTest {
   protected:
    void SetUp() override {
        FrontTest::SetUp();
        savedHook_ = mt::videoMemory().presentHook;
        // Every redraw presents: the controller's mapping is the prompt's then.
        mt::videoMemory().presentHook = [this](bool) {
            dialogs_.push_back(mt::engine::controller().dialog);
            StepClock::now += stall_;
        };
    }
    void TearDown() override {
        mt::videoMemory().presentHook = savedHook_;
        FrontTest::TearDown();
    }

    std::vector<int> dialogs_;
    // How long each present takes: a machine too busy to draw on time.
    std::chrono::steady_clock::duration stall_{};

   private:
    std::function<void(bool)> savedHook_;
};

// Keys `keys` one after the other every 50 ms from 0.1 s.
std::string spaced(const std::vector<std::string>& keys) {
    std::string spec;
    for (size_t k = 0; k < keys.size(); ++k)
        spec += (k ? "," : "") + keys[k] + "@" + std::to_string(0.1 + 0.05 * double(k));
    return spec;
}

// A prompt of each form, answered by a key script.
struct PromptCase {
    const char* name;
    int maxLen;
    bool yesNo, requireText;
    std::string script;
    std::string answer;
};

// Runs the prompt of case `c` from the clock's start; what it answered.
std::string answerOf(const PromptCase& c) {
    SCOPED_TRACE(c.name);
    StepClock::at(0);
    StepClock::steps = 0;
    f::setKeyScript(c.script);
    std::string answer = "stale";
    g::uiDialogPrompt("Name?", answer, 40, 60, c.maxLen, c.yesNo, c.requireText);
    return answer;
}

TEST_F(Prompt, KeyScriptsAnswerEachForm) {
    const PromptCase cases[] = {
        {"Y", 0, true, false, "Y@0", "y"},
        {"9 or'ed with 0x60 is y", 0, true, false, "9@0", "y"},
        {"N", 0, true, false, "N@0", "n"},
        {". or'ed with 0x60 is n", 0, true, false, ".@0", "n"},
        {"Enter is no answer", 0, true, false, "Enter@0,Space@0.05,y@0.1", "y"},
        {"Esc", 0, true, false, "Esc@0", "n"},
        {"field", 25, false, true, "a@0.1,B@0.2,Enter@0.3", "aB"},
        {"Esc in a field", 25, false, false, "x@0.1,Esc@0.3", "\x01"},
        {"empty required field", 25, false, true, "Enter@0.1,z@0.2,Enter@0.3", "z"},
        {"empty free field", 25, false, false, "Enter@0.1", ""},
        {"Backspace", 25, false, false, "a@0.1,b@0.2,Backspace@0.3,Enter@0.4", "a"},
        {"ASCII letters, digits, space and ' - . only", 25, false, false,
         spaced({"A", "'", "-", ".", "Space", "Comma", "\xE9", "Tab", "9", "Enter"}), "A'-. 9"},
        {"14 takes 12", 14, false, false,
         spaced({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "Enter"}), "abcdefghijkl"},
        {"25 takes 23", 25, false, false,
         spaced({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",    "n",
                 "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "Enter"}),
         "abcdefghijklmnopqrstuvw"},
        // An Esc read in a pass that redraws is a text key.
        {"Esc behind a typed key", 25, false, false, "a@0.1,Esc@0.1,Enter@0.3", "a"},
        {"notice Enter", 0, false, false, "Enter@0.1", ""},
        {"notice Esc", 0, false, false, "Esc@0.1", "n"},
        {"notice Esc while drawing", 0, false, false, "Esc@0,Enter@0.1", ""},
        {"notice Backspace", 0, false, false, "Backspace@0.1,Enter@0.2", ""},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_.clear();
        EXPECT_EQ(answerOf(c), c.answer);
        ASSERT_FALSE(dialogs_.empty());
        for (int d : dialogs_)
            EXPECT_EQ(d, c.yesNo ? mt::engine::Controller::kYesNoDialog : mt::engine::Controller::kEnterEscDialog);
        EXPECT_EQ(mt::engine::controller().dialog, mt::engine::Controller::kNoDialog);
    }
}

// A character that no longer fits still redraws the field on both pages;
// a key that is no character does not.
TEST_F(Prompt, AFullFieldStillRedraws) {
    constexpr int kX = 40, kY = 60;
    const int p = width(2, "Name?");
    for (const char* last : {"m", "Tab"}) {
        SCOPED_TRACE(last);
        StepClock::at(0);
        StepClock::steps = 0;
        f::setKeyScript(spaced({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", last}) + ",Enter@0.9");
        // Just before the last key: a mark inside the field on both pages.
        StepClock::onStep = [&](int step) {
            if (step != 68) return;
            for (int page = 0; page < 2; ++page)
                for (int y = kY + 3; y < kY + 10; ++y)
                    for (int x = kX + p + 10; x < kX + p + 30; ++x) screentest::pixelAt(x, y, page) = 0xEE;
        };
        std::string answer;
        g::uiDialogPrompt("Name?", answer, kX, kY, 14, false, false);
        EXPECT_EQ(answer, "abcdefghijkl");
        int marked = 0;
        for (int page = 0; page < 2; ++page)
            for (int y = kY + 3; y < kY + 10; ++y)
                for (int x = kX + p + 10; x < kX + p + 30; ++x) marked += screentest::pixelAt(x, y, page) == 0xEE;
        if (std::string(last) == "m")
            EXPECT_EQ(marked, 0);
        else
            EXPECT_GT(marked, 0);
    }
}

// The field's box and the typed text beside the question, in the panel.
TEST_F(Prompt, TheFieldDrawsBesideTheQuestion) {
    constexpr int kX = 32, kY = 60;
    f::setKeyScript("a@0.1,b@0.2,Enter@0.5");
    std::string answer;
    g::uiDialogPrompt("Slot name", answer, kX, kY, 25, false, true);
    ASSERT_EQ(answer, "ab");
    const int p = width(2, "Slot name");
    const int shown = mt::gfx().displayPage;
    EXPECT_EQ(runAt(kX + 6, kY + 4, 15, shown), p);                   // the question
    EXPECT_EQ(runAt(kX + p + 14, kY + 4, 0, shown), width(2, "ab"));  // the typed text
    // The field: outline at x + P + 8, face from x + P + 10, B = 25 x 6 + 6 wide.
    const int b = 25 * 6 + 6, f = fx::kBlockFontHeights[2] + 6;
    EXPECT_EQ(screentest::pixelAt(kX + p + 8, kY + 1, shown), 0x16);
    EXPECT_EQ(screentest::pixelAt(kX + p + b + 7, kY + 1, shown), 0x16);
    EXPECT_EQ(screentest::pixelAt(kX + p + 10, kY + 3, shown), 0x16);
    EXPECT_EQ(runAt(kX + p + 8, kY + f, 0x12, shown), b);
}

// On a machine too busy to draw on time (each present here takes a second)
// a key due at a wall-clock moment is read in a pass that redraws, which
// drops Enter and Esc, and the prompt waits for ever. A key on the "prompt"
// anchor waits for the pass that takes it, after each letter typed too;
// the anchor is gone while no prompt is open, so a key meant for the next
// prompt waits for that one rather than falling into its first pass.
TEST_F(Prompt, KeysOnThePromptAnchorWaitForThePassThatTakesThem) {
    stall_ = std::chrono::seconds(1);
    const PromptCase cases[] = {
        {"notice Enter", 0, false, false, "Enter@prompt+0", ""},
        {"notice Esc", 0, false, false, "Esc@prompt+0", "n"},
        {"field", 25, false, true, "N@prompt+0,e@prompt+0,w@prompt+0,Enter@prompt+0", "New"},
        {"Esc in a field", 25, false, false, "x@prompt+0,Esc@prompt+0", "\x01"},
        {"question", 0, true, false, "Y@prompt+0", "y"},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(answerOf(c), c.answer);
        EXPECT_EQ(f::keyScriptPos(), f::keyScript().size());
    }

    // Before the first prompt and between two the anchor's keys wait: the
    // second Enter is the second notice's, not one its first pass drops.
    StepClock::at(0);
    StepClock::steps = 0;
    f::setKeyScript("Enter@prompt+0,Enter@prompt+0");
    for (size_t notice = 1; notice <= 2; ++notice) {
        SCOPED_TRACE(notice);
        StepClock::now += std::chrono::seconds(5);
        EXPECT_EQ(f::scriptedBiosKey(), 0);
        EXPECT_EQ(f::keyScriptPos(), notice - 1);
        std::string answer = "stale";
        g::uiDialogPrompt("Could not save", answer, 40, 60, 0, false, false);
        EXPECT_EQ(answer, "");
        EXPECT_EQ(f::keyScriptPos(), notice);
    }

    // The same keys at wall-clock moments: Enter fell into a pass that redrew.
    StepClock::at(0);
    StepClock::steps = 0;
    f::setKeyScript("Enter@0.1");
    std::string answer;
    EXPECT_THROW(g::uiDialogPrompt("Could not save", answer, 40, 60, 0, false, false), std::runtime_error);
}

class Confirm : public Prompt {
   protected:
    void SetUp() override {
        Prompt::SetUp();
        fx::putSlotFileName(exe_);
        installExe();
    }
};

// A slot the list holds no name for (taken by its file when the list could
// not be read whole) is asked about by its file.
TEST_F(Confirm, QuestionsJoinTheSlotNameAndCentreOnTheirColumn) {
    g::campaign::setSlotName(3, "Hill 881");
    g::campaign::setSlotName(5, "");
    const auto about = [](uint16_t head, const std::string& name, uint16_t tail) {
        return fx::dsTextOf(head) + name + fx::dsTextOf(tail);
    };
    const std::string load = about(fx::kLoadCampaignText, "Hill 881", fx::kLoadCampaignEnd);
    const std::string replace = about(fx::kReplaceCampaignText, "Hill 881", fx::kReplaceCampaignEnd);
    struct Case {
        const char* name;
        bool (*ask)();
        std::string text;
        int column, y;
    } cases[] = {
        {"load", [] { return g::uiConfirmLoadCampaign(3); }, load, 184, 60},
        {"replace", [] { return g::uiConfirmReplaceCampaign(3); }, replace, 184, 60},
        {"load a slot without a name", [] { return g::uiConfirmLoadCampaign(5); },
         about(fx::kLoadCampaignText, "c5.cmp", fx::kLoadCampaignEnd), 184, 60},
        {"replace a slot without a name", [] { return g::uiConfirmReplaceCampaign(5); },
         about(fx::kReplaceCampaignText, "c5.cmp", fx::kReplaceCampaignEnd), 184, 60},
        {"end mission", [] { return g::uiConfirmEndMission(); }, fx::dsTextOf(fx::kEndMissionText), 160, 64},
        {"exit", [] { return g::uiConfirmExitDos(); }, fx::dsTextOf(fx::kExitDosText), 154, 64},
    };
    for (const Case& c : cases) {
        for (const char* key : {"y", "n"}) {
            SCOPED_TRACE(std::string(c.name) + " " + key);
            mt::gfx().clear(0);
            // Measured in the caller's font (memo here); drawn in prop.
            g::fontSelect(g::FontId::Memo);
            f::setKeyScript(std::string(key) + "@0");
            EXPECT_EQ(c.ask(), std::string(key) == "y");
            const int x = c.column - width(0, c.text) / 2;
            EXPECT_EQ(runAt(x + 6, c.y + 4, 15, mt::gfx().displayPage), width(2, c.text));
        }
    }
}

}  // namespace
}  // namespace fronttest
