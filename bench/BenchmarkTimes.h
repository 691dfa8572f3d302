// A console reporter that also keeps every run's real time per iteration
// (in the run's time unit) by benchmark name, so a program's main can print
// ratios of Google Benchmark's own timings after RunSpecifiedBenchmarks.
//
//   BenchmarkTimes times;
//   benchmark::RunSpecifiedBenchmarks(&times);
//   double r = times.Of("BM_Memcpy") / times.Of("BM_BitStreamWords");
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class BenchmarkTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // 0 when no run of that name was reported.
    double Of(const std::string& name) const {
        auto it = times_.find(name);
        return it == times_.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> times_;
};
