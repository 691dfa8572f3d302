// PropGeneratorThread: the prop generation task: one PropGenerator pass a frame.
//
// The start-up registration constructs the one instance; PropGenerator::Init starts it (priority 0, group 0).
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
