/*
 * Runs a periodic update thread against counting objects and checks when their updates may and may
 * not happen. The first object registered starts the thread, each pass updates the enabled
 * objects, and unregistering the last one ends it. Lock(false) keeps passes out until Unlock,
 * while Lock(true) asks for a pause once the running pass is over. The test thread sees all this
 * through atomics and polls with a deadline, as the moment of a pass is not fixed. Counters are
 * declared after their ThreadUpdate so that they are destroyed before it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "sound/SoundThread.h"
#include "sound/ThreadUpdate.h"

namespace {

using namespace std::chrono_literals;

// Update runs on the update thread while the test reads these fields, so the shared ones are
// atomic.
struct Counter : Snd::ThreadUpdate::Object {
    std::atomic<int> updates{0};
    std::atomic<bool>* mustBeClear = nullptr;
    std::atomic<bool> overlapped{false};
    // While `hold` is set, an update counts, raises `inPass` and waits there.
    std::atomic<bool> hold{false};
    std::atomic<bool> inPass{false};
    void Update() override {
        // The overlap is only noted here and checked later by the test thread. The flag is sticky,
        // so a single pass under the lock is enough to show.
        if (mustBeClear && mustBeClear->load()) overlapped = true;
        ++updates;
        if (hold.load()) {
            inPass = true;
            while (hold.load()) std::this_thread::sleep_for(1ms);
        }
    }
};

// Polls `condition` for up to thirty seconds (a loaded machine may hold the
// update thread back for long).
template <typename F>
bool Eventually(F condition) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(5ms);
    }
    // One last look after the deadline, in case the condition came true during the final sleep.
    return condition();
}

TEST(ThreadUpdate, PriorityBands) {
    // Larger values give lower priorities. 613566755 and 613566756 lie on either side of an edge,
    // where the priority drops from 15 straight to 2; 15 and -15 are the Win32 time-critical and
    // idle levels.
    struct Case {
        uint32_t value;
        int priority;
    } cases[] = {
        {0, 15}, {613566755u, 15}, {613566756u, 2}, {0x7FFFFFFFu, 0},
        {0xFFFFFFFBu, -15}, {0xFFFFFFFFu, -15}, {0xB0000000u, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Snd::ThreadPriorityFromValue(c.value), c.priority) << c.value;
}

TEST(ThreadUpdate, LockWithoutThreadDoesNothing) {
    Snd::ThreadUpdate t(0x7FFFFFFF, 8192);
    EXPECT_FALSE(t.IsRunning());
    t.Lock(false);   // returns at once: no semaphore yet
    t.Lock(true);
    t.Unlock();
    EXPECT_FALSE(t.IsRunning());
}

TEST(ThreadUpdate, LockExcludesTheUpdatePass) {
    Snd::ThreadUpdate t(0x7FFFFFFF, 8192);
    t.SetPeriod(1);
    std::atomic<bool> locked{false};
    Counter c;
    c.mustBeClear = &locked;
    t.Register(&c);
    EXPECT_TRUE(t.IsRunning());
    EXPECT_EQ(c.GetOwner(), &t);
    ASSERT_TRUE(Eventually([&] { return c.updates.load() > 2; }));
    for (int round = 0; round < 20; ++round) {
        t.Lock(false);
        // Set only after Lock and cleared before Unlock. In the other order a permitted pass could
        // see the flag up and be taken for an overlap.
        locked = true;
        int before = c.updates.load();
        std::this_thread::sleep_for(3ms);
        EXPECT_EQ(c.updates.load(), before);
        locked = false;
        t.Unlock();
    }
    EXPECT_FALSE(c.overlapped.load());
    int before = c.updates.load();
    EXPECT_TRUE(Eventually([&] { return c.updates.load() > before; }));
    t.Unregister(&c);
    EXPECT_EQ(c.GetOwner(), nullptr);
}

TEST(ThreadUpdate, PauseAfterPassStopsServingUntilUnlock) {
    Snd::ThreadUpdate t(0x7FFFFFFF, 8192);
    t.SetPeriod(1);
    Counter c;
    t.Register(&c);
    ASSERT_TRUE(Eventually([&] { return c.updates.load() > 0; }));
    // Asked while the thread is inside a pass (holding the lock): the call
    // returns at once and that pass ends with the pause.
    c.hold = true;
    // Waiting for inPass makes sure that Lock(true) comes in the middle of a pass and not between
    // two.
    ASSERT_TRUE(Eventually([&] { return c.inPass.load(); }));
    const uint32_t passes = t.PassCount();
    t.Lock(true);   // never blocks
    c.hold = false;
    // The held pass has to finish before the count is read, or its tail could still change what is
    // compared below.
    ASSERT_TRUE(Eventually([&] { return t.PassCount() > passes; }));
    // Then the count stands still.
    int paused = c.updates.load();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(c.updates.load(), paused);
    // A pause must not keep the semaphore, or this call would block for good. The Unlock that
    // follows also ends the pause.
    t.Lock(false);   // the semaphore is free while paused
    t.Unlock();
    EXPECT_TRUE(Eventually([&] { return c.updates.load() > paused; }));
    t.UnregisterAll();
}

TEST(ThreadUpdate, DisabledObjectStaysRegisteredButIsSkipped) {
    Snd::ThreadUpdate t(0x7FFFFFFF, 8192);
    t.SetPeriod(1);
    Counter on, off;
    off.SetDisabled(true);
    t.Register(&on);
    t.Register(&off);
    EXPECT_EQ(t.ObjectCount(), 2u);
    // Several updates of `on` prove that passes ran with both objects registered, so a zero count
    // for `off` means it was skipped and not merely not reached yet.
    ASSERT_TRUE(Eventually([&] { return on.updates.load() > 3; }));
    EXPECT_EQ(off.updates.load(), 0);
    t.Unregister(&on);
    EXPECT_TRUE(t.IsRunning());   // one object left
    t.Unregister(&off);
    EXPECT_FALSE(t.IsRunning());
}

TEST(ThreadUpdate, LastUnregisterEndsTheThreadAndRegisterRestartsIt) {
    Snd::ThreadUpdate t(0x7FFFFFFF, 8192);
    t.SetPeriod(1);
    for (int run = 0; run < 3; ++run) {
        Counter c;
        t.Register(&c);
        ASSERT_TRUE(Eventually([&] { return c.updates.load() > 0; }));
        t.Unregister(&c);   // returns once the thread has ended
        EXPECT_FALSE(t.IsRunning());
        int after = c.updates.load();
        uint32_t passes = t.PassCount();
        std::this_thread::sleep_for(10ms);
        EXPECT_EQ(c.updates.load(), after);
        EXPECT_EQ(t.PassCount(), passes);
    }
}

TEST(ThreadUpdate, DestroyedObjectUnregistersItself) {
    Snd::ThreadUpdate t(0x7FFFFFFF, 8192);
    {
        // No Unregister call: leaving the scope has to take the object out, and as it was the only
        // one, end the thread too.
        Counter c;
        t.Register(&c);
    }
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.ObjectCount(), 0u);
}

TEST(ThreadUpdate, LibraryInstanceIsTimeCritical) {
    EXPECT_EQ(Snd::ThreadPriorityFromValue(Snd::GetThreadUpdate().GetPriority()), 15);
    EXPECT_EQ(Snd::GetThreadUpdate().GetPeriod(), 10);
}

}  // namespace
