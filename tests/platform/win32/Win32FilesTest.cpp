/*
 * Runs the Win32 file calls against real folders on the host and checks results, last errors and
 * the spelling that ends up on disk. Each test works in a temporary folder made by SetUp, and P
 * builds absolute paths into it. Make and the std::filesystem calls change that folder directly,
 * while the calls under test go through a layer that matches names without regard to case and
 * caches folder listings. Read and Find condense an open or a search into plain values to compare.
 * Since the cache can outlive a test, TearDown flushes it once the folder is gone.
 */
#include "platform/win32/Win32Files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh directory tree per test, addressed with absolute paths.
class Win32FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array and not a pointer to a literal, because mkdtemp replaces the six X
        // characters in place.
        char tmpl[] = "/tmp/sk_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
    }
    void TearDown() override {
        fs::remove_all(root_);
        // Flushed after the removal, so no listing of the deleted tree is left for the next test.
        PlatformFlushPathCache();
    }
    // Creates root/rel (parents too) holding `text`, behind the layer's back.
    void Make(const std::string& rel, const std::string& text = "x") {
        const fs::path p = fs::path(root_) / rel;
        // Parents that exist already are no error here, so several files can be made in one
        // folder.
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the next call looks at it. An existing file is overwritten.
        std::ofstream(p, std::ios::binary) << text;
    }
    // Only the root has to be spelt exactly; `rel` may use backslashes and any case when the
    // result goes to a call of the layer.
    std::string P(const std::string& rel) const { return root_ + "/" + rel; }
    // Returns the first 256 bytes at most. A failed open comes back as text holding the last
    // error, such as "<error 2>", so one string comparison covers both outcomes.
    std::string Read(const std::string& windowsPath) {
        HANDLE h = CreateFileA(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (h == INVALID_HANDLE_VALUE) return "<error " + std::to_string(GetLastError()) + ">";
        char buf[256];
        DWORD got = 0;
        EXPECT_TRUE(ReadFile(h, buf, sizeof(buf), &got, nullptr));
        EXPECT_TRUE(CloseHandle(h));
        return std::string(buf, got);
    }
    // Returns the names in the order the search yields them, which the tests compare as well. A
    // search that fails at once gives an empty list.
    std::vector<std::string> Find(const std::string& pattern, std::vector<DWORD>* attrs = nullptr) {
        std::vector<std::string> names;
        WIN32_FIND_DATAA d;
        HANDLE h = FindFirstFileA(pattern.c_str(), &d);
        if (h == INVALID_HANDLE_VALUE) return names;
        do {
            names.emplace_back(d.cFileName);
            // Pushed together with the name, so both vectors share their indexes.
            if (attrs) attrs->push_back(d.dwFileAttributes);
        } while (FindNextFileA(h, &d));
        // The loop also stops when a step fails; this error code tells the ordinary end of the
        // search from a failure.
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        EXPECT_TRUE(FindClose(h));
        return names;
    }

    std::string root_;
};

TEST_F(Win32FilesTest, MixedCaseWindowsPathsFindLowerCaseFiles) {
    Make("data/_lvl_pc/mission/core.lvl", "core");
    // Each spelling starts with its own separator because it is appended directly to root_; the
    // last one also doubles a separator in the middle.
    const char* spellings[] = {
        "\\Data\\_LVL_PC\\MISSION\\core.lvl",
        "/data/_lvl_pc/Mission/CORE.LVL",
        "\\DATA\\\\_lvl_pc/mission\\Core.Lvl",
    };
    for (const char* s : spellings) {
        EXPECT_EQ(Read(root_ + s), "core") << s;
        std::string host;
        ASSERT_TRUE(PlatformResolvePath((root_ + s).c_str(), host));
        EXPECT_EQ(host, P("data/_lvl_pc/mission/core.lvl")) << s;
    }
    // Relative paths resolve against the working directory.
    const fs::path old = fs::current_path();
    fs::current_path(root_);
    // Flushed after the change of folder, so nothing cached for relative paths under the old
    // working folder can answer the read.
    PlatformFlushPathCache();
    EXPECT_EQ(Read("DATA\\_Lvl_Pc\\mission\\CORE.lvl"), "core");
    // The working folder belongs to the whole process, and TearDown is about to delete the one in
    // use.
    fs::current_path(old);
}

