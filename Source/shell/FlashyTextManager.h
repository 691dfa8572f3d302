// The flashing interface text task. The start-up
// registration constructs the one instance (not started).
//
//   FlashyTextManager& task = FlashyTextManager::Instance();
#pragma once

#include "base/Thread.h"

class FlashyTextManager : public Thread {
public:
    // The process-wide instance, constructed at its first use.
    static FlashyTextManager& Instance();

    bool Run(float timeStep) override;
};
