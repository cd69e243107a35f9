/*
 * parseEntryArgs splits a command line into the options the program reads itself (data folder,
 * video, screenshot, help) and the words handed on to the game. The parse helper puts a program
 * name in front and starts from a VideoConfig whose scale is 3, so a case that does not set the
 * scale expects 3. The cases cover defaults, the split into gameArgs and programWords, options
 * missing their values, and how numbers and window sizes are read.
 */
#include "platform/entry_args.h"

#include <gtest/gtest.h>

namespace {

// The words are taken by value so argv[0] can be inserted in front; data() then points at this
// local vector for the length of the call.
mt::EntryArgs parse(std::vector<const char*> words) {
    words.insert(words.begin(), "zuveride");
    mt::VideoConfig fromSettings;
    fromSettings.scale = 3;
    return mt::parseEntryArgs(int(words.size()), words.data(), fromSettings);
}

using Words = std::vector<std::string>;

TEST(EntryArgs, DefaultsAndGameArguments) {
    auto a = parse({});
    // gameArgs always starts with "mt", not with the argv[0] given.
    EXPECT_EQ(a.gameArgs, Words{"mt"});
    EXPECT_EQ(a.shotDelay, 2.0);
    EXPECT_TRUE(a.shotFile.empty());
    EXPECT_FALSE(a.help);

    // --original and its value go to the game; --scale and its value are taken by the program.
    a = parse({"--original", "5", "--scale", "2"});
    EXPECT_EQ(a.gameArgs, (Words{"mt", "--original", "5"}));
    EXPECT_EQ(a.video.scale, 2);

    // The words taken, as written, for a hint that repeats the whole line.
    a = parse(
        {"--data", "G", "--play-mission", "5", "--fullscreen", "--shot-after", "2s", "--original", "--no-aspect"});
    EXPECT_EQ(a.gameArgs, (Words{"mt", "--play-mission", "5", "--original"}));
    // programWords keep the program's own options and their values in order, as typed.
    EXPECT_EQ(a.programWords, (Words{"--data", "G", "--fullscreen", "--shot-after", "2s", "--no-aspect"}));

    // An unknown option is passed to the game together with the word after it.
    a = parse({"--misspelt", "word"});
    EXPECT_EQ(a.gameArgs, (Words{"mt", "--misspelt", "word"}));

    // The word after --data is its value even when it looks like an option, so this --help is not
    // seen.
    a = parse({"--data", "--help"});
    EXPECT_EQ(a.dataDir, "--help");
    EXPECT_FALSE(a.help);

    // --help is set with no error even when --scale appears again after it.
    a = parse({"--scale", "2", "--help", "--scale", "4"});
    EXPECT_TRUE(a.help);
    EXPECT_TRUE(a.error.empty());
}

// The error names the option and its usage form; it is raised when the option is the last word.
TEST(EntryArgs, AnOptionWithoutItsValueIsAnError) {
    struct Case {
        std::vector<const char*> words;
        const char* error;
    } cases[] = {
        {{"--original", "--shot"}, "--shot needs a file name: --shot FILE"},
        {{"--shot", "x.bmp", "--shot-after"}, "--shot-after needs a number of seconds: --shot-after SECONDS"},
        {{"--misspelt", "--data"}, "--data needs a folder: --data DIR"},
        {{"--scale"}, "--scale needs a number: --scale N"},
        {{"--fullscreen", "--window"}, "--window needs a size: --window WxH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.back());
        EXPECT_EQ(parse(c.words).error, c.error);
    }
    auto a = parse({"--shot", "--shot"});  // the value is the next word, whatever it looks like
    EXPECT_TRUE(a.error.empty());
    EXPECT_EQ(a.shotFile, "--shot");
}

// A scale below 1 or unreadable becomes 1. --window needs both numbers of WxH or it gives 0x0, and
// a later bad --window clears an earlier good one. The last --scale wins, and with no --scale the
// value 3 passed in stays.
TEST(EntryArgs, ValuesAsTheOriginalReadThem) {
    struct Case {
        std::vector<const char*> words;
        int scale, width, height;
    };
    const Case cases[] = {
        {{"--scale", "0"}, 1, 0, 0},
        {{"--scale", "-3"}, 1, 0, 0},
        {{"--scale", "abc"}, 1, 0, 0},
        {{"--scale", "20"}, 20, 0, 0},
        {{"--window", "800"}, 3, 0, 0},
        {{"--window", "800x"}, 3, 0, 0},
        {{"--window", "800x600"}, 3, 800, 600},
        {{"--window", "800x600", "--window", "bad"}, 3, 0, 0},
        {{"--scale", "2", "--scale", "5"}, 5, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.words[0]) + " " + c.words[1]);
        auto a = parse(c.words);
        EXPECT_EQ(a.video.scale, c.scale);
        EXPECT_EQ(a.video.width, c.width);
        EXPECT_EQ(a.video.height, c.height);
    }
    // Flags without a value set booleans; --shot-after takes a fractional number of seconds.
    auto a = parse({"--fullscreen", "--no-aspect", "--shot", "x.bmp", "--shot-after", "0.5"});
    EXPECT_TRUE(a.video.fullscreen);
    EXPECT_FALSE(a.video.aspect);
    EXPECT_EQ(a.shotFile, "x.bmp");
    EXPECT_EQ(a.shotDelay, 0.5);
}

}  // namespace
