/*
 * Exercises file access at two levels: FilePlatform, which reads and writes synchronously through
 * an optional buffer, and AsyncFile, whose requests are served by the sound file thread and
 * reported through a callback. Most asynchronous tests pass a Completion as the callback's context
 * and wait on its call counter. An open reports too, so the first read after it is call number
 * two. FaultyFile replaces the raw read to make the thread fail or stand still on demand. The
 * thread is shared by the whole process, so the test that stops it checks the running state on
 * both sides.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/Log.h"
#include "sound/AsyncFile.h"
#include "sound/FilePlatform.h"
#include "sound/SoundFileThread.h"
#include "sound/PatternFileTest.h"

namespace {

using namespace std::chrono_literals;
using Snd::AsyncFile;
using Snd::FilePlatform;

// The product repeats every 256 bytes; the shift adds one for each 2048-byte block. PatternByte(0)
// is 0, PatternByte(2048) is 1 and PatternByte(0x20000) is 64, so a read from the wrong block or
// buffer window does not match.
uint8_t PatternByte(uint32_t i) { return static_cast<uint8_t>(i * 131u + (i >> 11)); }

// A temporary folder with one patterned data file.
class FileThreadTest : public PatternFileTest {
protected:
    FileThreadTest() : PatternFileTest(kSize, PatternByte) {}
    // Three full windows of 0x20000 and a partial one, so the end of the file falls inside a
    // buffer.
    static constexpr uint32_t kSize = 3 * 0x20000 + 777;
};

// Completion record shared with the file thread.
struct Completion {
    std::atomic<int> calls{0};
    std::atomic<bool> success{false};
    std::atomic<uint32_t> count{0};
    std::thread::id thread;
    std::mutex mutex;
    std::vector<int> order;
    int tag = 0;

    static void Done(AsyncFile* file, void* context, bool ok) {
        auto* c = static_cast<Completion*>(context);
        {
            std::lock_guard<std::mutex> lock(c->mutex);
            c->thread = std::this_thread::get_id();
        }
        // Taken inside the callback, because the file's count is back at 0 once the request is
        // over.
        c->count = file->GetCount();
        c->success = ok;
        // Raised last: whoever sees the new number through WaitFor can then read count, success
        // and thread of that completion, even without the mutex.
        ++c->calls;
    }
    // Up to thirty seconds: a loaded machine may hold the file thread back for long.
    bool WaitFor(int n) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (calls.load() < n && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
        // Asked once more after the loop, so a completion that arrives right at the deadline still
        // counts.
        return calls.load() >= n;
    }
};

// A file whose raw reads fail a given number of times (-1: always), or wait
// at a gate.
class FaultyFile : public AsyncFile {
public:
    using AsyncFile::AsyncFile;
    std::atomic<int> failures{0};
    std::atomic<int> rawReads{0};
    std::atomic<bool>* gate = nullptr;
    uint32_t ReadRaw(void* buffer, uint32_t count) override {
        // Counted before the gate, so a nonzero value tells a test that the thread has entered the
        // read, even while it is held there.
        ++rawReads;
        while (gate && !gate->load()) std::this_thread::sleep_for(1ms);
        int f = failures.load();
        if (f != 0) {
            // Only positive numbers count down, so -1 fails for good. With 2, the first two reads
            // return 0 and the third reaches the file.
            if (f > 0) --failures;
            return 0;
        }
        return AsyncFile::ReadRaw(buffer, count);
    }
};

TEST_F(FileThreadTest, SyncReadsThroughTheBufferMatchStraightReads) {
    FilePlatform f;
    ASSERT_TRUE(f.Open(path_.c_str(), FilePlatform::kRead, 0x20000, 2048, 4));
    EXPECT_EQ(f.GetSize(), kSize);
    EXPECT_EQ(f.BlockSize(), 0x20000u);   // raised to the buffer size
    std::vector<uint8_t> store(0x50000 + 64);
    // Rounds up to the next multiple of 64: an address 16 past one moves on by 48. The outer
    // remainder turns 64 into 0 when the address is aligned already. The spare 64 bytes in the
    // store make room for the shift.
    uint8_t* aligned = store.data() + (64 - reinterpret_cast<uintptr_t>(store.data()) % 64) % 64;
    // Whole windows into an aligned and a misaligned destination, a range inside one window, 16
    // bytes before and 48 after a boundary, and one byte more than a window.
    struct Case {
        uint32_t position, count, misalign;
    } cases[] = {
        {0, 0x40000, 0}, {0, 0x40000, 1}, {100, 5000, 0}, {0x1FFF0, 64, 3}, {0x20000, 0x20001, 0},
    };
    for (const Case& c : cases) {
        f.SeekTo(c.position);
        uint32_t got = f.Read(aligned + c.misalign, c.count);
        EXPECT_EQ(got, c.count) << c.position;
        EXPECT_TRUE(Matches(aligned + c.misalign, c.position, c.count)) << c.position << " " << c.misalign;
        EXPECT_EQ(f.Tell(), c.position + c.count);
    }
    // Past the end: fewer bytes, the position moves by what came.
    f.SeekTo(kSize - 40);
    EXPECT_EQ(f.Read(aligned, 100), 40u);
    EXPECT_TRUE(Matches(aligned, kSize - 40, 40));
    EXPECT_EQ(f.Tell(), kSize);
    EXPECT_EQ(f.Read(nullptr, 10), 0u);
}

TEST_F(FileThreadTest, SeekInsideTheBufferMakesNoRawAccess) {
    FilePlatform f;
    ASSERT_TRUE(f.Open(path_.c_str(), FilePlatform::kRead, 0x20000, 2048, 4));
    uint8_t small[16];
    ASSERT_EQ(f.Read(small, 16), 16u);
    // Taken after the first read has filled the buffer, so any later increase means that the file
    // was accessed again.
    uint32_t raw = f.RawAccessCount();
    for (uint32_t p : {5000u, 100u}) {
        f.SeekTo(p);
        ASSERT_EQ(f.Read(small, 16), 16u);
        EXPECT_TRUE(Matches(small, p, 16));
    }
    EXPECT_TRUE(f.IsBuffered(0x1000, 0x100));
    EXPECT_FALSE(f.IsBuffered(0x1FFF0, 0x20));   // runs past the buffered span
    f.SeekTo(0x1FFF0);
    ASSERT_EQ(f.Read(small, 16), 16u);   // uses the buffer up
    EXPECT_TRUE(Matches(small, 0x1FFF0, 16));
    EXPECT_EQ(f.RawAccessCount(), raw);
    // Reading up to the last byte gives up the window, so even an earlier part of it no longer
    // counts as buffered.
    EXPECT_FALSE(f.IsBuffered(0x1000, 0x100));
    ASSERT_EQ(f.Read(small, 16), 16u);   // the next window
    EXPECT_TRUE(Matches(small, 0x20000, 16));
    EXPECT_GT(f.RawAccessCount(), raw);
}

TEST_F(FileThreadTest, WriteModeCreatesAndDirectModeReadsBack) {
    std::string out = dir_ + "/out.bin";
    {
        FilePlatform w;
        ASSERT_TRUE(w.Open(out.c_str(), 15, 0, 2048, 4));
        EXPECT_TRUE(w.OpenFlags() & FilePlatform::kDirect);
        EXPECT_EQ(w.Write("hello world", 11), 11u);
        // Seeking back in write mode overwrites in place: only the "w" changes, and the length
        // stays 11.
        w.SeekTo(6);
        EXPECT_EQ(w.Write("W", 1), 1u);
    }
    FilePlatform r;
    ASSERT_TRUE(r.Open(out.c_str(), 9, 0, 2048, 4));
    char text[12] = {};
    r.SeekTo(3);
    // From position 3 of 11 bytes, 8 remain. The zeroed rest of the array ends the string.
    EXPECT_EQ(r.Read(text, 20), 8u);
    EXPECT_STREQ(text, "lo World");
    r.Close();
    EXPECT_FALSE(r.IsOpen());
    EXPECT_FALSE(r.Open((dir_ + "/missing.bin").c_str(), 1, 0, 2048, 4));
    unlink(out.c_str());
}

TEST_F(FileThreadTest, BufferedReadCompletesAtOnceOthersOnTheThread) {
    Completion c;
    AsyncFile f(Completion::Done, &c);
    ASSERT_TRUE(f.OpenAsync(path_.c_str(), FilePlatform::kRead, 0x20000, 2048, 4));
    EXPECT_EQ(c.calls.load(), 1);   // the open completes before the call returns
    EXPECT_EQ(f.GetNameHash() != 0, true);
    uint8_t data[256];
    f.SetPosition(0);
    f.ReadAsync(data, 100);
    ASSERT_TRUE(c.WaitFor(2));
    EXPECT_TRUE(c.success.load());
    EXPECT_NE(c.thread, std::this_thread::get_id());
    EXPECT_EQ(c.count.load(), 100u);
    EXPECT_EQ(f.GetCount(), 0u);
    EXPECT_EQ(f.GetPosition(), 100u);
    // Bytes 100 to 255 are in the window that the first read loaded. The callback then runs inside
    // ReadAsync on the caller's thread, so a caller must not hold a plain mutex that its callback
    // locks.
    f.ReadAsync(data, 156);   // inside the buffer now
    EXPECT_EQ(c.calls.load(), 3);
    EXPECT_EQ(c.thread, std::this_thread::get_id());
    EXPECT_TRUE(Matches(data, 100, 156));
}

TEST_F(FileThreadTest, ReadPastTheEndDeliversWhatIsThereAndFails) {
    Completion c;
    AsyncFile f(Completion::Done, &c);
    ASSERT_TRUE(f.OpenAsync(path_.c_str(), FilePlatform::kRead, 0, 2048, 4));
    std::vector<uint8_t> data(4096);
    f.SetPosition(kSize - 1000);
    f.ReadAsync(data.data(), 4096);
    ASSERT_TRUE(c.WaitFor(2));
    // Unlike the synchronous Read, which just returns the smaller number, a short asynchronous
    // read is reported as failed. Its bytes are still delivered and the position still moves, so a
    // callback has to look at the count as well.
    EXPECT_FALSE(c.success.load());
    EXPECT_EQ(c.count.load(), 1000u);
    EXPECT_EQ(f.GetPosition(), kSize);
    EXPECT_TRUE(Matches(data.data(), kSize - 1000, 1000));
}

TEST_F(FileThreadTest, EqualPrioritiesKeepArrivalOrderHigherOvertakes) {
    std::atomic<bool> gate{false};
    // The gate and this record are declared before the file that uses them and so are destroyed
    // after it.
    Completion blocker;
    FaultyFile first(Completion::Done, &blocker);
    first.gate = &gate;
    ASSERT_TRUE(first.OpenAsync(path_.c_str(), FilePlatform::kRead | FilePlatform::kDirect, 0, 2048, 4));
    uint8_t buf[4][64];
    first.ReadAsync(buf[0], 64);
    // Without this wait the first request could still be queued when the others arrive, and the
    // high one could overtake it as well.
    ASSERT_TRUE([&] {   // the thread is inside the first request
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (first.rawReads.load() == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return first.rawReads.load() > 0;
    }());

    std::mutex orderLock;
    std::vector<int> order;
    struct Tagged {
        int tag;
        std::mutex* lock;
        std::vector<int>* order;
    };
    auto done = [](AsyncFile*, void* context, bool) {
        auto* t = static_cast<Tagged*>(context);
        std::lock_guard<std::mutex> lock(*t->lock);
        t->order->push_back(t->tag);
    };
    Tagged tags[3] = {{1, &orderLock, &order}, {2, &orderLock, &order}, {3, &orderLock, &order}};
    AsyncFile a(done, &tags[0]), b(done, &tags[1]), high(done, &tags[2]);
    for (AsyncFile* f : {&a, &b, &high})
        ASSERT_TRUE(f->OpenAsync(path_.c_str(), FilePlatform::kRead | FilePlatform::kDirect, 0, 2048, 4));
    // Each open has already appended its tag, which would leave 1, 2, 3 in front of the order
    // under test.
    order.clear();   // the opens reported too
    high.SetPriority(0);   // 1.0; the others keep 0.0
    EXPECT_FLOAT_EQ(high.GetPriority(), 1.0f);
    a.ReadAsync(buf[1], 64);
    b.ReadAsync(buf[2], 64);
    high.ReadAsync(buf[3], 64);
    // The thread is held at the gate, so none of the three can have been taken yet.
    EXPECT_TRUE(a.IsQueued() && b.IsQueued() && high.IsQueued());
    gate = true;
    for (const auto deadline = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < deadline;) {
        {
            std::lock_guard<std::mutex> lock(orderLock);
            if (order.size() == 3) break;
        }
        std::this_thread::sleep_for(1ms);
    }
    std::lock_guard<std::mutex> lock(orderLock);
    // The high request came last but is served first; the two of equal priority keep the order in
    // which they were issued.
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}

std::mutex s_logLock;
std::vector<std::string> s_logLines;
void CaptureLog(const char* line) {
    // The line may be logged on the file thread while the test reads the list, so both sides take
    // the lock. The text is copied into a string.
    std::lock_guard<std::mutex> lock(s_logLock);
    s_logLines.emplace_back(line);
}

TEST_F(FileThreadTest, FailedReadIsRetriedABoundedNumberOfTimes) {
    LogSetCallback(CaptureLog);
    LogSetLevels(1u << 3, 0);
    {
        std::lock_guard<std::mutex> lock(s_logLock);
        s_logLines.clear();
    }
    struct Case {
        int failures;
        bool success;
        int rawReads;
    } cases[] = {
        {2, true, 3},                                  // recovers on the third try
        {-1, false, 1 + AsyncFile::kReadRetries},      // gives up and reports
    };
    for (const Case& k : cases) {
        Completion c;
        FaultyFile f(Completion::Done, &c);
        ASSERT_TRUE(f.OpenAsync(path_.c_str(), FilePlatform::kRead | FilePlatform::kDirect, 0, 2048, 4));
        // Set before the request is issued, so the thread finds the number in place at its first
        // raw read.
        f.failures = k.failures;
        std::vector<uint8_t> data(8192);
        f.SetPosition(4096);
        f.ReadAsync(data.data(), 8192);
        // The retries stay hidden from the callback: however many raw reads were made, the request
        // reports once.
        ASSERT_TRUE(c.WaitFor(2));
        EXPECT_EQ(c.success.load(), k.success) << k.failures;
        EXPECT_EQ(f.rawReads.load(), k.rawReads) << k.failures;
        // A read that gave up leaves the position where it started, so the caller can issue it
        // again; a successful one moves from 4096 to 12288.
        EXPECT_EQ(f.GetPosition(), k.success ? 4096u + 8192u : 4096u);
        if (k.success) {
            EXPECT_TRUE(Matches(data.data(), 4096, 8192));
        }
    }
    std::lock_guard<std::mutex> lock(s_logLock);
    int reports = 0;
    for (const std::string& line : s_logLines)
        if (line.find("failed after 4 tries") != std::string::npos) ++reports;
    // Only the read that gave up is reported; the one that recovered on its third try adds no such
    // line.
    EXPECT_EQ(reports, 1);
}

TEST_F(FileThreadTest, StopJoinsAndLaterReadsFailAtOnce) {
    EXPECT_TRUE(StartSoundFileThread(0x7FFFFFFF));   // already started
    EXPECT_TRUE(Snd::IsSoundFileThreadRunning());
    StopSoundFileThread();
    EXPECT_FALSE(Snd::IsSoundFileThreadRunning());
    StopSoundFileThread();   // a second stop does nothing

    Completion c;
    AsyncFile f(Completion::Done, &c);
    ASSERT_TRUE(f.OpenAsync(path_.c_str(), FilePlatform::kRead, 0, 2048, 4));
    uint8_t data[64];
    f.ReadAsync(data, 64);
    EXPECT_EQ(c.calls.load(), 2);   // completed before returning
    EXPECT_FALSE(c.success.load());
    // The refused request is not left in the queue, so a thread started later does not run it by
    // surprise.
    EXPECT_FALSE(f.IsQueued());

    ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));   // a new thread serves again
    // The same open file goes on working with the new thread. The refused read did not move its
    // position, so the data comes from offset 0.
    f.ReadAsync(data, 64);
    ASSERT_TRUE(c.WaitFor(3));
    EXPECT_TRUE(c.success.load());
    EXPECT_TRUE(Matches(data, 0, 64));
}

TEST_F(FileThreadTest, TakeOverMovesTheOpenFile) {
    Completion c1, c2;
    AsyncFile from(Completion::Done, &c1);
    ASSERT_TRUE(from.OpenAsync(path_.c_str(), FilePlatform::kRead, 0x20000, 2048, 4));
    from.SetPosition(500);
    AsyncFile to(Completion::Done, &c2);
    to.TakeOver(from);
    EXPECT_FALSE(from.IsOpen());
    EXPECT_TRUE(to.IsOpen());
    EXPECT_EQ(to.GetPosition(), 500u);
    EXPECT_NE(to.GetNameHash(), 0u);
    uint8_t data[32];
    to.ReadAsync(data, 32);
    // The read was issued on the second object but reports to c1, where the first object's open
    // was call one. The record given to the source must therefore live as long as the file that
    // took over.
    ASSERT_TRUE(c1.WaitFor(2));   // the callback and context came along
    EXPECT_TRUE(Matches(data, 500, 32));
}

}  // namespace
