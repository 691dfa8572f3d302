// Opening beneath the working folder: links that stay inside are followed,
// anything that leads out fails with EXDEV, by openat2 and by the component
// walk alike; and CreateFileA with the flag says why.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/win32/OpenBeneathLocal.h"
#include "platform/win32/Win32Files.h"
#include "support/TempFolder.h"

namespace {

TEST(OpenBeneath, LinksInsideAreFollowedAndEveryWayOutIsRefused) {
    TempFolder outside("sk_beneath_out");
    outside.Write("secret.lvl", "outside");
    TempFolder root("sk_beneath", TempFolder::kEnterAsLevelRoot);
    ASSERT_TRUE(root.Entered());
    root.Write("data/_lvl_pc/a.lvl", "inside");
    root.Write("data/other/b.lvl", "inside too");
    const std::string out = outside.Path();
    ASSERT_EQ(symlink("a.lvl", "data/_lvl_pc/alias.lvl"), 0);
    ASSERT_EQ(symlink("../other", "data/_lvl_pc/other"), 0);
    ASSERT_EQ(symlink((out + "/secret.lvl").c_str(), "data/_lvl_pc/absolute.lvl"), 0);
    ASSERT_EQ(symlink(out.c_str(), "data/_lvl_pc/escape"), 0);
    ASSERT_EQ(symlink("../../..", "data/_lvl_pc/up"), 0);
    ASSERT_EQ(symlink("loop.lvl", "data/_lvl_pc/loop.lvl"), 0);
    struct Case {
        const char* path;
        int error;   // 0: opens
    } const cases[] = {
        {"data/_lvl_pc/a.lvl", 0},
        {"data/_lvl_pc/alias.lvl", 0},
        {"data/_lvl_pc/other/b.lvl", 0},
        {"./data//_lvl_pc/a.lvl", 0},
        {"data/_lvl_pc/absolute.lvl", EXDEV},
        {"data/_lvl_pc/escape/secret.lvl", EXDEV},
        {"data/_lvl_pc/up/etc/passwd", EXDEV},
        {"data/../data/_lvl_pc/a.lvl", EXDEV},
        {"/etc/passwd", EXDEV},
        {"data/_lvl_pc/missing.lvl", ENOENT},
        {"data/_lvl_pc/loop.lvl", ELOOP},
    };
    for (bool openat2 : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.path) + (openat2 ? " (openat2)" : " (walk)"));
            errno = 0;
            const int fd = OpenBeneathWorkingFolder(c.path, O_RDONLY | O_CLOEXEC, 0, openat2);
            if (c.error == 0) {
                EXPECT_GE(fd, 0) << std::strerror(errno);
            } else {
                EXPECT_EQ(fd, -1);
                EXPECT_EQ(errno, c.error) << std::strerror(errno);
            }
            if (fd >= 0) close(fd);
        }
    }
    // The file call: refused with its own cause, or opened as usual.
    HANDLE h = CreateFileA("data\\_lvl_pc\\escape\\secret.lvl", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BENEATH_WORKING_FOLDER, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(PlatformLastOpenLeftWorkingFolder());
    EXPECT_STREQ(PlatformLastOpenErrorText(), "it leads outside the game's folder");
    h = CreateFileA("data\\_lvl_pc\\ALIAS.lvl", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BENEATH_WORKING_FOLDER, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    // Without the flag a link is followed wherever it leads (the game's own files).
    h = CreateFileA("data\\_lvl_pc\\escape\\secret.lvl", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                    nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

}  // namespace
