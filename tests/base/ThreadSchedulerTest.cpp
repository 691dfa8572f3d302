#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "base/MemHeap.h"
#include "base/Thread.h"
#include "base/ThreadBucket.h"
#include "base/ThreadSchedule.h"
#include "base/ThreadScheduler.h"

namespace {

std::vector<std::string>* s_trace = nullptr;
int s_polls = 0;
bool s_networkGame = false;   // what the scheduler hook answers, as the game's network role would

void SetInNetGame(bool inGame) { s_networkGame = inGame; }

void CountPoll() {
    ++s_polls;
    if (s_trace) s_trace->push_back("poll");
}

// A task that records its runs and does whatever its step function says.
class Probe : public Thread {
public:
    explicit Probe(std::string name, int* deaths = nullptr) : name_(std::move(name)), deaths_(deaths) {}
    ~Probe() override {
        if (deaths_) ++*deaths_;
    }
    bool Run(float dt) override {
        lastDt = dt;
        if (s_trace) s_trace->push_back(name_);
        return step ? step() : true;
    }
    std::function<bool()> step;
    float lastDt = -1.0f;

private:
    std::string name_;
    int* deaths_;
};

class ThreadSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ThreadSchedulerHooks hooks;
        hooks.isNetworkGame = [] { return s_networkGame; };
        SetThreadSchedulerHooks(hooks);
        ClearAllThreadSchedules();
        SelectMainThreadSchedules();
        SetInNetGame(false);
        SetThreadSchedulePollFunction(CountPoll);
        s_trace = &trace;
        s_polls = 0;
    }
    void TearDown() override {
        ClearAllThreadSchedules();
        SelectMainThreadSchedules();
        SetInNetGame(false);
        SetThreadSchedulePollFunction(nullptr);
        SetThreadSchedulerHooks(ThreadSchedulerHooks{});
        s_trace = nullptr;
    }
    void Frame(float dt = 0.25f) {
        RunThreadSchedules(false, false, dt);
        RunThreadSchedules(true, false, dt);
    }
    std::vector<std::string> trace;
    using Names = std::vector<std::string>;
};

TEST_F(ThreadSchedulerTest, PrioritiesRunHighFirstAndGroupZeroInSecondPass) {
    Probe low("low"), mid("mid"), high("high"), second("second");
    low.Start(-3, 1);
    second.Start(7, 0);
    mid.Start(0, 1);
    high.Start(5, 2);

    RunThreadSchedules(false, false, 0.5f);
    EXPECT_EQ(trace, (Names{"poll", "high", "mid", "low", "poll"}));
    EXPECT_EQ(high.lastDt, 0.5f);
    EXPECT_EQ(second.lastDt, -1.0f);

    trace.clear();
    RunThreadSchedules(true, false, 0.5f);
    EXPECT_EQ(trace, (Names{"poll", "second", "poll"}));
}

TEST_F(ThreadSchedulerTest, EqualPriorityRunsInSerialOrderWhateverTheStartOrder) {
    Probe a("a"), b("b"), c("c");
    ASSERT_LT(a.GetSerial(), b.GetSerial());
    ASSERT_LT(b.GetSerial(), c.GetSerial());
    c.Start(1, 1);
    a.Start(1, 1);
    b.Start(1, 1);
    RunThreadSchedules(false, false, 0.1f);
    EXPECT_EQ(trace, (Names{"poll", "a", "b", "c", "poll"}));

    // The serial decides, not the construction order or address.
    const uint32_t base = Thread::PeekNextSerial();
    Thread::SetNextSerial(base + 10);
    auto* late = new Probe("late");
    Thread::SetNextSerial(base + 5);
    auto* early = new Probe("early");
    Thread::SetNextSerial(base + 11);
    late->Start(1, 1);
    early->Start(1, 1);
    trace.clear();
    RunThreadSchedules(false, false, 0.1f);
    EXPECT_EQ(trace, (Names{"poll", "a", "b", "c", "early", "late", "poll"}));
    delete late;
    delete early;
}

