// The overlay effect task. The start-up registration
// constructs the one instance (not started).
//
//   OvEffectThread& task = OvEffectThread::Instance();
#pragma once

#include "base/Thread.h"

class OvEffectThread : public Thread {
public:
    // The process-wide instance, constructed at its first use.
    static OvEffectThread& Instance();

    bool Run(float timeStep) override;
};
