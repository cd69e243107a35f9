// Seeds of fuzz_palette (the picture writer's palettes, whole, cut, with a
// colour count behind) and of fuzz_key_script (the forms a developer command
// writes: named keys, times, anchors, pad controls, motion).
#include <gtest/gtest.h>

#include "fixtures/picture_writer.h"
#include "seeds/seed_dirs.h"

namespace {

std::vector<uint8_t> text(std::string_view s) { return {s.begin(), s.end()}; }

TEST(PaletteSeeds, CorpusMatchesTheFixtures) {
    auto withCount = fx::palette();
    withCount.push_back(16);
    auto bright = fx::palette();
    for (size_t i = 0; i < bright.size(); i += 5) bright[i] = uint8_t(0xC0 | i);  // beyond 6 bits
    const fx::Seeds seeds = {
        {"plain.pal", fx::palette()},
        {"short.pal", fx::palette(767)},
        {"sixteen_colours.pal", withCount},
        {"beyond_six_bits.pal", bright},
    };
    EXPECT_EQ(fz::staleSeeds("palette", seeds), "") << "rerun with ZV_WRITE_CORPUS=1";
}

TEST(KeyScriptSeeds, CorpusMatchesTheFixtures) {
    const fx::Seeds seeds = {
        {"named_keys", text("Enter,Esc@1.5,Down,a,Z,F10,AltX")},
        {"anchors", text("Space@menu+0.25,Up@menu+2,Left@3e-1,Right@game+,Esc@+1")},
        {"pad_and_motion", text("PadA,Pad~A,PadLX+@0.5,Pad~RY-,Move12_-3,Move-300_400,WheelUp,MiddleClick,CtrlH")},
        {"odd_tokens", text(",,@,@@1,Nope,Pad,Pad~,Move_,x@nan,y@inf,,")},
    };
    EXPECT_EQ(fz::staleSeeds("key_script", seeds), "") << "rerun with ZV_WRITE_CORPUS=1";
}

}  // namespace
