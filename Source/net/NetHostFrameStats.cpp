/*
 * Times host frames on the steady clock and logs their mean and maximum with the send rate once
 * ten seconds of network time have passed. Begin stamps a frame, End adds it to the running sums,
 * and both share one static record that a report or a reset clears.
 */
#include "Source/net/NetHostFrameStats.h"

#include <algorithm>
#include <chrono>

#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetTransport.h"
#include "base/Log.h"

namespace {

constexpr float kReportSeconds = 10.0f;
using Clock = std::chrono::steady_clock;

struct Stats {
    Clock::time_point begin{};
    bool inFrame = false;
    double sumMs = 0.0;
    double maxMs = 0.0;
    int frames = 0;
    float since = -1.0f;
    uint32_t sentAtStart = 0;
};
Stats s_stats;

int PlayersInUse() {
    int n = 0;
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) n += IsPlayerSlotInUse(slot) ? 1 : 0;
    return n;
}

}  // namespace

void NetHostFrameBegin() {
    // The receive step runs again between the frame's ticks: the frame began at the first.
    if (s_stats.inFrame) return;
    s_stats.begin = Clock::now();
    s_stats.inFrame = true;
}

void NetHostFrameEnd() {
    if (!s_stats.inFrame) return;
    s_stats.inFrame = false;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - s_stats.begin).count();
    s_stats.sumMs += ms;
    s_stats.maxMs = std::max(s_stats.maxMs, ms);
    ++s_stats.frames;
    const float now = GetNetTime();
    uint32_t received = 0, sent = 0;
    NetGetTrafficTotals(&received, &sent);
    // A negative start means no window is open, and a network time below the start means that
    // clock went back; either way the byte rate is measured from this frame on.
    if (s_stats.since < 0.0f || now < s_stats.since) {
        s_stats.since = now;
        s_stats.sentAtStart = sent;
        return;
    }
    const float elapsed = now - s_stats.since;
    if (elapsed < kReportSeconds) return;
    // This frame is already counted, so the mean cannot divide by zero: 600 frames totalling 1200
    // ms print 2.00 ms.
    SK_LOG(LOG_INFORM, "host: %d players, frame mean %.2f ms, max %.2f ms, sent %.0f bytes/s", PlayersInUse(),
           s_stats.sumMs / s_stats.frames, s_stats.maxMs, static_cast<double>(sent - s_stats.sentAtStart) / elapsed);
    s_stats = Stats{};
    s_stats.since = now;
    s_stats.sentAtStart = sent;
}

void ResetNetHostFrameStats() { s_stats = Stats{}; }
