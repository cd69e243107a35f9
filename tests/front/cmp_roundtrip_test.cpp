// The save round trip's check in process, where a test can step into its
// writes: what it reads back is read as the game reads a save.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "campaign_screens_rig.h"
#include "fixtures/other_user.h"
#include "platform/base/atomic_file.h"
#include "platform/base/devtools.h"

namespace campaignscreentest {
namespace {

using CmpRoundTrip = CampaignScreensTest;

// Run with sudo into a folder in W, root's folder anyone may write (as
// /tmp), a check that read back what it saved by its path would read
// whatever stood there by then: the player swaps the folder for their
// link to root's folder R, given a second name in W, after the write, and
// root's own campaign would be read and told byte by byte. The read-back
// is a save's read, in safe steps: the player's link leads to nothing of
// root's, nothing is read back, and the line says the file was written and
// the read refused, naming the link.
TEST_F(CmpRoundTrip, TheReadBackFollowsNoLinkSwappedInAfterTheWrite) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to read where the player may not";
    fx::TempDir shared, roots;
    ASSERT_EQ(chmod(shared.str().c_str(), 01777), 0);
    ASSERT_EQ(chmod(roots.str().c_str(), 0700), 0);
    const std::vector<uint8_t> rootsCampaign = fx::campaignFile(fx::campaignFixture(0, 10));
    fx::writeFile(roots.path() / "c0.cmp", rootsCampaign);
    ASSERT_EQ(chmod((roots.path() / "c0.cmp").c_str(), 0600), 0);
    emptySaves();
    fx::writeFile(saves() / "c0.cmp", fx::campaignFile(fx::campaignFixture(0, 18)));
    const fs::path out = shared.path() / "out";
    bool swapped = false;
    mt::setAtomicWriteHookForTests([&](const std::string& path) {
        if (swapped || fs::path(path).filename() != "c0.cmp") return 0;
        swapped = true;
        fs::rename(out, shared.path() / "out.old");
        fs::create_symlink(roots.path(), shared.path() / "zv-a");
        fx::giveToPlayer(shared.path() / "zv-a", false);
        EXPECT_EQ(linkat(AT_FDCWD, (shared.path() / "zv-a").c_str(), AT_FDCWD, out.c_str(), 0), 0);
        return 0;
    });
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = 0;
    const bool ran = g::runDevCommand({"mt", "--cmp-roundtrip", out.string(), "--save-dir", saves().string()}, code);
    const std::string said = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    mt::setAtomicWriteHookForTests({});
    ASSERT_TRUE(ran);
    EXPECT_TRUE(swapped);
    EXPECT_EQ(code, 1);
    const size_t line = said.find("c0.cmp: ");
    ASSERT_NE(line, std::string::npos) << said;
    const std::string told = said.substr(line, said.find('\n', line) - line);
    EXPECT_TRUE(told.ends_with(" -> DIFFERENT: written, but reading it back was refused: the folder " + out.string() +
                               " is a link another user made"))
        << told;
    EXPECT_EQ(fx::readAll(shared.path() / "out.old" / "c0.cmp"), fx::readAll(saves() / "c0.cmp"));
    EXPECT_EQ(fx::readAll(roots.path() / "c0.cmp"), rootsCampaign);
    EXPECT_EQ(fx::namesIn(roots.path()), std::vector<std::string>{"c0.cmp"});
}

}  // namespace
}  // namespace campaignscreentest
