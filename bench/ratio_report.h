// The benchmark program's closing table: every engine operation as a ratio
// to SQLite's equivalent (ours/SQLite time, below 1 is faster), and the
// substring scan against the in-memory pass. Runs are named
// "Operation/engine/size" (see register.h); each pair is printed from the
// median of its repetitions (--benchmark_repetitions; aggregates only or not).
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace mq::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    using benchmark::ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::optional<double> time(const std::string& operation, const std::string& engine, long n) const;  // median, ms
    void printTable(const std::string& heading, const std::string& baseline,
                    const std::vector<std::pair<std::string, std::string>>& rows) const;

    using Key = std::tuple<std::string, std::string, long>;  // operation, engine, records
    std::vector<std::string> operations_;                    // in the order the engine's ran
    std::map<Key, std::vector<double>> times_;               // real time of each repetition, ms
    std::map<Key, double> medians_;                          // Google Benchmark's own, when it reports them
};

}  // namespace mq::bench
