// PAManagerInterpolator: the level animations of a network client, stepped by
// the network clock. Started with the level-animation manager on a client
// (CreatePAManager), it drives the animation groups in the manager's place:
// each run takes the host's pending corrections (the game-state block's slot
// times) first, then steps every group by the clock's advance since its last
// run (whole ticks and the tick fraction), at most a second.
//
//   PAManagerInterpolator& task = PAManagerInterpolator::Instance();
//   task.Begin();   // with the manager, on a client
//   if (task.IsRunning()) ...   // the manager's own step leaves the groups alone
//   task.End();     // with the manager
#pragma once

#include "base/Thread.h"

class PAManagerInterpolator : public Thread {
public:
    // The process-wide instance, constructed at its first use.
    static PAManagerInterpolator& Instance();

    void Begin();
    void End();
    bool Run(float timeStep) override;

private:
    double lastClock_ = 0.0;   // the network clock at the last run, in seconds
    bool clockRead_ = false;
};