TEST_F(ThreadSchedulerTest, RunReturningFalseDeletesTaskAndBucketGoesOn) {
    int deaths = 0;
    auto* quitter = new Probe("quitter", &deaths);
    quitter->step = [] { return false; };
    Probe next("next");
    quitter->Start(0, 1);
    next.Start(0, 1);
    RunThreadSchedules(false, false, 0.1f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(trace, (Names{"poll", "quitter", "next", "poll"}));
    trace.clear();
    RunThreadSchedules(false, false, 0.1f);
    EXPECT_EQ(trace, (Names{"poll", "next", "poll"}));
}

TEST_F(ThreadSchedulerTest, StartingARunningTaskLinksItOnce) {
    Probe a("a");
    a.Start(3, 1);
    a.Start(3, 1);
    EXPECT_EQ(GetThreadSchedule(ThreadScheduleId::MainPrimary).TaskCount(), 1u);
    RunThreadSchedules(false, false, 0.1f);
    EXPECT_EQ(trace, (Names{"poll", "a", "poll"}));

    // A second start with another priority or group moves the task.
    Probe b("b");
    b.Start(0, 1);
    a.Start(-1, 1);
    trace.clear();
    RunThreadSchedules(false, false, 0.1f);
    EXPECT_EQ(trace, (Names{"poll", "b", "a", "poll"}));
    a.Start(-1, 0);
    EXPECT_EQ(GetThreadSchedule(ThreadScheduleId::MainPrimary).TaskCount(), 1u);
    EXPECT_EQ(GetThreadSchedule(ThreadScheduleId::MainSecondary).TaskCount(), 1u);
    a.Stop();
    EXPECT_FALSE(a.IsRunning());
    a.Stop();   // stopping a stopped task does nothing
    EXPECT_EQ(GetThreadSchedule(ThreadScheduleId::MainSecondary).TaskCount(), 0u);
}

// A task acting on others during the pass: stopping or deleting the next one
// skips it; deleting itself (and returning either value) is safe; a task
// started after the cursor runs in the same pass.
TEST_F(ThreadSchedulerTest, TasksStopStartAndDeleteOthersDuringThePass) {
    int deaths = 0;
    Probe first("first"), third("third");
    auto* second = new Probe("second", &deaths);
    auto* self = new Probe("self", &deaths);
    Probe lateStarter("lateStarter");
    first.Start(2, 1);
    second->Start(2, 1);
    third.Start(2, 1);
    self->Start(1, 1);

    first.step = [&] {
        delete second;   // the next in line
        second = nullptr;
        return true;
    };
    self->step = [&] {
        lateStarter.Start(-5, 1);
        Probe* me = self;
        self = nullptr;
        delete me;       // itself (this closure goes with it), then a false return
        return false;
    };
    RunThreadSchedules(false, false, 0.1f);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(trace, (Names{"poll", "first", "third", "self", "lateStarter", "poll"}));

    // Stopping the next in line skips it; the pass goes on after it.
    Probe x("x"), y("y"), z("z");
    first.Stop();
    third.Stop();
    lateStarter.Stop();
    x.Start(0, 1);
    y.Start(0, 1);
    z.Start(0, 1);
    x.step = [&] { y.Stop(); return true; };
    trace.clear();
    RunThreadSchedules(false, false, 0.1f);
    EXPECT_EQ(trace, (Names{"poll", "x", "z", "poll"}));
}

TEST_F(ThreadSchedulerTest, ClearDuringThePassStopsItAndDetachesEverything) {
    Probe a("a"), b("b"), c("c");
    a.Start(1, 1);
    b.Start(1, 1);
    c.Start(0, 1);
    a.step = [] { ClearAllThreadSchedules(); return true; };
    RunThreadSchedules(false, false, 0.1f);
    EXPECT_EQ(trace, (Names{"poll", "a", "poll"}));
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    EXPECT_FALSE(c.IsRunning());
    EXPECT_EQ(GetThreadSchedule(ThreadScheduleId::MainPrimary).BucketCount(), 0u);
}

TEST_F(ThreadSchedulerTest, EmptyBucketStaysUntilClearAndEmptySchedulesStillPoll) {
    // A schedule without buckets keeps the update-rate polls going: before and after it.
    RunThreadSchedules(false, false, 0.1f);
    EXPECT_EQ(s_polls, 2);
    RunThreadSchedules(true, false, 0.1f);
    EXPECT_EQ(s_polls, 4);
    s_polls = 0;

    {
        Probe a("a");
        a.Start(4, 1);
    }   // destroyed: stopped
    ThreadSchedule& primary = GetThreadSchedule(ThreadScheduleId::MainPrimary);
    EXPECT_EQ(primary.BucketCount(), 1u);
    EXPECT_EQ(primary.TaskCount(), 0u);
    RunThreadSchedules(false, false, 0.1f);
    EXPECT_EQ(s_polls, 2);
    ClearAllThreadSchedules();
    EXPECT_EQ(primary.BucketCount(), 0u);
}

TEST_F(ThreadSchedulerTest, ParityFlipsPerPrimaryPassAndEachPairKeepsItsOwn) {
    const uint8_t start = ThreadFrameParity();
    RunThreadSchedules(false, false, 0.1f);
    EXPECT_NE(ThreadFrameParity(), start);
    RunThreadSchedules(true, false, 0.1f);   // the secondary pass does not flip it
    EXPECT_NE(ThreadFrameParity(), start);

    SelectClientViewThreadSchedules();
    const uint8_t client = ThreadFrameParity();
    RunThreadSchedules(false, false, 0.1f);
    SelectClientViewThreadSchedules();       // a second select changes nothing
    SelectMainThreadSchedules();
    EXPECT_NE(ThreadFrameParity(), start);   // the main pair's value came back
    RunThreadSchedules(false, false, 0.1f);
    EXPECT_EQ(ThreadFrameParity(), start);
    SelectClientViewThreadSchedules();
    EXPECT_NE(ThreadFrameParity(), client);
    SelectMainThreadSchedules();
}

TEST_F(ThreadSchedulerTest, ClientViewPairAndExtraScheduleTakeTheirTasks) {
    Probe host("host"), view("view"), viewGroup2("viewGroup2"), extra("extra");
    host.Start(0, 1);
    SelectClientViewThreadSchedules();
    view.Start(0, 1);   // not a network game: the client-view primary
    SetInNetGame(true);
    viewGroup2.Start(0, 2);
    extra.Start(0, 1);
    SetInNetGame(false);

    RunThreadSchedules(false, false, 0.1f);
    EXPECT_EQ(trace, (Names{"poll", "view", "viewGroup2", "poll"}));
    EXPECT_EQ(GetThreadSchedule(ThreadScheduleId::Extra).TaskCount(), 1u);

    SelectMainThreadSchedules();
    trace.clear();
    RunThreadSchedules(false, true, 0.1f);   // not a network client: no extra schedule
    EXPECT_EQ(trace, (Names{"poll", "host", "poll"}));
}

// A level's tasks are never deleted: their heap goes at the next load (or
// their pool's block at the unload), and the schedules must not keep them.
TEST_F(ThreadSchedulerTest, TasksInADiscardedLevelHeapLeaveTheSchedules) {
    SetupLevelHeaps(false);
    MemHeapSelect(kHeapApplication);
    Probe kept("kept");
    kept.Start(4, 1);
    const auto inLevelHeap = [](const char* name) {
        void* at = MemHeapAllocate(kHeapRuntime, sizeof(Probe));
        return at != nullptr ? new (at) Probe(name) : nullptr;   // never destroyed
    };
    Probe* level = inLevelHeap("level");
    Probe* alone = inLevelHeap("alone");
    ASSERT_NE(level, nullptr);
    ASSERT_NE(alone, nullptr);
    level->Start(4, 1);
    alone->Start(9, 1);
    Frame();
    EXPECT_EQ(trace, (Names{"poll", "alone", "kept", "level", "poll", "poll", "poll"}));

    SetupLevelHeaps(false);   // the next load lays the level heaps out anew
    MemHeapSelect(kHeapApplication);
    EXPECT_EQ(GetThreadSchedule(ThreadScheduleId::MainPrimary).TaskCount(), 1u);
    Probe later("later"), high("high");
    later.Start(4, 1);   // inserted after the kept task, walking no discarded link
    high.Start(9, 1);
    trace.clear();
    Frame();
    EXPECT_EQ(trace, (Names{"poll", "high", "kept", "later", "poll", "poll", "poll"}));
}

}  // namespace
