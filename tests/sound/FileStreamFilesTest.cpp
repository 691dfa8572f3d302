// FileStream over the sound library's stream files: asynchronous reads on the
// file thread, open failures, synchronous create and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/FileStream.h"
#include "sound/SoundFileThread.h"

namespace {

// Atomic, so it can be read here whichever thread runs the hook. The read loop compares it before
// and after a call instead of expecting an exact count.
std::atomic<int> s_hookRuns{0};
void CountHook() { ++s_hookRuns; }

class FileStreamFiles : public ::testing::Test {
protected:
    static constexpr uint32_t kSize = 10 * 1024 * 1024;

    void SetUp() override {
        char dir[] = "/tmp/sk_filestream_XXXXXX";
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    void TearDown() override {
        SetAsyncWaitHook(nullptr);
        StopSoundFileThread();
        // Files go before the folder, because rmdir removes only an empty one. unlink fails on a
        // path that a test has already deleted, and that result is ignored.
        for (const std::string& f : made_) unlink(f.c_str());
        rmdir(dir_.c_str());
    }
    std::string Make(const char* name, uint32_t size) {
        std::string path = dir_ + "/" + name;
        std::vector<uint8_t> bytes(size);
        for (uint32_t i = 0; i < size; ++i) bytes[i] = Byte(i);
        FILE* f = fopen(path.c_str(), "wb");
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a string cannot do.
        EXPECT_NE(f, nullptr);
        if (f) {
            fwrite(bytes.data(), 1, size, f);
            fclose(f);
        }
        made_.push_back(path);
        return path;
    }
    // The shifted terms keep the pattern from repeating every 256 bytes: Byte(0) is 0 but
    // Byte(256) is 7, so data taken from the wrong block does not match.
    static uint8_t Byte(uint32_t i) { return static_cast<uint8_t>((i ^ (i >> 8) ^ (i >> 16)) * 7u); }

    std::string dir_;
    std::vector<std::string> made_;
};


TEST_F(FileStreamFiles, AsyncReadOfTenMegabytesWhileTheHookRuns) {
    std::string path = Make("big.lvl", kSize);
    ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
    s_hookRuns = 0;
    SetAsyncWaitHook(CountHook);
    FileStream s;
    ASSERT_TRUE(s.Open(path.c_str(), true, false, true));
    EXPECT_TRUE(s.IsAsynchronous());
    EXPECT_EQ(s.GetSize(), kSize);
    EXPECT_GE(s_hookRuns.load(), 1);   // the open's wait ran it once
    std::vector<uint8_t> buffer(64 * 2048);
    // Multiples of 2048, 180224 bytes a round. After 58 rounds 32768 bytes are left: one read
    // takes 2048 and the clamp cuts the next from 131072 to 30720.
    const uint32_t requests[] = {2048, 64 * 2048, 6 * 2048, 2048 * 17};
    uint32_t position = 0;
    int issued = 0;
    bool allMatch = true;
    while (position < kSize) {
        uint32_t n = requests[issued % 4];
        if (n > kSize - position) n = kSize - position;
        int before = s_hookRuns.load();
        ASSERT_EQ(s.Read(buffer.data(), n), n) << position;
        EXPECT_GT(s_hookRuns.load(), before);
        // Gathered in one flag, so a wrong block gives one failure and not thousands.
        for (uint32_t i = 0; i < n; ++i) allMatch &= buffer[i] == Byte(position + i);
        position += n;
        ++issued;
        EXPECT_EQ(s.Tell(), position);
    }
    EXPECT_TRUE(allMatch);
    // Seek back and read again at an aligned position.
    s.Seek(2048 * 1000, 1);
    ASSERT_EQ(s.Read(buffer.data(), 4096), 4096u);
    EXPECT_EQ(buffer[0], Byte(2048 * 1000));
    // Origin 2 counts back from the end, so a positive offset lies inside the file.
    s.Seek(10, 2);
    EXPECT_EQ(s.Tell(), kSize - 10);
    EXPECT_EQ(s.Read(buffer.data(), 100), 10u);   // past the end
    EXPECT_TRUE(s.IsOpen());                      // a short read leaves the stream open
    s.Close();
    EXPECT_FALSE(s.IsOpen());
}

TEST_F(FileStreamFiles, OpenFailureLeavesTheStreamClosed) {
    ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
    std::string missing = dir_ + "/missing.lvl";
    for (bool async : {false, true}) {
        FileStream s;
        EXPECT_FALSE(s.Open(missing.c_str(), async, false, false)) << async;
        EXPECT_FALSE(s.IsOpen());
        EXPECT_EQ(s.GetSize(), 0u);
        // The loop variable only lends its address as a one-byte destination; a closed stream
        // delivers nothing into it.
        EXPECT_EQ(s.Read(&async, 1), 0u);
    }
}

TEST_F(FileStreamFiles, CreateWriteAndReadBackSynchronously) {
    std::string path = dir_ + "/Save.profile";
    // Noted before the file exists, so TearDown removes it even when an assertion ends the test
    // early.
    made_.push_back(path);
    {
        FileStream w;
        ASSERT_TRUE(w.Create(path.c_str()));
        EXPECT_EQ(w.WriteString("header:"), 7u);
        // Lowest byte first, the order in which ReadU32 below puts 0x12345678 together. With the 7
        // characters, written without a terminator, the file has 11 bytes.
        uint8_t word[4] = {0x78, 0x56, 0x34, 0x12};
        EXPECT_EQ(w.Write(word, 4), 4u);
    }   // closed by the destructor
    for (bool alternate : {false, true}) {
        FileStream r;
        ASSERT_TRUE(r.Open(path.c_str(), false, alternate, true));
        EXPECT_EQ(r.GetSize(), 11u);
        r.Seek(4, 2);
        EXPECT_EQ(r.ReadU32(), 0x12345678u);
        // Origin 0 is relative to the current position: the word ended at 11, so -11 leads back to
        // the start.
        r.Seek(-11, 0);
        char text[8] = {};
        EXPECT_EQ(r.Read(text, 7), 7u);
        EXPECT_STREQ(text, "header:");
        EXPECT_EQ(r.Write("x", 1), 0u);   // opened for reading
    }
    EXPECT_TRUE(FileExists(path.c_str()));
    EXPECT_TRUE(DeleteDataFile(path.c_str()));
    EXPECT_FALSE(FileExists(path.c_str()));
    EXPECT_FALSE(DeleteDataFile(path.c_str()));
    EXPECT_FALSE(FileExists((dir_ + "/nothing.here").c_str()));
}

TEST(FileStreamWait, WithoutThreadAnAsyncReadFailsInsteadOfHanging) {
    // With no thread to serve the queue, a read that waited for its completion would never return.
    StopSoundFileThread();
    char dir[] = "/tmp/sk_filestream_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string path = std::string(dir) + "/small.bin";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("0123456789", f);
    fclose(f);
    {
        FileStream s;
        ASSERT_TRUE(s.Open(path.c_str(), true, false, false));   // opens run on the caller
        char text[4];
        EXPECT_EQ(s.Read(text, 4), 0u);
    }
    unlink(path.c_str());
    rmdir(dir);
}

}  // namespace
