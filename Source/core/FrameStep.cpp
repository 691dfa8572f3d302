// Frame timing: the game, real and demo clocks, the two frame timers and the
// frame step. Clock totals are counter ticks; seconds are ticks / frequency.
#include <cmath>

#include "Source/core/GameState.h"
#include "Source/core/Mission.h"
#include "Source/core/StartupOptions.h"
#include "Source/core/UpdateRates.h"
#include "Source/net/NetStandIns.h"
#include "platform/Win32.h"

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
int64_t s_oneSecondTicks = 10000000;
int64_t s_sixteenthTicks = 10000000 >> 4;

// Clock totals (ticks): the game clock stops while paused, the real clock
// always runs, the demo clock skips flagged frames.
int64_t s_gameClock = 0;
int64_t s_realClock = 0;
int64_t s_demoClock = 0;
// Frame timers: last stamps on the game and real clocks.
int64_t s_gameStamp = 0;
int64_t s_realStamp = 0;
bool s_timersReset = false;

uint64_t s_lastFrameCounter = 0;
bool s_demoTimerSkip = false;
float s_gameDt = 0.0f;
float s_realDt = 0.0f;

float ElapsedSeconds(int64_t stamp, int64_t total) {
    if (total == stamp || s_frequency == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(total - stamp) / static_cast<double>(s_frequency));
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
    s_oneSecondTicks = static_cast<int64_t>(frequency);
    s_sixteenthTicks = static_cast<int64_t>(frequency >> 4);
}

uint64_t GetFrameFrequency() { return s_frequency; }

void ResetFrameTimers() {
    s_gameStamp = s_gameClock;
    s_realStamp = s_realClock;
    // The step of the frame that follows counts from here: the time spent
    // loading is not a frame.
    s_timersReset = true;
}

void SkipDemoTimer() { s_demoTimerSkip = true; }

float GetGameDt() { return s_gameDt; }
float GetRealDt() { return s_realDt; }

void FrameStep() {
    if (g_startupOptions.headless) s_sleep(1);
    const bool networked = IsNetworkGame();
    if (networked) NetPreFrameUpdate();
    const bool paused = IsGamePaused();

    int64_t frameTicks = 0;
    // A negative fixed rate has no meaning: it counts as measured timing.
    const float rate = g_startupOptions.fixedFrameRate;
    if (rate > 0.0f) {
        const double step = 1.0 / static_cast<double>(rate);
        const int64_t ticks = static_cast<int64_t>(std::llround(step * static_cast<double>(s_frequency)));
        if (!paused) s_gameClock += ticks;
        s_realClock += ticks;
    } else {
        const int64_t minimum = static_cast<int64_t>(s_frequency) / 315;
        uint64_t counter = s_counter();
        int64_t elapsed = static_cast<int64_t>(counter - s_lastFrameCounter);
        if (s_timersReset) {
            // First measured frame after a state was entered: nothing to wait for.
            elapsed = 0;
        } else {
            while (elapsed < minimum) {
                const int64_t remaining = minimum - elapsed;
                const int64_t sleepMs =
                    static_cast<int64_t>(static_cast<double>(remaining) * 1000.0 / static_cast<double>(s_frequency)) - 15;
                if (sleepMs > 0) s_sleep(static_cast<uint32_t>(sleepMs));
                counter = s_counter();
                elapsed = static_cast<int64_t>(counter - s_lastFrameCounter);
            }
            if (elapsed > s_oneSecondTicks) elapsed = s_sixteenthTicks;
        }
        if (!paused) s_gameClock += elapsed;
        s_realClock += elapsed;
        s_lastFrameCounter = counter;
        frameTicks = elapsed;
    }

    if (!s_demoTimerSkip) s_demoClock += frameTicks;
    s_demoTimerSkip = false;

    if (s_timersReset) {
        s_gameStamp = s_gameClock;
        s_realStamp = s_realClock;
        s_timersReset = false;
    }
    s_gameDt = ElapsedSeconds(s_gameStamp, s_gameClock);
    s_realDt = ElapsedSeconds(s_realStamp, s_realClock);

    const float cap = networked ? 1.0f : 0.1f;
    if (s_gameDt > cap) s_gameDt = cap;
    if (s_realDt > cap) s_realDt = cap;

    s_gameStamp = s_gameClock;
    s_realStamp = s_realClock;
}

}  // namespace GameState
