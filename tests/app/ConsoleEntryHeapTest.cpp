// A console name first registered while a level heap is current (a class's
// variable on its first use in a mission) outlives that heap: its group and
// entry come from platform memory, so the names stay reachable after the
// heap's memory is overwritten.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/ConsoleEntry.h"
#include "base/MemHeap.h"

namespace {

bool s_tstFlag = false;
int8_t s_tstLevel = 0;

TEST(ConsoleEntryHeap, ANameRegisteredWhileALevelHeapIsCurrentOutlivesTheHeap) {
    constexpr size_t kBytes = 64 * 1024;
    auto* buffer = static_cast<uint8_t*>(std::aligned_alloc(64, kBytes));
    ASSERT_NE(buffer, nullptr);
    const int heap = MemHeapCreate(buffer, buffer + kBytes, 16, "TstLevel");
    ASSERT_GE(heap, 0);
    const int previous = MemHeapSelect(heap);
    const int made = ConsoleRegisterVariable("tstlevel.Flag", {ConsoleTypeWord(kConsoleBool, 1), &s_tstFlag});
    const int made2 = ConsoleRegisterVariable("tstlevel.Level", {ConsoleTypeWord(kConsoleInt8, 1), &s_tstLevel});
    MemHeapSelect(previous);
    EXPECT_EQ(MemHeapFreeBytes(heap), MemHeapSize(heap)) << "nothing of the console lies in the level heap";
    MemHeapDestroy(heap);
    std::memset(buffer, 0xA5, kBytes);   // the heap's memory is somebody else's now
    ASSERT_GT(made, 0);
    ASSERT_GT(made2, 0);
    EXPECT_NE(ConsoleFindEntry("tstlevel.Flag"), nullptr);
    EXPECT_EQ(ConsoleExecute(nullptr, "tstlevel.Level 3"), 1);
    EXPECT_EQ(s_tstLevel, 3);
    std::free(buffer);
}

}  // namespace
