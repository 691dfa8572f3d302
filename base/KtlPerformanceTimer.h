// Stopwatch on the performance counter: Start stamps, Accumulate adds the
// ticks since the stamp (the stamp stays, so repeated Accumulate calls each
// add the whole time since Start).
#pragma once

#include <cstdint>

class KtlPerformanceTimer {
public:
    virtual ~KtlPerformanceTimer();
    virtual void Start();
    virtual void Accumulate();

    uint64_t GetAccumulated() const { return accumulated_; }
    void Reset() { accumulated_ = 0; }

private:
    uint64_t stamp_ = 0;
    uint64_t accumulated_ = 0;
};
