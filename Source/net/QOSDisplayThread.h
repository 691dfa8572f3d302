// The network quality display: once a second during a network game a block of
// small text lines shows the connection's health ("P-%d, IO-%d/%d, L-%d" and
// "U-%d, L-%d, TS-%.2f" on a client; "U-%d, L-%d" and "U-%d, IO-%dK/%dK" on
// the host side) while the show-text switch is on ("net.toggleqostext",
// QosTextSwitch.h), and a warning icon blinks when updates from the host come
// too rarely or too late. Opened at mission start in a network game, closed at
// mission end; the elements are kept for the next mission.
//
//   QOSDisplayThread::Open();     // the thread runs once a frame
//   QOSDisplayThread::Close();
//
// Main thread only.
#pragma once

#include "base/Thread.h"

class QOSDisplayThread : public Thread {
public:
    static constexpr int kLines = 3;

    QOSDisplayThread();
    ~QOSDisplayThread() override;
    bool Run(float timeStep) override;
    void Start(int priority, int group) override;
    void Stop() override;
    bool IsRunning() const override;
    void CheckWarning(float timeStep, int updates, int lag);

    static void Open();
    static void Restart();
    static void Close();
    static QOSDisplayThread* Get();
    // The text of line 0-2 at the last refresh ("" when unset) and whether the warning shows (tests).
    static const char* GetLine(int line);
    static bool IsWarningShown();
    // The lag threshold t0 in ticks.
    static int GetLagThreshold();

private:
    void Refresh();

    float timer_ = 0.0f;
    int lastUpdateCount_ = 0;
    int slotUpdates_[64] = {};
    int slotMissed_[64] = {};
    int lastBytesReceived_ = 0;
    int lastBytesSent_ = 0;
};
