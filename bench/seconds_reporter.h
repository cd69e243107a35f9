#pragma once
// The console report, keeping each benchmark's time by its name, for the
// ratios a benchmark program prints after its runs.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class SecondsReporter : public benchmark::ConsoleReporter {
   public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};
