// Frame timing: the game, real and demo clocks, the two frame timers and the
// frame step.
#include <cmath>

#include "base/FrameTimer.h"
#include "base/GameClock.h"

#include "Graphics/scene/SceneServices.h"
#include "Source/core/GameState.h"
#include "Source/core/Mission.h"
#include "Source/core/StartupOptions.h"
#include "Source/core/UpdateRates.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "platform/win32/Win32.h"

namespace {
float s_gameTimeScale = 1.0f;
}

void SetGameTimeScale(float scale) { s_gameTimeScale = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f; }
float GetGameTimeScale() { return s_gameTimeScale; }

namespace GameState {

namespace {

uint64_t DefaultCounter() {
    LARGE_INTEGER value;
    QueryPerformanceCounter(&value);
    return static_cast<uint64_t>(value.QuadPart);
}

void DefaultSleep(uint32_t milliseconds) { Sleep(milliseconds); }

CounterFn s_counter = DefaultCounter;
SleepFn s_sleep = DefaultSleep;

uint64_t s_frequency = 10000000;

// The game clock stops while paused, the real clock always runs, the demo
// clock skips flagged frames.
GameClock s_gameClock;
GameClock s_realClock;
GameClock s_demoClock;
FrameTimer s_gameTimer;
FrameTimer s_realTimer;
bool s_timersStarted = false;
bool s_timersReset = false;

uint64_t s_lastFrameCounter = 0;
bool s_demoTimerSkip = false;
float s_gameDt = 0.0f;
float s_realDt = 0.0f;

void StartTimers() {
    s_gameTimer.Start(&s_gameClock);
    s_realTimer.Start(&s_realClock);
    s_timersStarted = true;
}

}  // namespace

void SetTimingHooks(CounterFn counter, SleepFn sleep) {
    s_counter = counter != nullptr ? counter : DefaultCounter;
    s_sleep = sleep != nullptr ? sleep : DefaultSleep;
}

uint64_t ReadCounter() { return s_counter(); }

void SetFrameFrequency(uint64_t frequency) {
    if (frequency == 0) frequency = 1;
    s_frequency = frequency;
    GameClock::SetCounterFrequency(frequency);
}

GameClock* GetGameClock() { return &s_gameClock; }
GameClock* GetRealClock() { return &s_realClock; }

uint64_t GetFrameFrequency() { return s_frequency; }

void ResetFrameTimers() {
    StartTimers();
    // The step of the frame that follows counts from here: the time spent
    // loading is not a frame.
    s_timersReset = true;
}

void SkipDemoTimer() { s_demoTimerSkip = true; }

float GetGameDt() { return s_gameDt; }
float GetRealDt() { return s_realDt; }

void FrameStep() {
    // A dedicated server sleeps its whole wait below; any other run nobody
    // watches gives the machine a millisecond each frame, unless "+nowait"
    // asks a headless run not to wait at all.
    const bool dedicated = IsDedicatedServer() || IsDedicatedRun();
    const bool nap = g_startupOptions.unseenWindow || (g_startupOptions.headless && !g_startupOptions.noPresentPause);
    if (!dedicated && nap) s_sleep(1);
    const bool networked = IsNetworkGame();
    if (networked) NetFramePacing();
    const bool paused = IsGamePaused();

    int64_t frameTicks = 0;
    // A negative fixed rate has no meaning: it counts as measured timing.
    const float rate = g_startupOptions.fixedFrameRate;
    if (rate > 0.0f) {
        const float step = 1.0f / rate;
        if (!paused) s_gameClock.AdvanceSeconds(step);
        s_realClock.AdvanceSeconds(step);
    } else {
        const int64_t oneSecond = static_cast<int64_t>(s_frequency);
        uint64_t counter = s_counter();
        int64_t elapsed = static_cast<int64_t>(counter - s_lastFrameCounter);
        if (s_timersReset) {
            // First measured frame after a state was entered: nothing to wait for.
            elapsed = 0;
        } else if (dedicated) {
            // Nobody plays here: frames at least 1/60 s apart, the wait slept whole in one sleep.
            const int64_t minimum = oneSecond / 60;
            if (elapsed < minimum) {
                const double remainingMs =
                    static_cast<double>(minimum - elapsed) * 1000.0 / static_cast<double>(s_frequency);
                s_sleep(static_cast<uint32_t>(std::ceil(remainingMs)));
                counter = s_counter();
                elapsed = static_cast<int64_t>(counter - s_lastFrameCounter);
            }
            if (elapsed > oneSecond) elapsed = oneSecond >> 4;
        } else {
            const int64_t minimum = oneSecond / 315;
            while (elapsed < minimum) {
                const int64_t remaining = minimum - elapsed;
                const int64_t sleepMs =
                    static_cast<int64_t>(static_cast<double>(remaining) * 1000.0 / static_cast<double>(s_frequency)) - 15;
                if (sleepMs > 0) s_sleep(static_cast<uint32_t>(sleepMs));
                counter = s_counter();
                elapsed = static_cast<int64_t>(counter - s_lastFrameCounter);
            }
            if (elapsed > oneSecond) elapsed = oneSecond >> 4;   // a stall counts as a sixteenth of a second
        }
        if (!paused) s_gameClock.Advance(static_cast<uint64_t>(elapsed));
        s_realClock.Advance(static_cast<uint64_t>(elapsed));
        s_lastFrameCounter = counter;
        frameTicks = elapsed;
    }

    if (!s_demoTimerSkip) s_demoClock.Advance(static_cast<uint64_t>(frameTicks));
    s_demoTimerSkip = false;

    if (s_timersReset || !s_timersStarted) {
        StartTimers();
        s_timersReset = false;
    }
    s_gameDt = ElapsedSeconds(s_gameTimer);
    s_realDt = ElapsedSeconds(s_realTimer);

    const float cap = networked ? 1.0f : 0.1f;
    if (s_gameDt > cap) s_gameDt = cap;
    if (s_realDt > cap) s_realDt = cap;
    s_gameDt *= s_gameTimeScale;

    s_gameTimer.Start();
    s_realTimer.Start();
    // Animated models step by the game's frame time.
    SetFrameStep(s_gameDt);
}

}  // namespace GameState
