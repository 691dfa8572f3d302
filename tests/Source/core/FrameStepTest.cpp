// Frame step and state machine with an injected counter and sleep.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>


#include <string>
#include <vector>

#include "Graphics/scene/SceneServices.h"
#include "Source/core/CommandLine.h"
#include "Source/core/GameState.h"
#include "Source/core/GameStateState.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionSession.h"
#include "Source/core/MissionState.h"
#include "Source/core/StartupOptions.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "base/ChunkWriter.h"
#include "sound/SoundFileThread.h"
#include "support/TempFolder.h"

namespace {

constexpr uint64_t kFrequency = 10000000;
uint64_t s_counter = 1000 * kFrequency;
std::vector<uint32_t> s_sleeps;

uint64_t FakeCounter() { return s_counter; }
// Sleeping moves the fake clock on.
void FakeSleep(uint32_t ms) {
    s_sleeps.push_back(ms);
    s_counter += ms * (kFrequency / 1000);
}

void AdvanceSeconds(double s) { s_counter += static_cast<uint64_t>(s * kFrequency); }

struct RecordingState : GameState::State {
    std::vector<std::string>* log;
    std::string name;
    uint32_t requestOnEnter = 0xFFFFFFFFu;
    std::vector<float> gameDts, realDts;
    void Enter() override {
        log->push_back(name + ".Enter");
        GameState::ResetFrameTimers();
        if (requestOnEnter != 0xFFFFFFFFu) GameState::SetState(requestOnEnter);
    }
    void Update(float g, float r) override {
        gameDts.push_back(g);
        realDts.push_back(r);
    }
    void Exit() override { log->push_back(name + ".Exit"); }
};

class FrameStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_startupOptions = StartupOptions{};
        s_sleeps.clear();
        GameState::SetTimingHooks(FakeCounter, FakeSleep);
        GameState::SetFrameFrequency(kFrequency);
        GameState::ResetStateMachine();
        shell.log = mission.log = &log;
        shell.name = "shell";
        mission.name = "mission";
        GameState::SetStateInstance(GameState::kShellId, &shell);
        GameState::SetStateInstance(GameState::kMissionId, &mission);
        ResumeGame();
        NetCloseShell(1);
    }
    void TearDown() override {
        GameState::ResetStateMachine();
        GameState::SetStateInstance(GameState::kShellId, nullptr);
        GameState::SetStateInstance(GameState::kMissionId, nullptr);
        GameState::SetTimingHooks(nullptr, nullptr);
        g_startupOptions = StartupOptions{};
        ResumeGame();
        NetCloseShell(1);
    }
    // Runs one frame after `seconds` of wall-clock time.
    bool FrameAfter(double seconds) {
        AdvanceSeconds(seconds);
        return GameState::Frame();
    }

    std::vector<std::string> log;
    RecordingState shell, mission;
};

