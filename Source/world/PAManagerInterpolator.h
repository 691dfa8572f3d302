// PAManagerInterpolator: the level animation interpolation task.
//
// The start-up registration constructs the one instance (not started).
//
//   PAManagerInterpolator& task = PAManagerInterpolator::Instance();
#pragma once

#include "base/Thread.h"

class PAManagerInterpolator : public Thread {
public:
    // The process-wide instance, constructed at its first use.
    static PAManagerInterpolator& Instance();

    bool Run(float timeStep) override;
};
