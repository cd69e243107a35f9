#include "platform/base/error.h"
#include "platform/base/log.h"

#include <gtest/gtest.h>

namespace {

TEST(Log, LevelsPrefixesAndStreams) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    mt::logInfo("Game data: %s", "/games/mt");
    mt::logWarn("w%d", 1);
    mt::logError("e\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[info] Game data: /games/mt\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warn] w1\n[error] e\n\n");
}

TEST(Log, BytesATerminalWouldActOnAreEscaped) {
    struct Case {
        std::string message;
        std::string line;
    } cases[] = {
        {"models: cannot read B.pnt", "[info] models: cannot read B.pnt\n"},
        {"models: cannot read \x01\x18.pnt", "[info] models: cannot read \\x01\\x18.pnt\n"},
        {"tab\there, cr\r, esc\x1b[2J", "[info] tab\\x09here, cr\\x0d, esc\\x1b[2J\n"},
        {"del\x7f", "[info] del\\x7f\n"},
        // A DOS text's high byte is no UTF-8 character; a folder name's is.
        {"name \xe9t\xe9", "[info] name \\xe9t\\xe9\n"},
        {"Game data: /home/j\xc3\xbcrgen/\xe6\xb8\xb8\xe6\x88\x8f/\xf0\x9f\x8e\xae",
         "[info] Game data: /home/j\xc3\xbcrgen/\xe6\xb8\xb8\xe6\x88\x8f/\xf0\x9f\x8e\xae\n"},
        // Cut, overlong and surrogate sequences, and the C1 controls.
        {"\xc3 \xe6\xb8 \xc0\xaf \xed\xa0\x80 \xc2\x9b",
         "[info] \\xc3 \\xe6\\xb8 \\xc0\\xaf \\xed\\xa0\\x80 \\xc2\\x9b\n"},
        {"C:\\Games\\MT", "[info] C:\\Games\\MT\n"},
        // A line feed would break the message's line, or print an empty one
        // after it: a word's own line feeds are escaped, the last one too.
        {"one\ntwo\n", "[info] one\\x0atwo\\x0a\n"},
        {"nl\n", "[info] nl\\x0a\n"},
        {"\n\n", "[info] \\x0a\\x0a\n"},
        {"cr lf\r\n", "[info] cr lf\\x0d\\x0a\n"},
        {std::string(700, 'x') + "\x02", "[info] " + std::string(700, 'x') + "\\x02\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        testing::internal::CaptureStdout();
        mt::logInfo("%s", c.message.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
    // The format's own line feeds at its end stay; a word's before them do not.
    const struct {
        const char* format;
        const char* word;
        const char* line;
    } formats[] = {
        {"unknown screen %s\n", "nl\n", "[info] unknown screen nl\\x0a\n\n"},
        {"%s\n\n", "a\n", "[info] a\\x0a\n\n\n"},
        {"%s", "", "[info] \n"},
        {"\n", "", "[info] \n\n"},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.line);
        testing::internal::CaptureStdout();
        mt::logInfo(f.format, f.word);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), f.line);
    }
    EXPECT_EQ(mt::escapeForLog("unknown screen nl\n"), "unknown screen nl\\x0a");
    // A NUL byte reaches the line only through the format itself.
    testing::internal::CaptureStderr();
    mt::logWarn("a%cb", 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warn] a\\x00b\n");
}

TEST(Log, SwitchedOffWritesNothingUntilSwitchedOnAgain) {
    ASSERT_TRUE(mt::logEnabled());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    mt::setLogEnabled(false);
    mt::logInfo("i");
    mt::logWarn("w");
    mt::logError("e");
    mt::setLogEnabled(true);
    mt::logError("back");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] back\n");
}

TEST(Fatal, FormatsIntoItsMessage) {
    try {
        mt::fatal("button table %04x missing from %s", 0x2a, "mt.exe");
        FAIL();
    } catch (const mt::FatalError& e) {
        EXPECT_STREQ(e.what(), "button table 002a missing from mt.exe");
    }
}

TEST(Fatal, LongMessagesAreCutAt1023Characters) {
    std::string longText(2000, 'x');
    try {
        mt::fatal("%s", longText.c_str());
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), longText.substr(0, 1023));
    }
}

}  // namespace
