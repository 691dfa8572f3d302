#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "sound/AsyncFile.h"
#include "sound/SoundFileThread.h"
#include "sound/PatternFileTest.h"
#include "sound/SoundHooks.h"

namespace {

using namespace std::chrono_literals;
using Snd::AsyncFile;
using Snd::FilePlatform;

constexpr uint32_t kBlock = 4096;
constexpr uint32_t kBlocks = 4;

uint8_t PatternByte(uint32_t i) { return static_cast<uint8_t>(i * 29u + (i >> 9)); }

// Polls `done` for up to thirty seconds (a loaded machine may hold the file
// thread back for long).
template <typename F>
bool WaitUntil(F done) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    return done();
}

struct Completion {
    std::atomic<int> calls{0};
    std::atomic<bool> success{false};
    std::atomic<uint32_t> count{0};
    std::atomic<bool> onCaller{false};
    std::thread::id caller = std::this_thread::get_id();

    static void Done(AsyncFile* file, void* context, bool ok) {
        auto* c = static_cast<Completion*>(context);
        c->onCaller = std::this_thread::get_id() == c->caller;
        c->count = file->GetCount();
        c->success = ok;
        ++c->calls;
    }
};

// A file whose raw reads inside [failFrom, failTo) fail a given number of
// times (-1: always), and whose raw reads of block `gateBlock` wait at a gate.
class FaultyAheadFile : public AsyncFile {
public:
    using AsyncFile::AsyncFile;
    ~FaultyAheadFile() override { Close(); }   // the thread may be in ReadRaw
    std::atomic<uint32_t> failFrom{0xFFFFFFFFu}, failTo{0xFFFFFFFFu};
    std::atomic<int> failures{0};
    std::atomic<int> attemptsInRange{0};
    std::atomic<uint32_t> gateBlock{0xFFFFFFFFu};
    std::atomic<bool> gateOpen{true};
    std::atomic<bool> atGate{false};

    bool SeekRaw(uint32_t offset) override {
        at_ = offset;
        return AsyncFile::SeekRaw(offset);
    }
    uint32_t ReadRaw(void* buffer, uint32_t count) override {
        const uint32_t at = at_;
        if (at / kBlock == gateBlock.load()) {
            atGate = true;
            while (!gateOpen.load()) std::this_thread::sleep_for(1ms);
        }
        if (at >= failFrom.load() && at < failTo.load()) {
            ++attemptsInRange;
            const int f = failures.load();
            if (f != 0) {
                if (f > 0) --failures;
                return 0;
            }
        }
        const uint32_t got = AsyncFile::ReadRaw(buffer, count);
        at_ = at + got;
        return got;
    }

private:
    uint32_t at_ = 0;   // raw offset (file thread only)
};

class ReadAheadTest : public PatternFileTest {
protected:
    ReadAheadTest() : PatternFileTest(kSize, PatternByte) {}
    static constexpr uint32_t kSize = 10 * kBlock + 123;

    bool Open(AsyncFile& f) {
        f.SetReadAhead(kBlock, kBlocks);
        return f.OpenAsync(path_.c_str(), FilePlatform::kRead, 0x20000, 2048, 4);
    }
    // Reads and waits for the completion; the bytes delivered.
    static uint32_t ReadAt(AsyncFile& f, Completion& c, uint32_t position, uint8_t* out, uint32_t count) {
        const int before = c.calls.load();
        f.SetPosition(position);
        f.ReadAsync(out, count);
        EXPECT_TRUE(WaitUntil([&] { return c.calls.load() > before; })) << position;
        return c.count.load();
    }
};

