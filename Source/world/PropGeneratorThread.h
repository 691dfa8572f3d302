// PropGeneratorThread: the prop generation task.
//
// The start-up registration constructs the one instance (not started).
//
//   PropGeneratorThread& task = PropGeneratorThread::Instance();
#pragma once

#include "base/Thread.h"

class PropGeneratorThread : public Thread {
public:
    // The process-wide instance, constructed at its first use.
    static PropGeneratorThread& Instance();

    bool Run(float timeStep) override;
};
