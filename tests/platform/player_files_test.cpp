// The fixture that stands for a player who is not root: what it makes
// unreadable or read-only must be so for the code it runs as the player,
// or every test built on it passes for nothing.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fixtures/other_user.h"
#include "fixtures/temp_dir.h"

namespace {

std::string opens(const std::filesystem::path& file, int flags) {
    const int fd = open(file.c_str(), flags, 0644);
    if (fd < 0) return "refused";
    close(fd);
    return "opened";
}

TEST(PlayerFiles, WhatTheFixtureLocksIsLockedForThePlayer) {
    fx::TempDir dir;
    const auto own = dir.write("own.txt", "mine");
    const auto locked = dir.write("locked.txt", "root's");
    const auto readOnly = dir.write("read-only.txt", "kept");
    fx::giveToPlayer(dir.path());
    fx::makeUnreadable(locked);
    fx::makeReadOnly(readOnly);
    EXPECT_EQ(fx::asPlayer([&] { return opens(own, O_RDWR); }), "opened");
    EXPECT_EQ(fx::asPlayer([&] { return opens(locked, O_RDONLY); }), "refused");
    EXPECT_EQ(fx::asPlayer([&] { return opens(readOnly, O_RDONLY); }), "opened");
    EXPECT_EQ(fx::asPlayer([&] { return opens(readOnly, O_WRONLY); }), "refused");
    // The player's own folder: a new file can be made there.
    EXPECT_EQ(fx::asPlayer([&] { return opens(dir.path() / "new.txt", O_WRONLY | O_CREAT); }), "opened");
}

}  // namespace