TEST_F(ReadAheadTest, ReadsAcrossBlocksAndSeeksBothWaysDeliverTheFile) {
    Completion c;
    AsyncFile f(Completion::Done, &c);
    ASSERT_TRUE(Open(f));
    EXPECT_EQ(f.ReadAheadBlockBytes(), kBlock);
    EXPECT_EQ(f.ReadAheadBlocks(), kBlocks);
    std::vector<uint8_t> store(8 * kBlock + 64);
    uint8_t* out = store.data() + (64 - reinterpret_cast<uintptr_t>(store.data()) % 64) % 64;
    struct Case {
        uint32_t position, count, misalign;
    } cases[] = {
        {0, 16, 0},                       // first read: the thread fills block 0
        {kBlock - 10, 20, 0},             // spans the buffered block and the next
        {2 * kBlock, kBlock, 0},          // exactly one block
        {100, 10, 0},                     // back across two blocks
        {3 * kBlock - 1, 2, 3},           // back by one, across a boundary
        {9 * kBlock + 7, 40, 0},          // far forward, outside the window
        {kBlock, 6 * kBlock + 5, 0},      // longer than the window: whole blocks go straight
        {kBlock + 1, 6 * kBlock, 1},      // the same, unaligned
        {5 * kBlock - 3, kBlock + 6, 0},  // back into the middle
    };
    for (const Case& k : cases) {
        ASSERT_EQ(ReadAt(f, c, k.position, out + k.misalign, k.count), k.count) << k.position;
        EXPECT_TRUE(c.success.load()) << k.position;
        EXPECT_TRUE(Matches(out + k.misalign, k.position, k.count)) << k.position;
        EXPECT_EQ(f.GetPosition(), k.position + k.count);
        EXPECT_TRUE(WaitUntil([&] { return f.GetCount() == 0; }));
    }

    // Sequential small reads of the whole file: after the first, every read
    // finds its blocks filled ahead and completes before ReadAsync returns.
    bool allMatch = true;
    int reads = 0, atOnce = 0;
    f.SetPosition(0);
    for (uint32_t position = 0; position < 10 * kBlock; position += 100, ++reads) {
        if (reads > 0) {
            EXPECT_TRUE(WaitUntil([&] {
                return f.IsBlockReady(position / kBlock) && f.IsBlockReady((position + 99) / kBlock);
            })) << position;
        }
        const int before = c.calls.load();
        f.ReadAsync(out, 100);
        if (c.calls.load() > before && c.onCaller.load()) ++atOnce;
        ASSERT_TRUE(WaitUntil([&] { return c.calls.load() > before; }));
        allMatch &= c.success.load() && Matches(out, position, 100);
    }
    EXPECT_TRUE(allMatch);
    EXPECT_EQ(atOnce, reads - 1);
    EXPECT_GE(f.ReadAheadFills(), 8u);
}

TEST_F(ReadAheadTest, EndOfFileInTheMiddleOfTheReadAhead) {
    Completion c;
    AsyncFile f(Completion::Done, &c);
    ASSERT_TRUE(Open(f));
    std::vector<uint8_t> out(3 * kBlock);
    // Blocks 8, 9 and the short block 10 get filled; nothing beyond the end.
    ASSERT_EQ(ReadAt(f, c, 8 * kBlock, out.data(), 10), 10u);
    ASSERT_TRUE(WaitUntil([&] { return f.IsBlockReady(10); }));
    EXPECT_FALSE(f.IsBlockReady(11));
    struct Case {
        uint32_t position, count, delivered;
    } cases[] = {
        {9 * kBlock + 5, 2 * kBlock, kSize - 9 * kBlock - 5},   // into the short block
        {kSize - 50, 200, 50},          // runs past the end inside it
        {kSize, 10, 0},                 // at the end
        {kSize + 500, 10, 0},           // beyond it
    };
    for (const Case& k : cases) {
        const int before = c.calls.load();
        f.SetPosition(k.position);
        f.ReadAsync(out.data(), k.count);
        EXPECT_EQ(c.calls.load(), before + 1) << k.position;   // at once, from the blocks
        EXPECT_FALSE(c.success.load()) << k.position;
        EXPECT_EQ(c.count.load(), k.delivered) << k.position;
        EXPECT_EQ(f.GetPosition(), k.position + k.delivered);
        EXPECT_TRUE(Matches(out.data(), k.position, k.delivered)) << k.position;
    }
    // A file smaller than one block: one raw read, the read ends at its end.
    std::string small = dir_ + "/small.bin";
    FILE* s = fopen(small.c_str(), "wb");
    ASSERT_NE(s, nullptr);
    fwrite("0123456789", 1, 10, s);
    fclose(s);
    Completion c2;
    FaultyAheadFile g(Completion::Done, &c2);
    g.failFrom = 0;   // counts every raw read
    g.SetReadAhead(kBlock, kBlocks);
    ASSERT_TRUE(g.OpenAsync(small.c_str(), FilePlatform::kRead, 0, 2048, 4));
    ASSERT_EQ(ReadAt(g, c2, 4, out.data(), 100), 6u);
    EXPECT_FALSE(c2.success.load());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), 6), "456789");
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(g.attemptsInRange.load(), 1);
    g.Close();
    unlink(small.c_str());
}

std::mutex s_logLock;
std::vector<std::string> s_logLines;
void CaptureLog(const char* line) {
    std::lock_guard<std::mutex> lock(s_logLock);
    s_logLines.emplace_back(line);
}

