#pragma once
// The console reporter of the benchmark programs that print a table of ratios
// at the end: it also keeps the time of every run.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> millis;  // benchmark name -> ms per iteration (real time)
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                millis[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

// Runs the chosen benchmarks twice. First with the allocator as the program
// has it: large blocks come fresh from the system on every read. Then with
// freed memory kept in the heap, so that the runs measure the work itself.
inline void runFreshAndKept(TableReporter& fresh, TableReporter& kept) {
    benchmark::RunSpecifiedBenchmarks(&fresh);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    benchmark::RunSpecifiedBenchmarks(&kept);
}
