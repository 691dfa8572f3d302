// The effect thread: one task (priority 0, group 0: the secondary pass) that
// updates every enabled effect manager once per frame, in the effect table's
// slot order, from the end of CreateAllEffects to the start of
// DestroyAllEffects. The start-up registration constructs it (not started).
//
//   OvEffectThread& task = OvEffectThread::Instance();
#pragma once

#include "base/Thread.h"

class OvEffectThread : public Thread {
public:
    // The process-wide instance, constructed at its first use.
    static OvEffectThread& Instance();

    // Update(time step) on each enabled manager; always true.
    bool Run(float timeStep) override;
};