TEST_F(ReadAheadTest, ReadErrorAheadIsReportedByTheReadThatNeedsIt) {
    LogSetCallback(CaptureLog);
    LogSetLevels(1u << 3, 0);
    {
        std::lock_guard<std::mutex> lock(s_logLock);
        s_logLines.clear();
    }
    struct Case {
        int failures;
        bool success;
        int attempts;   // raw reads of block 2, the read-ahead's included
    } cases[] = {
        {2, true, 3},                              // the read's second try recovers
        {-1, false, 1 + AsyncFile::kReadRetries},  // gives up and reports once
    };
    for (const Case& k : cases) {
        Completion c;
        FaultyAheadFile f(Completion::Done, &c);
        f.failFrom = 2 * kBlock;
        f.failTo = 3 * kBlock;
        f.failures = k.failures;
        ASSERT_TRUE(Open(f));
        std::vector<uint8_t> out(2 * kBlock);
        // Blocks 0 and 1 read fine while the read-ahead of block 2 has failed.
        ASSERT_EQ(ReadAt(f, c, 0, out.data(), 2 * kBlock - 8), 2 * kBlock - 8);
        EXPECT_TRUE(c.success.load());
        ASSERT_TRUE(WaitUntil([&] { return f.attemptsInRange.load() >= 1; }));
        EXPECT_EQ(ReadAt(f, c, 2 * kBlock - 8, out.data(), 4), 4u);
        EXPECT_TRUE(c.success.load());
        // The read that needs block 2 retries and reports.
        const uint32_t got = ReadAt(f, c, 2 * kBlock - 4, out.data(), 100);
        EXPECT_EQ(c.success.load(), k.success) << k.failures;
        EXPECT_EQ(f.attemptsInRange.load(), k.attempts) << k.failures;
        EXPECT_EQ(got, k.success ? 100u : 4u) << k.failures;
        EXPECT_EQ(f.GetPosition(), 2 * kBlock - 4 + got);
        EXPECT_TRUE(Matches(out.data(), 2 * kBlock - 4, got));
    }
    std::lock_guard<std::mutex> lock(s_logLock);
    int reports = 0;
    for (const std::string& line : s_logLines)
        if (line.find("failed after 4 tries") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

TEST_F(ReadAheadTest, StopWithAFillInFlightJoinsAndReadingGoesOnAfterARestart) {
    Completion c;
    FaultyAheadFile f(Completion::Done, &c);
    f.gateBlock = 1;
    f.gateOpen = false;
    ASSERT_TRUE(Open(f));
    std::vector<uint8_t> out(kBlock);
    ASSERT_EQ(ReadAt(f, c, 0, out.data(), 64), 64u);
    ASSERT_TRUE(WaitUntil([&] { return f.atGate.load(); }));   // filling block 1

    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        StopSoundFileThread();
        stopped = true;
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(stopped.load());   // the stop waits for the fill
    f.gateOpen = true;
    stopper.join();
    EXPECT_FALSE(Snd::IsSoundFileThreadRunning());

    // The block filled at the stop is served; one never filled fails at once.
    EXPECT_TRUE(f.IsBlockReady(1));
    const int before = c.calls.load();
    f.SetPosition(kBlock + 10);
    f.ReadAsync(out.data(), 32);
    EXPECT_EQ(c.calls.load(), before + 1);
    EXPECT_TRUE(c.success.load());
    EXPECT_TRUE(Matches(out.data(), kBlock + 10, 32));
    f.SetPosition(7 * kBlock);
    f.ReadAsync(out.data(), 32);
    EXPECT_EQ(c.calls.load(), before + 2);
    EXPECT_FALSE(c.success.load());

    ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
    ASSERT_EQ(ReadAt(f, c, 7 * kBlock, out.data(), 32), 32u);
    EXPECT_TRUE(c.success.load());
    EXPECT_TRUE(Matches(out.data(), 7 * kBlock, 32));

    // Destroying a file whose fill is in flight waits for it.
    auto* g = new FaultyAheadFile(Completion::Done, &c);
    g->gateBlock = 0;
    g->gateOpen = false;
    ASSERT_TRUE(Open(*g));
    ASSERT_TRUE(WaitUntil([&] { return g->atGate.load(); }));
    std::thread opener([&] {
        std::this_thread::sleep_for(10ms);
        g->gateOpen = true;
    });
    delete g;
    opener.join();
}

std::atomic<int> s_allocs{0};
void* CountingAlloc(size_t bytes) {
    ++s_allocs;
    return malloc(bytes);
}
void CountingFree(void* p) { free(p); }

TEST_F(ReadAheadTest, BlocksAreAllocatedAtTheOpenOnly) {
    Snd::SetAllocHooks(Snd::kHookPairSound, CountingAlloc, CountingFree);
    s_allocs = 0;
    {
        Completion c;
        AsyncFile f(Completion::Done, &c);
        ASSERT_TRUE(Open(f));
        const int atOpen = s_allocs.load();
        EXPECT_EQ(atOpen, 1);
        std::vector<uint8_t> out(3 * kBlock);
        for (uint32_t p = 0; p + 3 * kBlock <= kSize; p += 1000) ReadAt(f, c, p, out.data(), 3 * kBlock);
        EXPECT_EQ(s_allocs.load(), atOpen);
        // A file opened in direct mode does not read ahead.
        AsyncFile d(Completion::Done, &c);
        d.SetReadAhead(kBlock, kBlocks);
        ASSERT_TRUE(d.OpenAsync(path_.c_str(), FilePlatform::kRead | FilePlatform::kDirect, 0, 2048, 4));
        EXPECT_EQ(d.ReadAheadBlockBytes(), 0u);
    }
    Snd::SetAllocHooks(Snd::kHookPairSound, nullptr, nullptr);
}

}  // namespace
