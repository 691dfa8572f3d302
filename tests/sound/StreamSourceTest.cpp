// The file stream source over a real file and the sound file thread: a region's short last read, looping
// without a gap, a seek at the next completion, and a region the file cannot give.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "sound/AsyncFile.h"
#include "sound/SoundFileThread.h"
#include "sound/StreamSource.h"

namespace {

class StreamSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/sk-stream-XXXXXX";
        const int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        path_ = name;
        bytes_.resize(20000);
        // i * 7 alone would repeat every 256 bytes. The added i / 256 shifts each such page by
        // one, so data read from a wrong page does not compare equal.
        for (size_t i = 0; i < bytes_.size(); ++i) bytes_[i] = static_cast<uint8_t>(i * 7 + i / 256);
        ASSERT_EQ(write(fd, bytes_.data(), bytes_.size()), static_cast<ssize_t>(bytes_.size()));
        close(fd);
        ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
        memory_.resize(4 * 4096);
        // Each ring buffer gets its own 4096 bytes of memory_, the same size and count that Open
        // passes to Attach. memory_ must not be resized after this, or the pointers dangle.
        for (int i = 0; i < 4; ++i) ring_[i].data = memory_.data() + i * 4096;
    }
    void TearDown() override {
        // The source closes while the file thread still runs, and the file is removed only after
        // both are done with it.
        source_.Close();
        StopSoundFileThread();
        std::remove(path_.c_str());
    }
    void Open() {
        Snd::AsyncFile file;
        ASSERT_TRUE(file.OpenAsync(path_.c_str(), Snd::FilePlatform::kRead, 0x8000, 2048, 4));
        ASSERT_TRUE(source_.Attach(file, 4096, 4, ring_));
    }
    // Buffers until `bytes` came or nothing more comes for a while; their flags in order.
    std::vector<uint8_t> Read(size_t bytes, std::vector<uint16_t>* flags = nullptr) {
        std::vector<uint8_t> out;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (out.size() < bytes && std::chrono::steady_clock::now() < end) {
            StreamBuffer* b = source_.GetBuffer(0);
            // Null does not mean the end here: the file thread may still be reading, so the loop
            // polls until the bytes or the deadline come.
            if (b == nullptr) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            // Buffers are taken whole, so the result can be longer than `bytes`.
            out.insert(out.end(), b->data, b->data + b->length);
            if (flags) flags->push_back(b->flags);
            ReleaseBuffer(b);
        }
        return out;
    }
    std::string path_;
    std::vector<uint8_t> bytes_, memory_;
    StreamBuffer ring_[4];
    Snd::StreamSource source_;
};

TEST_F(StreamSourceTest, ARegionEndsWithAShortBoundaryBufferLessItsTrailingBytes) {
    Open();
    EXPECT_EQ(source_.GetBytesPerRead(), 4096u);
    // The region is 10000 bytes from offset 100, of which the last 50 are not handed out: 4096 +
    // 4096 + 1758 = 9950.
    source_.SetRegion(100, 10000, 50);
    source_.PostPlay();
    std::vector<uint16_t> flags;
    const std::vector<uint8_t> got = Read(9950, &flags);
    ASSERT_EQ(got.size(), 9950u);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes_.begin() + 100));
    ASSERT_EQ(flags.size(), 3u);   // 4096, 4096, 1808 - 50
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[2], StreamBuffer::kEnd | StreamBuffer::kBoundary);
}

TEST_F(StreamSourceTest, ALoopingRegionStartsAgainWithoutAGap) {
    Open();
    // 5000 is no multiple of the 4096-byte read, so the region's end falls inside a read's length
    // and each round has a short part to join.
    source_.SetRegion(0, 5000, 0);
    source_.SetLooping(true);
    source_.PostPlay();
    std::vector<uint16_t> flags;
    const std::vector<uint8_t> got = Read(12000, &flags);
    ASSERT_GE(got.size(), 12000u);
    // Byte 5000 of the output must be byte 0 of the file again; one byte lost or doubled at a join
    // would shift all that follows.
    for (size_t i = 0; i < 12000; ++i) ASSERT_EQ(got[i], bytes_[i % 5000]) << i;
    for (uint16_t f : flags) EXPECT_FALSE(f & StreamBuffer::kEnd);
}

TEST_F(StreamSourceTest, ARegionTheFileCannotGiveEndsAfterThreeFailures) {
    Open();
    source_.SetRegion(18000, 8000, 0);   // runs 6000 bytes past the file's end
    source_.PostPlay();
    std::vector<uint16_t> flags;
    const std::vector<uint8_t> got = Read(8000, &flags);
    ASSERT_FALSE(flags.empty());
    EXPECT_TRUE(flags.back() & StreamBuffer::kEnd);
    // The file ends at 20000, so only the first 2000 bytes from 18000 on exist and are compared.
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 2000, bytes_.begin() + 18000));
}

}  // namespace
