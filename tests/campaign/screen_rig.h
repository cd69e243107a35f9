#pragma once
// The screen services on synthetic files: an executable with the palette and
// picture names, area tables and sample buttons, an archive with the
// palettes, pictures, pointer shapes, area files and sprite set, the fonts in
// a temporary Game folder, fresh pages, and a game clock that an idle step
// moves by a few ticks. Every test leaves the process's state as it found it.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "fixtures/exe_builder.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/screen_files.h"
#include "fixtures/sky_files.h"
#include "fixtures/temp_dir.h"
#include "platform/files/gamefs.h"
#include "platform/files/krlib.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/palette_fade.h"
#include "platform/gfx/video_memory.h"
#include "platform/ticker.h"

namespace screentest {

// The message of the fatal error `f` stops with, or "" when it returns.
template <class F>
std::string fatalOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

constexpr std::array<uint8_t, 768> kAllBlack{};

// Font k of the fixture (fx::kFontFiles order), parsed here.
inline mt::Font fixtureFont(int k) {
    mt::Font f;
    EXPECT_TRUE(f.parse(fx::screenFontFile(k), fx::kFontFiles[size_t(k)]));
    return f;
}

// FNV-1a over a page.
inline uint32_t pageChecksum(int page) {
    uint32_t h = 2166136261u;
    const mt::Bitmap& b = mt::gfx().pages[page];
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) h = (h ^ b.row(y)[x]) * 16777619u;
    return h;
}

inline uint8_t& pixelAt(int x, int y, int page = -1) {
    mt::Gfx& g = mt::gfx();
    return g.pages[page < 0 ? g.drawPage : page].row(y)[x];
}

// Fills both pages with a pattern no drawing here makes.
inline void patternPages() {
    for (int p = 0; p < 2; ++p)
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) pixelAt(x, y, p) = uint8_t(0x80 | ((x * 3 + y * 5 + p) & 0x3F));
}

class ScreenTest : public ::testing::Test {
   protected:
    ScreenTest()
        : ticker_(mt::engine::ticker()),
          fade_(mt::engine::paletteFade()),
          hooks_(mt::engine::tickerHooks()),
          ui_(mt::game::ui()),
          root_(mt::gameFS().root()) {}

    void SetUp() override {
        fx::putScreenTables(exe_);
        installExe();
        addFiles();
        for (const auto& [name, bytes] : fx::screenLooseFiles()) dir_.write(name, bytes);
        mt::gameFS().setRoot(dir_.str());
        mt::gfx().init();
        mt::gfx().initPages();
        mt::gfx().font = nullptr;
        mt::engine::ticker() = mt::engine::Ticker{};
        mt::engine::paletteFade() = mt::engine::PaletteFade{};
        // One idle step: four ticks of the game clock.
        mt::engine::tickerHooks().idle = [] {
            for (int i = 0; i < 4; ++i) mt::engine::ticker().onTick();
        };
        mt::game::screensReset();
        mt::game::ui() = mt::game::UiState{};
        mt::game::cursorReset();
    }

    void TearDown() override {
        mt::game::screensReset();
        mt::game::cursorReset();
        mt::resources().clear();
        mt::gameFS().setRoot(root_);
        mt::gfx().init();
        mt::gfx().font = nullptr;
        mt::engine::ticker() = ticker_;
        mt::engine::paletteFade() = fade_;
        mt::engine::tickerHooks() = hooks_;
        mt::game::ui() = ui_;
    }

    // The archive of screen files but the entries named.
    void addFiles(std::initializer_list<std::string_view> skip = {}) {
        fx::KrlibWriter lib;
        fx::addScreenFiles(lib, skip);
        fx::installArchive("SCREENS.LIB", lib);
    }
    void installExe() { exe_.install(); }

    fx::ExeBuilder exe_;
    fx::TempDir dir_;

   private:
    fx::ScopedExe savedExe_;
    mt::engine::Ticker ticker_;
    mt::engine::PaletteFade fade_;
    mt::engine::TickerHooks hooks_;
    mt::game::UiState ui_;
    std::string root_;
};

}  // namespace screentest