TEST_F(FrameStepTest, StepRulesTable) {
    struct Case {
        const char* what;
        float fixedRate;
        bool paused;
        bool networked;
        double wallSeconds;  // time before the measured frame
        float gameDt;
        float realDt;
    };
    const Case cases[] = {
        {"measured 20 ms", 0.0f, false, false, 0.020, 0.020f, 0.020f},
        {"paused keeps realDt", 0.0f, true, false, 0.020, 0.0f, 0.020f},
        {"fixed 30 whatever the wall clock", 30.0f, false, false, 0.5, 1.0f / 30, 1.0f / 30},
        {"fixed 5 clamped locally", 5.0f, false, false, 0.0, 0.1f, 0.1f},
        {"fixed 5 not clamped networked", 5.0f, false, true, 0.0, 0.2f, 0.2f},
        {"fixed 0.5 clamped to 1 s networked", 0.5f, false, true, 0.0, 1.0f, 1.0f},
        {"0.5 s stall clamped to 0.1 s", 0.0f, false, false, 0.5, 0.1f, 0.1f},
        {"2 s stall counts as 1/16 s", 0.0f, false, false, 2.0, 0.0625f, 0.0625f},
        {"negative fixed rate is measured", -30.0f, false, false, 0.020, 0.020f, 0.020f},
        {"paused fixed rate", 30.0f, true, false, 0.0, 0.0f, 1.0f / 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameState::ResetStateMachine();
        shell.gameDts.clear();
        shell.realDts.clear();
        ResumeGame();
        (c.networked ? SetAmHost(true) : NetCloseShell(1));
        g_startupOptions.fixedFrameRate = c.fixedRate;
        GameState::SetState(GameState::kShellId);
        ASSERT_TRUE(FrameAfter(0.01));   // enters
        ASSERT_TRUE(FrameAfter(0.01));   // a normal frame
        if (c.paused) PauseGame();
        ASSERT_TRUE(FrameAfter(c.wallSeconds));
        ResumeGame();
        ASSERT_EQ(shell.gameDts.size(), 3u);
        EXPECT_NEAR(shell.gameDts[2], c.gameDt, 2e-4);
        EXPECT_NEAR(shell.realDts[2], c.realDt, 2e-4);
        EXPECT_EQ(GetFrameStep(), GameState::GetGameDt());   // what animated models step by
    }
}

TEST_F(FrameStepTest, FirstFrameAfterEnterHasZeroSteps) {
    GameState::SetState(GameState::kShellId);
    ASSERT_TRUE(FrameAfter(5.0));   // a long load before the first frame
    ASSERT_TRUE(FrameAfter(0.02));
    ASSERT_EQ(shell.gameDts.size(), 2u);
    EXPECT_EQ(shell.gameDts[0], 0.0f);
    EXPECT_EQ(shell.realDts[0], 0.0f);
    EXPECT_NEAR(shell.gameDts[1], 0.02f, 2e-4);
}

TEST_F(FrameStepTest, SleepsOnlyWhileMoreThan15msAreMissing) {
    GameState::SetState(GameState::kShellId);
    ASSERT_TRUE(FrameAfter(0.0));
    // Frame counter moved 3 ms past: the minimum of 1/315 s is nearly reached: spin, no sleep.
    s_sleeps.clear();
    uint64_t before = s_counter;
    AdvanceSeconds(0.003);
    // Spinning needs the counter to move: every read advances it by 0.1 ms.
    GameState::SetTimingHooks(+[]() -> uint64_t { return s_counter += kFrequency / 10000; }, FakeSleep);
    ASSERT_TRUE(GameState::Frame());
    EXPECT_TRUE(s_sleeps.empty());
    EXPECT_GE(s_counter - before, kFrequency / 315);
    // The counter read 49.8 ms behind the last frame (50 ms back, two reads of
    // 0.1 ms): 52.97 ms missing, one sleep of 52 - 15 = 37 ms; the last 15.97 ms spin.
    s_counter -= kFrequency / 20;
    s_sleeps.clear();
    ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(s_sleeps, (std::vector<uint32_t>{37}));
}

TEST_F(FrameStepTest, HeadlessAndUnseenWindowRunsSleep1msEveryFrame) {
    for (bool headless : {true, false}) {
        g_startupOptions.headless = headless;
        g_startupOptions.unseenWindow = !headless;
        g_startupOptions.fixedFrameRate = 30.0f;
        s_sleeps.clear();
        GameState::SetState(GameState::kShellId);
        ASSERT_TRUE(FrameAfter(0.0));
        ASSERT_TRUE(FrameAfter(0.0));
        EXPECT_EQ(s_sleeps, (std::vector<uint32_t>{1, 1})) << headless;
    }
    g_startupOptions.unseenWindow = false;
    s_sleeps.clear();
    ASSERT_TRUE(FrameAfter(0.0));
    EXPECT_TRUE(s_sleeps.empty()) << "a window someone sees is not slowed";
}

TEST_F(FrameStepTest, NoWaitHeadlessRunNeverNaps) {
    // The command line of an uncapped headless run: no call of the sleep hook in any frame.
    CommandLineSplit("+norender +nosound +nowait +fixedrate 30");
    ASSERT_TRUE(g_startupOptions.headless);
    GameState::SetState(GameState::kShellId);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(FrameAfter(0.0));
    EXPECT_TRUE(s_sleeps.empty());
    // Measured timing too: the 1/315 s limiter spins on the counter, it does not sleep.
    g_startupOptions.fixedFrameRate = 0.0f;
    GameState::SetTimingHooks(+[]() -> uint64_t { return s_counter += kFrequency / 10000; }, FakeSleep);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(GameState::Frame());
    EXPECT_TRUE(s_sleeps.empty());
    // Without "+nowait" the headless frame keeps its nap.
    g_startupOptions = StartupOptions{};
    CommandLineSplit("+norender +nosound +fixedrate 30");
    GameState::SetTimingHooks(FakeCounter, FakeSleep);
    ASSERT_TRUE(FrameAfter(0.0));
    EXPECT_EQ(s_sleeps, (std::vector<uint32_t>{1}));
}

TEST_F(FrameStepTest, SwitchRules) {
    // An unknown id after a valid request cancels it.
    GameState::SetState(GameState::kShellId);
    GameState::SetState(0x12345678u);
    EXPECT_FALSE(FrameAfter(0.01));
    EXPECT_TRUE(log.empty());

    GameState::SetState(GameState::kShellId);
    ASSERT_TRUE(FrameAfter(0.01));
    EXPECT_EQ(GameState::GetCurrentId(), GameState::kShellId);

    // Requesting the running state restarts it.
    GameState::SetState(GameState::kShellId);
    ASSERT_TRUE(FrameAfter(0.01));
    // Shell to mission; a request made inside Enter is dropped.
    mission.requestOnEnter = GameState::kShellId;
    GameState::SetState(GameState::kMissionId);
    ASSERT_TRUE(FrameAfter(0.01));
    ASSERT_TRUE(FrameAfter(0.01));
    EXPECT_EQ(GameState::GetCurrentId(), GameState::kMissionId);
    EXPECT_EQ(log, (std::vector<std::string>{"shell.Enter", "shell.Exit", "shell.Enter", "shell.Exit",
                                             "mission.Enter"}));

    // SetState(0): Exit runs, then no state is left and Frame is false.
    GameState::SetState(0);
    EXPECT_FALSE(FrameAfter(0.01));
    EXPECT_EQ(log.back(), "mission.Exit");
    EXPECT_EQ(GameState::GetCurrentId(), 0u);
    EXPECT_FALSE(FrameAfter(0.01));
}

TEST_F(FrameStepTest, RealMissionStateRunsThePlayState) {
    // The real mission state loads a mission: a minimal one in a temporary data folder.
    TempFolder folder("sk_framestep", TempFolder::kEnterAsLevelRoot);
    ASSERT_TRUE(folder.Entered());
    mkdir("data/_lvl_pc/MISSION", 0755);
    ChunkWriter level;
    level.Begin("ucfb");
    level.End();
    ASSERT_TRUE(level.SaveTo("data/_lvl_pc/mission.lvl"));
    ASSERT_TRUE(level.SaveTo("data/_lvl_pc/MISSION/frametest.lvl"));
    ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
    SetMissionName("frametest");
    GameState::SetStateInstance(GameState::kMissionId, nullptr);
    GameState::SetState(GameState::kMissionId);
    ASSERT_TRUE(FrameAfter(0.01));
    EXPECT_EQ(GameState::GetCurrentId(), GameState::kMissionId);
    EXPECT_NE(GameState::GetPlayState(), nullptr);
    ASSERT_TRUE(FrameAfter(0.5));
    EXPECT_GT(GetMissionTime(), 0.0f);
    GameState::SetState(0);
    EXPECT_FALSE(FrameAfter(0.01));
    EXPECT_EQ(GameState::GetPlayState(), nullptr);
    EXPECT_FALSE(IsMissionLoaded()) << "the unload leaves no mission for the shell or the next load";
    EXPECT_EQ(GetMissionTime(), 0.0f) << "nor its clock";
    GameState::Shutdown();
    NetLevelLoad(false);   // the shell's roles, as the load of the shell gives them
    StopSoundFileThread();
    SetMissionName(nullptr);
}

}  // namespace
