/*
 * Runs the state machine and the command queue built on it through logging subclasses, and
 * compares the exact order of exits, entries and updates with the expected one. The log wraps the
 * virtual hooks, while optional callbacks let a test request a transition or mark a command done
 * from inside a step. Queue tests need no step: they append, apply one operation and read the
 * queue back. Step tests set a state or command first, then step, because a machine left in its
 * starting state logs nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/ai/CommandFsm.h"
#include "Source/ai/HelperFsm.h"

namespace {

// Logs every operation as "e<state>", "x<state>", "u<state>:<dt>".
template <class Base>
class Logged : public Base {
public:
    // The entry is logged before the callback runs, so a transition the callback requests shows up
    // after the entry that caused it.
    void EnterState() override {
        log.push_back("e" + std::to_string(this->GetState()));
        if (onEnter) onEnter(*this);
    }
    void ExitState() override { log.push_back("x" + std::to_string(this->GetState())); }
    void UpdateState(float dt) override {
        // The step is compared exactly with the constant, so ":dt" stands for any other value, not
        // for one particular frame time.
        log.push_back("u" + std::to_string(this->GetState()) + (dt == Fsm::kTinyStep ? ":tiny" : ":dt"));
        if (onUpdate) onUpdate(*this);
    }
    std::vector<std::string> log;
    void (*onEnter)(Logged&) = nullptr;
    void (*onUpdate)(Logged&) = nullptr;
};

struct Machine : Logged<Fsm> {
    using Fsm::SetStates;
};

// Uses the command's kind as the state number, so GetState() tells which command is running and
// the started list keeps the order of starts.
struct Commands : Logged<CommandFsm> {
    void StartCommand() override {
        started.push_back(GetCurrentCommand().kind);
        SetNextState(GetCurrentCommand().kind);
    }
    std::vector<int32_t> started;
};

UnitCommand Kind(int32_t kind) {
    UnitCommand c;
    c.kind = kind;
    // Tying the parameter to the kind lets the queue test notice an entry whose fields were torn
    // apart while the queue shifted.
    c.parameter = kind * 10;
    return c;
}

std::vector<int32_t> Queue(const CommandFsm& f) {
    std::vector<int32_t> kinds;
    for (int32_t i = 0; i < f.GetCommandCount(); ++i) kinds.push_back(f.GetQueuedCommand(i).kind);
    return kinds;
}

TEST(Fsm, AtMost41TransitionsRunInOneStepAndTheRestOnTheNext) {
    Machine m;
    // States cycle through 1 to 90 (90 % 90 + 1 = 1), so each entry asks for a different state and
    // none of them is 0 or the finished state, logged below as 100.
    m.onEnter = [](Logged<Fsm>& f) { f.SetNextState(f.GetState() % 90 + 1); };   // never settles
    m.SetNextState(1);
    m.Step(0.1f, false);
    int enters = 0;
    for (const std::string& s : m.log) enters += s[0] == 'e';
    EXPECT_EQ(enters, Fsm::kMaxTransitions);
    EXPECT_EQ(m.log.back(), "e41");   // returned at once: no update
    m.log.clear();
    m.Step(0.1f, false);
    // The transition requested on entering 41 was kept, so the next step begins by leaving 41.
    EXPECT_EQ(m.log.front(), "x41");
}

TEST(Fsm, AStateEnteredMidStepUpdatesWithTheTinyStep) {
    Machine m;
    m.onUpdate = [](Logged<Fsm>& f) {
        if (f.GetState() == 1) f.SetNextState(2);
    };
    m.SetNextState(1);
    m.Step(0.5f, false);
    // State 1 gets the frame's time and requests 2. The transition runs in the same step, and 2 is
    // then updated with the tiny step, so the frame's time is not spent twice.
    EXPECT_EQ(m.log, (std::vector<std::string>{"x0", "e1", "u1:dt", "x1", "e2", "u2:tiny"}));
    m.log.clear();
    m.Step(0.5f, true);   // update only: the frame's dt
    EXPECT_EQ(m.log, (std::vector<std::string>{"u2:dt"}));
}

TEST(Fsm, NoUpdateInStatesNoneOrFinishedAndFinishExitsOnce) {
    Machine m;
    m.Step(0.1f, false);
    m.Step(0.1f, true);
    EXPECT_TRUE(m.log.empty());
    // Places the machine in state 3 without logging an entry, so the exit made by Finish() is the
    // whole log.
    m.SetStates(3, 0);
    m.Finish();
    EXPECT_EQ(m.log, (std::vector<std::string>{"x3"}));
    EXPECT_TRUE(m.IsFinished());
    m.Step(0.1f, false);
    EXPECT_EQ(m.log.size(), 1u);
    m.SetNextState(4);
    m.ApplyTransitions();   // transitions without updates
    // The finished state is left like any other, hence the "x100" before the entry to 4.
    EXPECT_EQ(m.log, (std::vector<std::string>{"x3", "x100", "e4"}));
}

TEST(Fsm, AHelperFirstExitsStateOneBeforeAnyEntry) {
    struct Helper : Logged<HelperFsm> {};
    Helper h;
    EXPECT_EQ(h.GetState(), 1);
    h.SetNextState(2);
    h.ApplyTransitions();
    EXPECT_EQ(h.log, (std::vector<std::string>{"x1", "e2"}));
}

TEST(CommandFsm, QueueOperations) {
    struct Case {
        const char* name;
        std::vector<int32_t> before;   // appended
        void (*op)(Commands&);
        std::vector<int32_t> after;
        bool replaced;
    } cases[] = {
        {"push-front twice in one step: the second is ignored", {3, 4},
         [](Commands& f) {
             f.PushFrontCommand(Kind(7));
             f.PushFrontCommand(Kind(9));
         },
         {7, 3, 4}, true},
        {"push-front on a full queue loses the last", {1, 2, 3, 4, 5},
         [](Commands& f) { f.PushFrontCommand(Kind(9)); }, {9, 1, 2, 3, 4}, true},
        {"PushFrontCommands (a, b) leaves b then a", {3},
         [](Commands& f) { f.PushFrontCommands(Kind(1), Kind(2)); }, {2, 1, 3}, true},
        {"PushFrontCommands on four keeps three of them", {3, 4, 5, 6},
         [](Commands& f) { f.PushFrontCommands(Kind(1), Kind(2)); }, {2, 1, 3, 4, 5}, true},
        {"PushFrontCommands ignored once replaced", {},
         [](Commands& f) {
             f.PushFrontCommand(Kind(7));
             f.PushFrontCommands(Kind(1), Kind(2));
         },
         {7}, true},
        {"SetCommand on four leaves one", {1, 2, 3, 4},
         [](Commands& f) { f.SetCommand(Kind(12)); }, {12}, true},
        {"RemoveCommandsOfKind (2) on 2, 7, 2 leaves 7", {2, 7, 2},
         [](Commands& f) { f.RemoveCommandsOfKind(2); }, {7}, false},
        {"RemoveCommandsOfKind stops at kind 0", {7, 0, 3, 2},
         [](Commands& f) { f.RemoveCommandsOfKind(2); }, {7}, false},
        {"a sixth append is ignored", {1, 2, 3, 4, 5},
         [](Commands& f) { f.AppendCommand(Kind(6)); }, {1, 2, 3, 4, 5}, false},
    };
    for (const Case& c : cases) {
        // A fresh machine for each case keeps the replaced flag clear until the operation runs;
        // appending alone does not set it, as the append case shows.
        Commands f;
        for (int32_t k : c.before) f.AppendCommand(Kind(k));
        c.op(f);
        EXPECT_EQ(Queue(f), c.after) << c.name;
        EXPECT_EQ(f.IsReplaced(), c.replaced) << c.name;
        for (int32_t i = 0; i < f.GetCommandCount(); ++i)
            EXPECT_EQ(f.GetQueuedCommand(i).parameter, f.GetQueuedCommand(i).kind * 10) << c.name;
    }
}

TEST(CommandFsm, AFinishedCommandStartsTheNextWithinTheSameStep) {
    Commands f;
    EXPECT_FALSE(f.IsCommandPending());
    f.AppendCommand(Kind(1));
    f.AppendCommand(Kind(2));
    EXPECT_TRUE(f.IsCommandPending());   // current done at construction
    // The owner marks the current command done after each update of state 1.
    f.onUpdate = [](Logged<CommandFsm>& g) { g.SetCurrentDone(g.GetState() == 1); };
    // Command 1 starts and its update marks it done, so command 2 starts in the same step. The
    // update of state 2 then sets the done flag to false, which leaves 2 running with an empty
    // queue.
    f.Step(0.1f, false);
    EXPECT_EQ(f.started, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(f.GetState(), 2);
    EXPECT_EQ(f.GetCurrentCommand().kind, 2);
    EXPECT_EQ(f.GetCommandCount(), 0);
    EXPECT_FALSE(f.IsCurrentDone());
    // A replaced front starts at once, even while the current command runs.
    f.SetCommand(Kind(3));
    f.log.clear();
    f.Step(0.1f, true);   // pending: the update-only step does nothing
    EXPECT_TRUE(f.log.empty());
    f.Step(0.1f, false);
    EXPECT_EQ(f.GetState(), 3);
    EXPECT_FALSE(f.IsReplaced());
}

}  // namespace
