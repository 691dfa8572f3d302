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

uint8_t Byte(uint32_t i) { return static_cast<uint8_t>((i ^ (i >> 7) ^ (i >> 15)) * 13u); }

std::atomic<int> s_hookRuns{0};
void CountHook() { ++s_hookRuns; }

// Reads and seeks of an asynchronous stream across the read-ahead blocks,
// sequential (large blocks) and not (double buffering), against the file.
TEST(FileStreamReadAhead, SeeksAndReadsAcrossBlocksMatchTheFile) {
    constexpr uint32_t kSize = 3 * 1024 * 1024 + 4321;
    char dir[] = "/tmp/sk_streamahead_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/level.lvl";
    {
        std::vector<uint8_t> bytes(kSize);
        for (uint32_t i = 0; i < kSize; ++i) bytes[i] = Byte(i);
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, kSize, f);
        fclose(f);
    }
    ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
    SetAsyncWaitHook(CountHook);
    struct Step {
        int32_t offset;
        int origin;
        uint32_t count;
        uint32_t delivered;
    } steps[] = {
        {0, 1, 8, 8},                              // header
        {262144 - 6, 1, 12, 12},                   // across the first block boundary
        {-100, 0, 40, 40},                         // back a little
        {2000000, 1, 300000, 300000},              // far forward, several blocks
        {100, 1, 1500000, 1500000},                // back to the start, longer than the window
        {32768 - 1, 1, 2, 2},                      // across a small block boundary
        {20, 2, 100, 20},                          // end of file in the middle of a read
        {0, 2, 10, 0},                             // at the end
        {kSize / 2, 1, 65536, 65536},              // and back into the middle
    };
    for (bool sequential : {true, false}) {
        FileStream s;
        ASSERT_TRUE(s.Open(path.c_str(), true, false, sequential));
        EXPECT_EQ(s.GetSize(), kSize);
        std::vector<uint8_t> out(1600000);
        for (const Step& k : steps) {
            s.Seek(k.offset, k.origin);
            const uint32_t at = s.Tell();
            const int hookBefore = s_hookRuns.load();
            ASSERT_EQ(s.Read(out.data(), k.count), k.delivered) << sequential << " " << at;
            EXPECT_GE(s_hookRuns.load(), hookBefore + 1);
            EXPECT_EQ(s.Tell(), at + k.delivered);
            bool match = true;
            for (uint32_t i = 0; i < k.delivered; ++i) match &= out[i] == Byte(at + i);
            EXPECT_TRUE(match) << sequential << " " << at;
        }
        // Little-endian words read one after another, across blocks.
        s.Seek(262144 - 5, 1);
        uint32_t word = s.ReadU32();
        uint32_t expected = Byte(262139) | Byte(262140) << 8 | Byte(262141) << 16 | uint32_t(Byte(262142)) << 24;
        EXPECT_EQ(word, expected);
        EXPECT_EQ(s.ReadU16(), static_cast<uint16_t>(Byte(262143) | Byte(262144) << 8));
        s.Close();
        EXPECT_FALSE(s.IsOpen());
    }
    SetAsyncWaitHook(nullptr);
    StopSoundFileThread();
    unlink(path.c_str());
    rmdir(dir);
}

}  // namespace
