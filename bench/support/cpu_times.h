#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The console output, plus each benchmark's CPU time per iteration by name, for figures
// that set one benchmark against another measured in the same run: CPU time, because
// other work on the machine stretches the wall-clock times. Run with repetitions, a
// benchmark's time is the median of its repetitions, which a moment's disturbance
// (a neighbour on a shared cache) does not move.
class CpuTimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
      // Reported after the repetitions, the median takes their place.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        times_[run.run_name.str()] = run.GetAdjustedCPUTime();
    }
  }

  // The time of `name`, or 0 when it did not run.
  double Time(const std::string& name) const {
    const auto found = times_.find(name);
    return found == times_.end() ? 0.0 : found->second;
  }
  const std::map<std::string, double>& Times() const { return times_; }

 private:
  std::map<std::string, double> times_;
};

// A benchmark program's main: runs the benchmarks asked for, then `report` with their
// times.
template <typename Report>
int RunReportingCpuTimes(int argc, char** argv, Report report) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CpuTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  report(reporter);
  benchmark::Shutdown();
  return 0;
}