TEST_F(Win32FilesTest, ExactSpellingWinsAndMissingPartsKeepTheirs) {
    // Two names that differ only in case can exist side by side only where the host's file system
    // is case-sensitive.
    Make("dir/Foo.txt", "upper");
    Make("dir/foo.txt", "lower");
    EXPECT_EQ(Read(P("DIR/foo.txt")), "lower");
    EXPECT_EQ(Read(P("dir/Foo.txt")), "upper");
    // No entry is spelt FOO.TXT, so both files match equally well; 'F' (0x46) sorts before 'f'
    // (0x66), which picks Foo.txt.
    EXPECT_EQ(Read(P("dir/FOO.TXT")), "upper");   // the first in byte order
    std::string host;
    // Resolving succeeds for a path that does not exist yet. DIR matches a folder and takes its
    // real spelling, dir; the two parts after it match nothing and stay as written, so a new file
    // gets the case its creator asked for.
    ASSERT_TRUE(PlatformResolvePath((root_ + "\\DIR\\NewSub\\New.TXT").c_str(), host));
    EXPECT_EQ(host, P("dir/NewSub/New.TXT"));
    EXPECT_FALSE(PlatformResolvePath("", host));
    EXPECT_FALSE(PlatformResolvePath(nullptr, host));
}

TEST_F(Win32FilesTest, MissingFilesSetTheWindowsErrors) {
    Make("present/a.txt");
    // The error depends on which part is missing: the last name in an existing folder gives "file
    // not found", a missing folder gives "path not found", and so does a plain file used as a
    // folder.
    struct Case {
        std::string path;
        DWORD error;
    } cases[] = {
        {P("present/missing.txt"), ERROR_FILE_NOT_FOUND},
        {P("absent/missing.txt"), ERROR_PATH_NOT_FOUND},
        {P("present/a.txt/below"), ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Cleared first, so a code left by the previous case cannot satisfy the check after the
        // open.
        SetLastError(0);
        EXPECT_EQ(CreateFileA(c.path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        EXPECT_EQ(GetFileAttributesA(c.path.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        EXPECT_FALSE(DeleteFileA(c.path.c_str()));
        EXPECT_EQ(GetLastError(), c.error) << c.path;
        WIN32_FIND_DATAA d;
        EXPECT_EQ(FindFirstFileA(c.path.c_str(), &d), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
    // A directory is not a file.
    EXPECT_EQ(CreateFileA(P("present").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Compared for equality, so no other attribute bit may be set beside the directory one.
    EXPECT_EQ(GetFileAttributesA(P("PRESENT").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA(P("Present\\A.txt").c_str()), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32FilesTest, FindFirstFileWildcards) {
    Make("lvl/a.lvl");
    Make("lvl/B.LVL");
    Make("lvl/c.txt");
    Make("lvl/ab.lvl.bak");
    Make("lvl/sub/inner.lvl");
    using V = std::vector<std::string>;
    // The order ignores case: by bytes 'B' (0x42) would come before 'a' (0x61). The pattern has to
    // cover the whole name, which leaves ab.lvl.bak out.
    EXPECT_EQ(Find(P("LVL\\*.lvl")), (V{"a.lvl", "B.LVL"}));
    EXPECT_EQ(Find(P("lvl\\?.txt")), (V{"c.txt"}));
    EXPECT_EQ(Find(P("lvl\\a*")), (V{"a.lvl", "ab.lvl.bak"}));
    // The pattern *.* also takes names without a dot, such as sub, and the two dot entries come
    // first.
    EXPECT_EQ(Find(P("lvl\\*.*")), (V{".", "..", "a.lvl", "ab.lvl.bak", "B.LVL", "c.txt", "sub"}));
    EXPECT_EQ(Find(P("Lvl\\SUB\\*.LVL")), (V{"inner.lvl"}));
    EXPECT_EQ(Find(P("lvl\\C.TXT")), (V{"c.txt"}));   // no wildcard: the real spelling
    std::vector<DWORD> attrs;
    EXPECT_EQ(Find(P("lvl\\s*"), &attrs), (V{"sub"}));
    EXPECT_EQ(attrs, (std::vector<DWORD>{FILE_ATTRIBUTE_DIRECTORY}));

    WIN32_FIND_DATAA d;
    EXPECT_EQ(FindFirstFileA(P("lvl\\*.dds").c_str(), &d), INVALID_HANDLE_VALUE);
    // The folder exists but nothing in it matches, so the error speaks of the file; the missing
    // folder below yields the path error instead.
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFileA(P("nolvl\\*.lvl").c_str(), &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST_F(Win32FilesTest, ReadWriteSeekSizeRoundTrip) {
    std::vector<unsigned char> data(10000);
    // The bytes repeat only every 256 positions, because 7 is odd, so a read that starts a few
    // bytes off cannot compare equal. Offset 100, for example, holds 700 mod 256 = 188.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7);
    const std::string path = P("Round.bin");
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // A newly created file reports success; the same disposition on an existing file, further
    // down, reports that it already exists.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, data.data(), 10000, &n, nullptr));
    EXPECT_EQ(n, 10000u);
    // Starts at 7, so the zero below proves that the call wrote the upper half of the size.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 10000u);
    EXPECT_EQ(high, 0u);

    unsigned char buf[64];
    EXPECT_EQ(SetFilePointer(h, 100, nullptr, FILE_BEGIN), 100u);
    ASSERT_TRUE(ReadFile(h, buf, 50, &n, nullptr));
    EXPECT_EQ(n, 50u);
    EXPECT_TRUE(std::equal(buf, buf + 50, data.begin() + 100));
    // The 50 bytes read from offset 100 left the position at 150, and 20 back from there is 130.
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), 130u);
    EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_END), 9990u);
    ASSERT_TRUE(ReadFile(h, buf, 64, &n, nullptr));   // end of file: success, fewer bytes
    EXPECT_EQ(n, 10u);
    EXPECT_TRUE(std::equal(buf, buf + 10, data.begin() + 9990));
    // At the very end a read still succeeds and reports zero bytes, so callers detect the end by
    // the count and not by the return value.
    ASSERT_TRUE(ReadFile(h, buf, 64, &n, nullptr));
    EXPECT_EQ(n, 0u);

    // The failure value equals a possible low half of a valid position, which is why the last
    // error is checked with it.
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    LONG hi = 1;   // 4 GiB + 5, beyond the end is allowed
    // The target is 1 * 4294967296 + 5. The low half comes back as the return value and the high
    // half through hi.
    EXPECT_EQ(SetFilePointer(h, 5, &hi, FILE_BEGIN), 5u);
    EXPECT_EQ(hi, 1);
    // Seeking beyond the end did not enlarge the file: its end is still at 10000.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), 10000u);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(PlatformCloseFileHandle(h));   // already closed
    EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // Dispositions on an existing file.
    EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    // The open succeeds and still sets "already exists", so only the handle tells success from
    // failure here. The contents stay, as the size shows.
    h = CreateFileA(P("ROUND.BIN").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileSize(h, nullptr), 10000u);
    EXPECT_FALSE(WriteFile(h, buf, 1, &n, nullptr));   // read-only handle
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(h));
    h = CreateFileA(P("round.BIN").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileSize(h, nullptr), 0u);   // emptied, and the same file
    EXPECT_TRUE(CloseHandle(h));
    // One entry under its first spelling: creating round.BIN reused Round.bin instead of adding a
    // second file beside it.
    EXPECT_EQ(Find(P("*.bin")), (std::vector<std::string>{"Round.bin"}));
}

// An exclusive lock keeps a second handle's lock out (not its writes) until the first unlocks or closes.
TEST_F(Win32FilesTest, AnExclusiveLockHoldsUntilUnlockOrClose) {
    const std::string path = P("Held.txt");
    HANDLE a = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    // This open succeeds although `a` shares only reading, so it is the lock, not the share mode,
    // that separates the two handles below.
    HANDLE b = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    // Failing at once matters: one thread owns both handles, so a waiting lock call would block
    // the very thread that has to release the lock.
    constexpr DWORD kTry = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
    ASSERT_TRUE(LockFileEx(a, kTry, 0, 1, 0, nullptr));
    // Both handles are in one process and still conflict, so the lock belongs to the handle and
    // not to the process.
    EXPECT_FALSE(LockFileEx(b, kTry, 0, 1, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_LOCK_VIOLATION);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(b, "x", 1, &n, nullptr)) << "advisory: writes pass";
    EXPECT_TRUE(UnlockFileEx(a, 0, 1, 0, nullptr));
    EXPECT_TRUE(LockFileEx(b, kTry, 0, 1, 0, nullptr));
    EXPECT_FALSE(LockFileEx(a, kTry, 0, 1, 0, nullptr));
    EXPECT_TRUE(CloseHandle(b));
    EXPECT_TRUE(LockFileEx(a, kTry, 0, 1, 0, nullptr)) << "a close lets the lock go";
    // The last argument has to be null. It is checked ahead of the lock itself, since the error is
    // the parameter one and not a lock violation.
    EXPECT_FALSE(LockFileEx(a, kTry, 0, 1, 0, reinterpret_cast<void*>(1)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(CloseHandle(a));
    EXPECT_FALSE(LockFileEx(a, kTry, 0, 1, 0, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(Win32FilesTest, OverlongPathIsRefusedNotCut) {
    // root/ddd.../f: exactly MAX_PATH_CHARS characters is fine, one more is not.
    const std::string dir = P("d");
    fs::create_directory(dir);
    // The 1 is the separator. The root has 20 characters and "/d" makes 22, so the name gets
    // MAX_PATH_CHARS - 23.
    const size_t nameLen = MAX_PATH_CHARS - dir.size() - 1;
    // A longer name could be refused by the host's own limit on one component, and the test would
    // no longer measure the path limit.
    ASSERT_LT(nameLen, 250u);   // one component, within NAME_MAX
    const std::string fits = dir + "/" + std::string(nameLen, 'f');
    const std::string over = dir + "/" + std::string(nameLen + 1, 'f');
    ASSERT_EQ(fits.size(), MAX_PATH_CHARS);

    HANDLE h = CreateFileA(over.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_TRUE(fs::is_empty(dir));   // nothing was created under a cut name
    EXPECT_EQ(GetFileAttributesA(over.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    WIN32_FIND_DATAA d;
    EXPECT_EQ(FindFirstFileA(over.c_str(), &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
    std::string host;
    // The resolver refuses too, so host code that opens the resolved path itself meets the same
    // limit.
    EXPECT_FALSE(PlatformResolvePath(over.c_str(), host));

    // The same call in the same folder with one character less succeeds, so length alone decided
    // the refusal above.
    h = CreateFileA(fits.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_TRUE(fs::exists(fits));
}

TEST_F(Win32FilesTest, CacheFollowsDeletesAndOutsideChanges) {
    Make("Data/File.txt", "one");
    EXPECT_EQ(Read(P("data/file.txt")), "one");   // listing now cached
    EXPECT_TRUE(DeleteFileA(P("DATA\\FILE.TXT").c_str()));
    // The delete went through the layer, so the listing cached by the read above must no longer
    // offer the file.
    EXPECT_EQ(GetFileAttributesA(P("data\\file.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(P("Data/File.txt")));

    // Created and replaced behind our back: a miss rescans, a stale hit retries.
    Make("Data/FILE.txt", "two");
    // The cached listing predates this file, so the lookup has to read the folder again before it
    // may report a miss.
    EXPECT_EQ(Read(P("data/file.txt")), "two");
    fs::remove(P("Data/FILE.txt"));
    Make("Data/file.TXT", "three");
    // The cached listing still names FILE.txt, which matches the request exactly but is gone from
    // disk. The failed open must lead to a fresh listing, where file.TXT matches.
    EXPECT_EQ(Read(P("data/FILE.txt")), "three");
    EXPECT_NE(GetFileAttributesA(P("DATA/File.Txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Find(P("DATA/FILE.TXT")), (std::vector<std::string>{"file.TXT"}));
}

TEST_F(Win32FilesTest, DirectoriesAndRenames) {
    EXPECT_TRUE(CreateDirectoryA(P("Saves").c_str(), nullptr));
    // A folder that differs only in case counts as existing, so no twin appears on a
    // case-sensitive host.
    EXPECT_FALSE(CreateDirectoryA(P("SAVES").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Only the last part is created; a missing parent is an error and is not made on the way.
    EXPECT_FALSE(CreateDirectoryA(P("none\\deeper").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // A file created under a differently spelt folder lands in the existing one.
    HANDLE h = CreateFileA(P("SAVES\\slot.profile").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "abc", 3, &n, nullptr));
    EXPECT_TRUE(CloseHandle(h));
    // Asked of the host directly with the exact spelling, which shows that SAVES in the request
    // became the existing Saves.
    EXPECT_TRUE(fs::exists(P("Saves/slot.profile")));
    EXPECT_FALSE(DeleteFileA(P("saves").c_str()));   // a folder is not deleted as a file
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);

    EXPECT_TRUE(MoveFileA(P("saves\\SLOT.profile").c_str(), P("Saves\\renamed.profile").c_str()));
    EXPECT_EQ(Read(P("SAVES\\Renamed.Profile")), "abc");
    Make("Saves/other.profile");
    // A rename never replaces: the target exists under a spelling that differs only in case, and
    // the call fails.
    EXPECT_FALSE(MoveFileA(P("saves\\other.profile").c_str(), P("saves\\renamed.profile").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Error 2 is ERROR_FILE_NOT_FOUND: the folder is there, but the rename took the old name away.
    EXPECT_EQ(Read(P("Saves\\slot.profile")), "<error 2>");
}

TEST_F(Win32FilesTest, DiskFreeSpace) {
    ULARGE_INTEGER avail{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(u"\\", &avail, &total, &free));
    EXPECT_GT(total.QuadPart, 0u);
    // The space open to the caller may be smaller than the free space, since a file system can
    // hold some back, so equality is not required.
    EXPECT_LE(avail.QuadPart, free.QuadPart);
    EXPECT_LE(free.QuadPart, total.QuadPart);
    // Widening character by character is valid UTF-16 here because the temporary path is plain
    // ASCII.
    const std::u16string wide(root_.begin(), root_.end());
    // Outputs the caller does not need may be null.
    EXPECT_TRUE(GetDiskFreeSpaceExW(wide.c_str(), &avail, nullptr, nullptr));
    EXPECT_FALSE(GetDiskFreeSpaceExW(u"/no/such/place", &avail, nullptr, nullptr));

    DWORD perCluster = 0, sector = 0, freeClusters = 0, clusters = 0;
    // A null root stands for the current drive.
    ASSERT_TRUE(GetDiskFreeSpaceA(nullptr, &perCluster, &sector, &freeClusters, &clusters));
    EXPECT_EQ(sector, 512u);
    EXPECT_GE(perCluster, 1u);
    EXPECT_LE(freeClusters, clusters);
}

}  // namespace
