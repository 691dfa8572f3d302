/*
 * Tests FileStream on memory buffers: clipped reads and writes, seeking and little-endian
 * decoding. Two further tests cover the process-wide asynchronous wait with its hook and the
 * constant replies of the storage functions. The wait test changes global state, so it sets the
 * completion flag before waiting and removes its hook afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "base/FileStream.h"
#include "platform/win32/Win32.h"

namespace {

std::atomic<int> s_hookRuns{0};
void CountHook() { ++s_hookRuns; }

TEST(FileStream, MemoryStreamReadsWhatIsLeftAndSeeks) {
    uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    FileStream s;
    s.OpenMemory(bytes, sizeof bytes);
    EXPECT_TRUE(s.IsOpen());
    EXPECT_TRUE(s.IsMemory());
    EXPECT_EQ(s.GetSize(), 10u);
    // Two of the ten bytes remain, so a request for four returns 2 and leaves the rest of the
    // buffer at 0xAA.
    s.Seek(8, 1);
    uint8_t out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    EXPECT_EQ(s.Read(out, 4), 2u);
    EXPECT_EQ(out[0], 8);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(out[2], 0xAA);
    EXPECT_EQ(s.Tell(), 10u);
    EXPECT_EQ(s.Read(out, 4), 0u);   // nothing left
    // The cases share one position, so their order matters: 10 - 3 is 7, then 7 - 2 is 5, then 1
    // from the start. An unknown origin leaves it at 1.
    struct Case {
        int32_t offset;
        int origin;
        uint32_t expected;
    } cases[] = {
        {3, 2, 7},     // back from the end
        {-2, 0, 5},    // from the current position
        {1, 1, 1},     // from the start
        {4, 3, 1},     // unknown origin: nothing
        {4, -1, 1},
    };
    for (const Case& c : cases) {
        s.Seek(c.offset, c.origin);
        EXPECT_EQ(s.Tell(), c.expected) << c.offset << "," << c.origin;
    }
    s.Seek(20, 1);   // beyond the end: reads and writes copy nothing
    EXPECT_EQ(s.Read(out, 1), 0u);
    EXPECT_EQ(s.Write(out, 1), 0u);
    s.Close();
    EXPECT_FALSE(s.IsOpen());
}

TEST(FileStream, LittleEndianReadsAndClippedWrites) {
    // The fields take 1 + 2 + 4 + 4 bytes; the last four are 1.0f stored low byte first.
    uint8_t bytes[11] = {0x7F, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x80, 0x3F};
    FileStream s;
    s.OpenMemory(bytes, sizeof bytes);
    EXPECT_EQ(s.ReadU8(), 0x7F);
    EXPECT_EQ(s.ReadU16(), 0x1234);
    EXPECT_EQ(s.ReadU32(), 0x12345678u);
    EXPECT_EQ(s.ReadFloat(), 1.0f);
    EXPECT_EQ(s.ReadU32(), 0u);   // past the end: zeros
    s.Seek(9, 1);
    // From offset 9 two bytes are left, so "c" is dropped and the return value is the count
    // written.
    EXPECT_EQ(s.WriteString("abc"), 2u);
    EXPECT_EQ(bytes[9], 'a');
    EXPECT_EQ(bytes[10], 'b');
}

TEST(FileStreamWait, HookRunsOnceWhenAlreadyCompleteAndPriorityIsRestored) {
    s_hookRuns = 0;
    SetAsyncWaitHook(CountHook);
    // The flag is set first, so this also proves that the hook runs even when there is nothing to
    // wait for.
    SetAsyncFileComplete(true);
    WaitForAsyncFile();
    EXPECT_EQ(s_hookRuns.load(), 1);
    SetAsyncWaitHook(nullptr);
    HANDLE self = GetCurrentThread();
    int before = GetThreadPriority(self);
    // Waits again without a hook, relying on the flag still being set.
    WaitForAsyncFile();
    EXPECT_EQ(GetThreadPriority(self), before);
}

TEST(FileStreamStorage, FixedAnswers) {
    EXPECT_EQ(StorageGetStatus(), 0);
    EXPECT_EQ(StorageGetSizeFor(6144), 6144u);
    EXPECT_EQ(StorageGetFreeSlots(), 100);
    EXPECT_TRUE(StorageTestMark());
    EXPECT_GT(StorageGetFreeBytes(), 0u);
}

}  // namespace
