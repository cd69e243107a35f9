// The viewers' words: numbers that parse completely and fit, the option
// words with what each sets, and where a world view's camera starts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/exe_builder.h"
#include "fixtures/render_trig.h"
#include "fixtures/viewer_files.h"
#include "platform/base/settings.h"
#include "platform/input/key_script.h"
#include "platform/system.h"
#include "render/r3dmath.h"
#include "render/viewer.h"

namespace v = mt::render::viewer;
using Words = std::vector<std::string>;

namespace {

// All three parsers take an optional sign and the whole word, with no spaces. anyBaseNumber also
// reads 0x hex and leading-0 octal, so "017" is 15 and "08" fails. positionNumber also needs value
// << 8 to fit in int32: 8388607 * 256 = 2147483392 fits, and 8388608 * 256 = 2^31 does not.
TEST(ViewerNumbers, ParseCompletelyAndFit) {
    struct Case {
        const char* word;
        std::optional<int32_t> whole, anyBase, position;
    } cases[] = {
        {"12", 12, 12, 12},
        {"-3", -3, -3, -3},
        {"+4", 4, 4, 4},
        {"0", 0, 0, 0},
        {"2147483647", INT32_MAX, INT32_MAX, std::nullopt},
        {"-2147483648", INT32_MIN, INT32_MIN, std::nullopt},
        {"2147483648", std::nullopt, std::nullopt, std::nullopt},  // outside 32 bits
        {"-2147483649", std::nullopt, std::nullopt, std::nullopt},
        {"99999999999999999999999", std::nullopt, std::nullopt, std::nullopt},
        {"8388607", 8388607, 8388607, 8388607},  // the largest position whose << 8 fits
        {"8388608", 8388608, 8388608, std::nullopt},
        {"-8388608", -8388608, -8388608, -8388608},
        {"-8388609", -8388609, -8388609, std::nullopt},
        {"0x1F", std::nullopt, 31, std::nullopt},
        {"-0x10", std::nullopt, -16, std::nullopt},
        {"0XFF", std::nullopt, 255, std::nullopt},
        {"017", 17, 15, 17},  // octal only in any base
        {"08", 8, std::nullopt, 8},
        {"0x", std::nullopt, std::nullopt, std::nullopt},
        {"0xFFFFFFFF", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt, std::nullopt},
        {"12x", std::nullopt, std::nullopt, std::nullopt},
        {" 12", std::nullopt, std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(v::wholeNumber(c.word), c.whole);
        EXPECT_EQ(v::anyBaseNumber(c.word), c.anyBase);
        EXPECT_EQ(v::positionNumber(c.word), c.position);
    }
    // sizeWord needs a lowercase x between two numbers that fit, with nothing around them.
    int32_t w = 0, h = 0;
    EXPECT_TRUE(v::sizeWord("640x480", w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    for (const char* bad : {"640X480", "x480", "640x", "640", "640x480x2", "99999999999x200", "640x 480"}) {
        EXPECT_FALSE(v::sizeWord(bad, w, h)) << bad;
    }
}

class ViewerOptions : public testing::Test {
   protected:
    // The settings are saved so TearDown can restore them. They are then set away from their
    // defaults, so each case shows what parseOptions sets and what it leaves alone.
    void SetUp() override {
        saved_ = mt::settings();
        mt::settings().preset = mt::Preset::Enhanced;  // the file's preset is ignored
        mt::settings().render_scale = 4;
        mt::settings().draw_distance = 400;
        mt::settings().wide_view = true;
        // Zeroing the overrides means a nonzero value after parsing can only come from a size
        // word.
        mt::sys().video.overrideW = mt::sys().video.overrideH = 0;
        mt::game::front::setKeyScript("");
    }
    void TearDown() override {
        mt::settings() = saved_;
        mt::sys().video.overrideW = mt::sys().video.overrideH = 0;
        mt::game::front::setKeyScript("");
    }
    mt::Settings saved_;
};

// Each case parses mission "5" followed by its words. complete is parseOptions' result, and check
// inspects the options and settings afterwards.
TEST_F(ViewerOptions, EachWord) {
    using Check = std::function<void(const v::ViewOpts&, const mt::Settings&)>;
    struct Case {
        Words words;
        bool complete;
        Check check;
    } cases[] = {
        {{},
         true,
         [](auto& o, auto& s) {
             // With no words the preset still becomes Original, while render_scale keeps the
             // fixture's 4. The defaults are 180 frames, detail 5, hour -1 and the hud on.
             EXPECT_EQ(s.preset, mt::Preset::Original);
             EXPECT_EQ(s.render_scale, 4);
             EXPECT_EQ(o.frames, 180);
             EXPECT_EQ(o.detail, 5);
             EXPECT_EQ(o.hour, -1);
             EXPECT_TRUE(o.hud);
         }},
        {{"enhanced"},
         true,
         [](auto&, auto& s) {
             EXPECT_EQ(s.preset, mt::Preset::Enhanced);
             EXPECT_EQ(s.render_scale, 4);
         }},
        {{"enhanced", "native"}, true, [](auto&, auto& s) { EXPECT_EQ(s.render_scale, 0); }},
        {{"enhanced", "2", "max"},
         true,
         [](auto&, auto& s) {
             // After a scale, max sets the draw distance to 0.
             EXPECT_EQ(s.render_scale, 2);
             EXPECT_EQ(s.draw_distance, 0);
         }},
        {{"enhanced", "1", "150"},
         true,
         [](auto&, auto& s) {
             // A bare number after the scale is the draw distance.
             EXPECT_EQ(s.render_scale, 1);
             EXPECT_EQ(s.draw_distance, 150);
         }},
        // Only the settings' scales: the nearest, as the file takes it.
        {{"enhanced", "5"}, true, [](auto&, auto& s) { EXPECT_EQ(s.render_scale, 4); }},
        {{"enhanced", "100000"}, true, [](auto&, auto& s) { EXPECT_EQ(s.render_scale, 6); }},
        {{"enhanced", "-3"}, true, [](auto&, auto& s) { EXPECT_EQ(s.render_scale, 1); }},
        // A bad scale is no scale: the word is refused as one no option takes.
        {{"enhanced", "big", "frames", "3"},
         false,
         [](auto& o, auto& s) {
             // Parsing stops at "big", so the frames 3 after it is never applied and frames stays
             // 180.
             EXPECT_EQ(s.preset, mt::Preset::Enhanced);
             EXPECT_EQ(s.render_scale, 4);
             EXPECT_EQ(o.frames, 180);
             EXPECT_EQ(o.missing, "--view-world takes no word \"big\"");
         }},
        {{"enhanced", "2", "frames", "3"},
         true,
         [](auto& o, auto& s) {
             // A scale with no distance after it keeps the fixture's 400.
             EXPECT_EQ(s.render_scale, 2);
             EXPECT_EQ(s.draw_distance, 400);
             EXPECT_EQ(o.frames, 3);
         }},
        {{"enhanced", "original"}, true, [](auto&, auto& s) { EXPECT_EQ(s.preset, mt::Preset::Original); }},
        {{"4:3"}, true, [](auto&, auto& s) { EXPECT_FALSE(s.wide_view); }},
        {{"4:3", "fill"}, true, [](auto&, auto& s) { EXPECT_TRUE(s.wide_view); }},
        {{"size", "640x480"},
         true,
         [](auto&, auto&) {
             EXPECT_EQ(mt::sys().video.overrideW, 640);
             EXPECT_EQ(mt::sys().video.overrideH, 480);
         }},
        {{"size", "319x480", "size", "640x199", "size", "99999999999x9"},
         true,
         [](auto&, auto&) { EXPECT_EQ(mt::sys().video.overrideW, 0); }},
        {{"frames", "0"}, true, [](auto& o, auto&) { EXPECT_EQ(o.frames, 1); }},
        {{"frames", "-7"}, true, [](auto& o, auto&) { EXPECT_EQ(o.frames, 1); }},
        {{"detail", "2", "hour", "23"},
         true,
         [](auto& o, auto&) {
             // Words that do not mention frames leave its default of 180.
             EXPECT_EQ(o.frames, 180);
             EXPECT_EQ(o.detail, 2);
             EXPECT_EQ(o.hour, 23);
         }},
        {{"nohud", "small"},
         true,
         [](auto& o, auto&) {
             // small alone does not turn on chase.
             EXPECT_FALSE(o.hud);
             EXPECT_TRUE(o.small);
             EXPECT_FALSE(o.chase);
         }},
        {{"chase"},
         true,
         [](auto& o, auto&) {
             // chase implies small. A chaseHeading of -1 means none was given; a given one wraps
             // into 0..2879, so 3000 gives 120 and -1 gives 2879.
             EXPECT_TRUE(o.chase);
             EXPECT_TRUE(o.small);
             EXPECT_EQ(o.chaseHeading, -1);
         }},
        {{"chase", "3000"}, true, [](auto& o, auto&) { EXPECT_EQ(o.chaseHeading, 120); }},
        {{"chase", "-1"}, true, [](auto& o, auto&) { EXPECT_EQ(o.chaseHeading, 2879); }},
        {{"camera", "0x10", "010", "-5", "7", "0xB40"},
         true,
         [](auto& o, auto&) {
             // The camera numbers are read in any base: 0x10 is 16, 010 is 8 and 0xB40 is 2880.
             // They are stored as written, with no wrap.
             EXPECT_TRUE(o.cameraGiven);
             EXPECT_EQ(o.camera, (std::array<int32_t, 5>{16, 8, -5, 7, 2880}));
         }},
        {{"camera", "1", "2", "3", "4", "09", "frames", "2"},
         true,
         [](auto& o, auto&) {
             // With "09" as the fifth number the camera is not set, yet parsing goes on and frames
             // 2 is applied. "0x" in the same place stops the command, as a case below shows.
             EXPECT_FALSE(o.cameraGiven);
             EXPECT_EQ(o.frames, 2);
         }},
        {{"--keys", "q,Esc"}, true, [](auto&, auto&) { EXPECT_EQ(mt::game::front::keyScript().size(), 2u); }},
        // An option word left without its value stops the command.
        {{"camera", "1", "2", "3", "4"},
         false,
         [](auto& o, auto&) {
             // Four numbers and then the end of the words leave the camera unset and name what was
             // missing.
             EXPECT_FALSE(o.cameraGiven);
             EXPECT_EQ(o.missing, "camera needs five numbers: camera X Y Z HEADING PITCH");
         }},
        {{"size"}, false, [](auto& o, auto&) { EXPECT_EQ(o.missing, "size needs a size: size WxH"); }},
        {{"frames", "3", "frames"},
         false,
         [](auto& o, auto&) {
             // The first frames 3 is applied before the trailing frames finds no value.
             EXPECT_EQ(o.frames, 3);
             EXPECT_EQ(o.missing, "frames needs a number: frames N");
         }},
        {{"detail"}, false, [](auto& o, auto&) { EXPECT_EQ(o.missing, "detail needs a detail level: detail D"); }},
        {{"hour"}, false, [](auto& o, auto&) { EXPECT_EQ(o.missing, "hour needs an hour: hour H"); }},
        {{"--keys"}, false, [](auto& o, auto&) { EXPECT_EQ(o.missing, "--keys needs a key script: --keys SPEC"); }},
        // A word that is no number where one is expected stops the command.
        {{"detail", "2", "frames", "x", "hour", "23"},
         false,
         [](auto& o, auto&) {
             // The detail before "x" is already set. The hour after it is never read, so it stays
             // -1.
             EXPECT_EQ(o.frames, 180);
             EXPECT_EQ(o.detail, 2);
             EXPECT_EQ(o.hour, -1);
             EXPECT_EQ(o.missing, "frames takes a number, not \"x\": frames N");
         }},
        {{"detail", "3d"},
         false,
         [](auto& o, auto&) { EXPECT_EQ(o.missing, "detail takes a detail level, not \"3d\": detail D"); }},
        {{"hour", "0x10"},
         false,
         [](auto& o, auto&) { EXPECT_EQ(o.missing, "hour takes an hour, not \"0x10\": hour H"); }},
        {{"size", "640*480"},
         false,
         [](auto& o, auto&) {
             // A refused size leaves the overrides at 0.
             EXPECT_EQ(mt::sys().video.overrideW, 0);
             EXPECT_EQ(o.missing, "size takes a size, not \"640*480\": size WxH");
         }},
        {{"size", "640x"},
         false,
         [](auto& o, auto&) { EXPECT_EQ(o.missing, "size takes a size, not \"640x\": size WxH"); }},
        {{"camera", "1", "2", "0x", "4", "5"},
         false,
         [](auto& o, auto&) {
             EXPECT_FALSE(o.cameraGiven);
             EXPECT_EQ(o.missing, "camera takes five numbers, not \"0x\": camera X Y Z HEADING PITCH");
         }},
        // A word that is no option stops the command, named: skipped, it
        // would view something else than what was asked.
        {{"--nope", "enhanced", "frames", "9"},
         false,
         [](auto& o, auto& s) {
             // Parsing stops at the very first word, so only the preset's reset to Original has
             // happened.
             EXPECT_EQ(s.preset, mt::Preset::Original);
             EXPECT_EQ(o.frames, 180);
             EXPECT_EQ(o.missing, "--view-world takes no word \"--nope\"");
         }},
        {{"100", "0", "200", "whatever", "detail", "1"},
         false,
         [](auto& o, auto&) {
             // "100" is refused as the first word, so detail keeps its default of 5.
             EXPECT_EQ(o.detail, 5);
             EXPECT_EQ(o.missing, "--view-world takes no word \"100\"");
         }},
        {{"detail", "1", "fill", "4:3", "nohud", "whatever"},
         false,
         [](auto& o, auto&) {
             // Everything before "whatever" has been applied, including detail 1.
             EXPECT_EQ(o.detail, 1);
             EXPECT_EQ(o.missing, "--view-world takes no word \"whatever\"");
         }},
        // The distance as the usage and the status line write it.
        {{"enhanced", "2", "80%", "frames", "3"},
         true,
         [](auto& o, auto& s) {
             // A percentage after the scale is the draw distance, here 80.
             EXPECT_EQ(s.render_scale, 2);
             EXPECT_EQ(s.draw_distance, 80);
             EXPECT_EQ(o.frames, 3);
         }},
        {{"enhanced", "2", "%"}, false, [](auto&, auto& s) { EXPECT_EQ(s.draw_distance, 400); }},
        // A distance below 1% is refused: taken, the renderer would cull as
        // if it were the whole world and choose bands as if it were the
        // original's.
        {{"enhanced", "2", "-50%", "frames", "3"},
         false,
         [](auto& o, auto& s) {
             // The distance is refused and parsing stops there, so frames 3 after it is not
             // applied and draw_distance keeps the fixture's 400.
             EXPECT_EQ(s.draw_distance, 400);
             EXPECT_EQ(o.frames, 180);
             EXPECT_EQ(o.missing,
                       "enhanced takes a draw distance of 1% or more, or max, not \"-50%\": enhanced [native|N "
                       "[D%|max]]");
         }},
        {{"enhanced", "2", "-1"},
         false,
         [](auto& o, auto& s) {
             // A bare -1 in the distance slot is refused the same way as -50%.
             EXPECT_EQ(s.draw_distance, 400);
             EXPECT_EQ(o.missing,
                       "enhanced takes a draw distance of 1% or more, or max, not \"-1\": enhanced [native|N "
                       "[D%|max]]");
         }},
        // 0 is the setting's max: "0%" asked for the opposite.
        {{"enhanced", "native", "0%"},
         false,
         [](auto& o, auto& s) {
             // "0%" is refused even though a stored 0 means max.
             EXPECT_EQ(s.draw_distance, 400);
             EXPECT_EQ(o.missing,
                       "enhanced takes a draw distance of 1% or more, or max, not \"0%\": enhanced [native|N "
                       "[D%|max]]");
         }},
        {{"enhanced", "2", "-0"}, false, [](auto&, auto& s) { EXPECT_EQ(s.draw_distance, 400); }},
        // A fraction is meant as a distance: refused as one, not as a word the command does not take.
        {{"enhanced", "2", "0.5%"},
         false,
         [](auto& o, auto& s) {
             // "0.5%" is refused with the distance message, not as an unknown word.
             EXPECT_EQ(s.draw_distance, 400);
             EXPECT_EQ(o.missing,
                       "enhanced takes a draw distance of 1% or more, or max, not \"0.5%\": enhanced [native|N "
                       "[D%|max]]");
         }},
        {{"enhanced", "native", "1.5"},
         false,
         [](auto& o, auto&) {
             // "1.5" without a percent sign is also taken as a distance and refused.
             EXPECT_EQ(o.missing,
                       "enhanced takes a draw distance of 1% or more, or max, not \"1.5\": enhanced [native|N "
                       "[D%|max]]");
         }},
        {{"enhanced", "2", "1%"}, true, [](auto&, auto& s) { EXPECT_EQ(s.draw_distance, 1); }},
        {{"enhanced", "2", "+50%"}, true, [](auto&, auto& s) { EXPECT_EQ(s.draw_distance, 50); }},
        {{"enhanced", "2", "80%%"},
         false,
         [](auto& o, auto& s) {
             // "80%%" is not read as a distance at all. It is refused as a word no option takes,
             // and the distance stays 400.
             EXPECT_EQ(s.draw_distance, 400);
             EXPECT_EQ(o.missing, "--view-world takes no word \"80%%\"");
         }},
        {{"--enhanced"},
         false,
         [](auto& o, auto&) {
             // Only the "--" form of a viewer word gets the hint naming enhanced and original.
             EXPECT_EQ(o.missing,
                       "--view-world takes no word \"--enhanced\": the viewers' own words are enhanced and original");
         }},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const auto& w : c.words) trace += w + " ";
        SCOPED_TRACE(trace);
        // All the cases run inside one test, so SetUp is called again to restore the fixture's
        // settings, overrides and key script before each case.
        SetUp();
        v::ViewOpts opts;
        // Parsing starts at index 1, just past the mission word "5".
        Words args = {"5"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(v::parseOptions("--view-world", args, 1, opts), c.complete);
        c.check(opts, mt::settings());
    }
}

// A hint's line is read again as the command reads it, before the command
// runs: the reading sets nothing, and what it read is set only when the
// command runs.
TEST_F(ViewerOptions, ReadingTheWordsSetsNothing) {
    const Words args = {"5", "enhanced", "2", "80%", "4:3", "size", "640x480", "--keys", "q,Esc", "x"};
    v::ViewOpts opts;
    // readOptions refuses at "x" but has still filled opts from the words before it. It changes no
    // setting, override or key script.
    EXPECT_FALSE(v::readOptions("--view-world", args, 1, opts));
    EXPECT_EQ(opts.missing, "--view-world takes no word \"x\"");
    const mt::Settings& s = mt::settings();
    EXPECT_EQ(s.preset, mt::Preset::Enhanced);
    EXPECT_EQ(s.render_scale, 4);
    EXPECT_EQ(s.draw_distance, 400);
    EXPECT_TRUE(s.wide_view);
    EXPECT_EQ(mt::sys().video.overrideW, 0);
    EXPECT_TRUE(mt::game::front::keyScript().empty());
    // worldWordsRefusal gives the refusal for these words. With the mission "0" it returns the
    // usage text it was given instead.
    EXPECT_EQ(v::worldWordsRefusal("--view-world", "usage", args), "--view-world takes no word \"x\"");
    EXPECT_EQ(v::worldWordsRefusal("--view-world", "usage", {"0", "x"}), "usage");
    EXPECT_EQ(s.preset, mt::Preset::Enhanced);

    // Only applyOptions writes what was read. The preset stays Enhanced because the fixture's
    // value and the word agree.
    v::applyOptions(opts);
    EXPECT_EQ(s.preset, mt::Preset::Enhanced);
    EXPECT_EQ(s.render_scale, 2);
    EXPECT_EQ(s.draw_distance, 80);
    EXPECT_FALSE(s.wide_view);
    EXPECT_EQ(mt::sys().video.overrideW, 640);
    EXPECT_EQ(mt::game::front::keyScript().size(), 2u);
}

TEST(ViewerMission, WordsAndFile) {
    // missionWord reads the first word as a mission from 1 to 80 and ignores any words after it.
    EXPECT_EQ(v::missionWord({"5"}), 5);
    EXPECT_EQ(v::missionWord({"80", "x"}), 80);
    for (const Words& bad : {Words{}, Words{"0"}, Words{"81"}, Words{"5x"}, Words{"enhanced"}})
        EXPECT_EQ(v::missionWord(bad), std::nullopt);

    // cameraWords takes the five numbers after the mission word.
    const auto words = v::cameraWords({"5", "100", "0", "-200", "90", "-45"});
    ASSERT_TRUE(words);
    EXPECT_EQ(words->x, 100);
    EXPECT_EQ(words->z, -200);
    EXPECT_EQ(words->pitch, -45);
    EXPECT_FALSE(v::cameraWords({"5", "100", "0", "200"}));
    EXPECT_FALSE(v::cameraWords({"5", "100", "0", "200", "90", "x"}));
    // 8388608 is refused as a position because 8388608 << 8 would not fit in int32.
    EXPECT_FALSE(v::cameraWords({"5", "8388608", "0", "200", "90", "0"}));  // << 8 would not fit

    // Twenty missions per campaign: mission 21 is (21 - 1) / 20 + 1 = campaign 2, number (21 - 1)
    // % 20 + 1 = 01.
    EXPECT_EQ(v::mciName(1), "c1m01.mci");
    EXPECT_EQ(v::mciName(20), "c1m20.mci");
    EXPECT_EQ(v::mciName(21), "c2m01.mci");
    EXPECT_EQ(v::mciName(80), "c4m20.mci");

    fx::ViewerMci m{.startHour = 7,
                    .startMinute = 45,
                    .world = 12,
                    .startX = -5,
                    .startZ = 0x12345678,
                    .objectiveX = 99,
                    .objectiveZ = INT32_MIN};
    // A file of 374 bytes and one of 400 both give the same fields. 373 bytes and an empty file
    // are refused.
    for (size_t size : {size_t(374), size_t(400)}) {
        m.size = size;
        const auto mci = v::readMciView(fx::viewerMciFile(m));
        ASSERT_TRUE(mci) << size;
        EXPECT_EQ(mci->hour, 7);
        EXPECT_EQ(mci->minute, 45);
        EXPECT_EQ(mci->world, 12);
        EXPECT_EQ(mci->startX, -5);
        EXPECT_EQ(mci->startZ, 0x12345678);
        EXPECT_EQ(mci->objectiveX, 99);
        EXPECT_EQ(mci->objectiveZ, INT32_MIN);
    }
    m.size = 373;
    EXPECT_FALSE(v::readMciView(fx::viewerMciFile(m)));
    EXPECT_FALSE(v::readMciView({}));
}

class ViewerCamera : public testing::Test {
   protected:
    // The trig tables go into the executable image before mathInit, which needs them.
    void SetUp() override {
        fx::putTrigTables(exe);
        exe.install();
        mt::render::mathReset();
        ASSERT_TRUE(mt::render::mathInit());
    }
    fx::ScopedExe restore;
    fx::ExeBuilder exe;
    // The start is at (100, 200) and the objective at (-400, 200), both scaled by 256. The
    // objective lies straight along -x from the start.
    const v::MciView mci{.startX = 100 * 256, .startZ = 200 * 256, .objectiveX = -400 * 256, .objectiveZ = 200 * 256};
};

// Word headings and pitches are in degrees, 8 units each, wrapped at 2880: 90 gives 720, -45 gives
// 2520, 400 gives 320 and 900 gives 1440. The camera option's numbers are raw units, so 3000 wraps
// to 120 and -8 to 2872. Start and chase sit 6144 high, and chase moves 24576 back from the start.
TEST_F(ViewerCamera, ChoicesInTurn) {
    struct Case {
        const char* name;
        v::ViewOpts opts;
        std::optional<v::CameraWords> words;
        int32_t x, y, z;
        int16_t heading, pitch;
    } cases[] = {
        {"start", {}, {}, 100 * 256, 6144, 200 * 256, 720, 0},  // looking at the objective
        {"words", {}, v::CameraWords{-3, 1, 7, 90, -45}, -3 * 256, 256, 7 * 256, 720, 2520},
        {"words wrap", {}, v::CameraWords{0, 0, 0, 400, 900}, 0, 0, 0, 320, 1440},
        {"chase", {.chase = true}, v::CameraWords{0, 0, 0, 0, 0}, 100 * 256 + 24576, 6144, 200 * 256, 720, 0},
        {"chase north", {.chase = true, .chaseHeading = 0}, {}, 100 * 256, 6144, 200 * 256 + 24576, 1432, 0},
        {"camera", {.cameraGiven = true, .camera = {1, -2, 3, 3000, -8}, .chase = true}, {}, 1, -2, 3, 120, 2872},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mt::game::Camera cam = v::worldCamera(mci, c.opts, c.words);
        EXPECT_EQ(cam.x, c.x);
        EXPECT_EQ(cam.y, c.y);
        EXPECT_EQ(cam.z, c.z);
        EXPECT_EQ(cam.heading, c.heading);
        EXPECT_EQ(cam.pitch, c.pitch);
        EXPECT_EQ(cam.roll, 0);
        EXPECT_EQ(cam.zoom, 8);
        // The small view begins at y 24 with height 139. The full view begins at y 8 with height
        // 171.
        EXPECT_EQ(cam.viewY, c.opts.small ? 24 : 8);
        EXPECT_EQ(cam.viewH, c.opts.small ? 139 : 171);
        EXPECT_EQ(cam.viewW, 320);
    }
    // small alone, without chase, gives the small view's top.
    v::ViewOpts small;
    small.small = true;
    EXPECT_EQ(v::worldCamera(mci, small, {}).viewY, 24);
}

}  // namespace
