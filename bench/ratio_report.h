// The benchmark program's closing tables. Runs are named
// "Operation/engine/size" (see register.h); each time is the median of its
// repetitions (--benchmark_repetitions; aggregates only or not).
//  - every engine operation against the fastest SQLite variant of it
//    (ours/SQLite time, below 1 is faster);
//  - the substring scan against its floors (pread with the same test, pread alone);
//  - the program's title filter against the engine's scan path;
//  - the Listing rendered to PDF against cairo writing the same lines;
//  - the cost per record of a walk in index order at each size.
// Every run leaves what it found in its "result" counter; runs of one
// operation and size that disagree are listed, and failed() is true.
#pragma once
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace mq::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    using benchmark::ConsoleReporter::ConsoleReporter;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;
    bool failed() const { return failed_; }

private:
    struct Pair {
        std::string label, operation, engine, baselineOperation, baselineEngine;
    };
    std::optional<double> time(const std::string& operation, const std::string& engine, long n) const;  // median, ms
    std::vector<std::string> enginesOf(const std::string& operation) const;
    std::vector<long> sizes() const;
    void printTable(const std::string& heading, const std::string& baseline, const std::vector<Pair>& rows) const;
    void printSqliteTable() const;
    void printWalkCost() const;
    void checkResults();

    using Key = std::tuple<std::string, std::string, long>;  // operation, engine, records
    std::vector<std::string> operations_;                    // in the order the engine's ran
    std::map<Key, std::vector<double>> times_;               // real time of each repetition, ms
    std::map<Key, double> medians_;                          // Google Benchmark's own, when it reports them
    std::map<Key, double> results_;
    bool failed_ = false;
};

}  // namespace mq::bench
