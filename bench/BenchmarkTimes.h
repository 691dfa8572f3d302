// A console reporter that also keeps every run's real time per iteration
// (in the run's time unit) by benchmark name, so a program's main can print
// ratios of Google Benchmark's own timings after RunSpecifiedBenchmarks.
//
//   BenchmarkTimes times;
//   benchmark::RunSpecifiedBenchmarks(&times);
//   double r = times.Of("BM_Memcpy") / times.Of("BM_BitStreamWords");
//   times.PrintRatio("bit stream / memcpy", "BM_BitStreamWords", "BM_Memcpy");
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class BenchmarkTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // 0 when no run of that name was reported. A run with manual time is
    // found under its plain name as well.
    double Of(const std::string& name) const {
        auto it = times_.find(name);
        if (it == times_.end()) it = times_.find(name + "/manual_time");
        return it == times_.end() ? 0.0 : it->second;
    }

    // Time of `a` over time of `b`; 0 when either did not run (a filter).
    double Ratio(const std::string& a, const std::string& b) const {
        const double x = Of(a), y = Of(b);
        return x > 0.0 && y > 0.0 ? x / y : 0.0;
    }
    // One line "label: ratio" (or "not run").
    void PrintRatio(const char* label, const std::string& a, const std::string& b) const {
        const double r = Ratio(a, b);
        if (r > 0.0) {
            std::printf("%s: %.3f\n", label, r);
        } else {
            std::printf("%s: not run\n", label);
        }
    }

private:
    std::map<std::string, double> times_;
};
