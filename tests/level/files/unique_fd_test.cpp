// SPDX-License-Identifier: MIT
#include "level/files/unique_fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <utility>

namespace trellin {
namespace {

// Follows raw descriptor numbers through the owning wrapper and asks the system whether each is
// still open. F_GETFD fails on a closed number and changes nothing on an open one. The numbers are
// copied out first, because an owner that was moved from, closed or destroyed can no longer supply
// them.
bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFd, ClosesWhenItGoesAndMovingHandsTheDescriptorOn) {
    int fd = -1;
    {
        UniqueFd first(::open("/dev/null", O_RDONLY | O_CLOEXEC));
        fd = first.get();
        ASSERT_TRUE(first);
        UniqueFd second(std::move(first));
        EXPECT_FALSE(first);  // a moved-from one owns nothing
        EXPECT_EQ(second.get(), fd);
        UniqueFd third;
        third = std::move(second);
        EXPECT_EQ(third.get(), fd);
        EXPECT_TRUE(isOpen(fd));
    }
    EXPECT_FALSE(isOpen(fd));
}

TEST(UniqueFd, AssigningClosesTheOldDescriptorAndCloseReportsOnce) {
    UniqueFd kept(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int old = kept.get();
    // The new descriptor is opened before the old one is closed, so it cannot get the same number.
    kept = UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    EXPECT_FALSE(isOpen(old));
    const int current = kept.get();
    EXPECT_TRUE(isOpen(current));
    EXPECT_TRUE(kept.close());
    EXPECT_FALSE(isOpen(current));
    EXPECT_FALSE(kept);
    EXPECT_TRUE(kept.close());  // nothing left to close
    EXPECT_TRUE(UniqueFd(-1).close());
}

}  // namespace
}  // namespace trellin
