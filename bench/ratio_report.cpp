/*
 * Collects the timings and result counters that Google Benchmark hands over as it goes, then
 * prints comparison tables and a cross-check at the end. ReportRuns files each usable run under an
 * (operation, engine, size) key in times_, medians_ and results_; the print methods look keys up
 * in pairs through time() and leave out sizes where either side is absent. Finalize has to follow
 * the last ReportRuns, since the tables see only what is stored by then. checkResults alone sets
 * failed_, so failed() carries a verdict only after Finalize.
 */
#include "ratio_report.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "bench_files.h"

namespace mq::bench {
namespace {

// "Append/ours/10000/real_time" -> Append, ours, 10000.
std::optional<std::tuple<std::string, std::string, long>> splitName(const std::string& name) {
    // Text after a third slash is ignored. Fewer than three parts, or a size that stol cannot read
    // or fit into a long, gives nullopt, and ReportRuns then leaves the run out of the tables.
    std::istringstream in(name);
    std::string operation, engine, size;
    if (!std::getline(in, operation, '/') || !std::getline(in, engine, '/') || !std::getline(in, size, '/'))
        return std::nullopt;
    try {
        return std::make_tuple(operation, engine, std::stol(size));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Puts runs with different units on one scale before they are compared: 2500000 ns / 1e6 and 2500
// us / 1e3 both give 2.5.
double inMilliseconds(double time, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond: return time / 1e6;
        case benchmark::kMicrosecond: return time / 1e3;
        case benchmark::kMillisecond: return time;
        case benchmark::kSecond: return time * 1e3;
    }
    return time;
}

// Takes a copy because sorting would reorder the caller's list. The list must not be empty, as the
// even branch reads v[mid - 1]; time() checks this first. {4, 1, 3, 2} sorts to a middle pair of 2
// and 3 and gives 2.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test:
// sqlite, sqlite-like and sqlite-fn all pass.
bool isSqlite(const std::string& engine) { return engine.rfind("sqlite", 0) == 0; }

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // Single repetitions and the median aggregate go on. Another aggregate, such as the mean
        // or stddev, is not a repetition and would distort the median taken over times_.
        if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
        auto parts = splitName(run.run_name.function_name);
        if (!parts) continue;
        const auto& operation = std::get<0>(*parts);
        // Only the engine's own runs add an operation, and the find keeps repetitions from adding
        // it twice.
        if (std::get<1>(*parts) == "ours" &&
            std::find(operations_.begin(), operations_.end(), operation) == operations_.end())
            operations_.push_back(operation);
        const double ms = inMilliseconds(run.GetAdjustedRealTime(), run.time_unit);
        if (median)
            medians_[*parts] = ms;
        else
            times_[*parts].push_back(ms);
        // Every repetition finds the same, so the median's counter is the result too.
        if (auto result = run.counters.find(kResult); result != run.counters.end())
            results_[*parts] = result->second.value;
    }
}

std::optional<double> RatioReporter::time(const std::string& operation, const std::string& engine, long n) const {
    // A median reported by the library wins; otherwise one is computed from the stored
    // repetitions. When only aggregates are reported, times_ has no entry and this lookup is the
    // only source.
    if (auto m = medians_.find({operation, engine, n}); m != medians_.end()) return m->second;
    auto it = times_.find({operation, engine, n});
    if (it == times_.end() || it->second.empty()) return std::nullopt;
    return median(it->second);
}

std::vector<std::string> RatioReporter::enginesOf(const std::string& operation) const {
    // Both maps are read because a run may have left its time in just one of them; the set drops
    // the duplicates when it is in both.
    std::set<std::string> engines;
    for (const auto& [key, _] : times_)
        if (std::get<0>(key) == operation) engines.insert(std::get<1>(key));
    for (const auto& [key, _] : medians_)
        if (std::get<0>(key) == operation) engines.insert(std::get<1>(key));
    return {engines.begin(), engines.end()};
}

std::vector<long> RatioReporter::sizes() const {
    // The set also yields the sizes in ascending order, which printWalkCost relies on for its
    // starting point.
    std::set<long> sizes;
    for (const auto& [key, _] : times_) sizes.insert(std::get<2>(key));
    for (const auto& [key, _] : medians_) sizes.insert(std::get<2>(key));
    return {sizes.begin(), sizes.end()};
}

// One row per pair and size that both sides ran.
void RatioReporter::printTable(const std::string& heading, const std::string& baseline,
                               const std::vector<Pair>& rows) const {
    char line[200];
    std::string table;
    for (const Pair& row : rows)
        for (long n : sizes()) {
            const auto ours = time(row.operation, row.engine, n);
            const auto other = time(row.baselineOperation, row.baselineEngine, n);
            if (!ours || !other) continue;
            // The ratio is ours over baseline, so 5 ms against 10 ms prints 0.50.
            std::snprintf(line, sizeof line, "%-14s %9ld %11.2f %11.2f %9.2f  %s\n", row.label.c_str(), n, *ours,
                          *other, *ours / *other, row.baselineEngine.c_str());
            table += line;
        }
    // With no complete pair, for example when a filter left one side out, the heading is dropped
    // too.
    if (table.empty()) return;
    // The buffer can be reused for the heading because the rows are already copied into table. The
    // column widths must stay the same as in the row format above.
    std::snprintf(line, sizeof line, "\n%-14s %9s %11s %11s %9s  %s\n", heading.c_str(), "records", "ours ms",
                  (baseline + " ms").c_str(), "ratio", "baseline");
    GetOutputStream() << line << table;
}

// Each operation against the fastest of its SQLite forms at each size.
void RatioReporter::printSqliteTable() const {
    char line[200];
    std::string table;
    for (const std::string& op : operations_)
        for (long n : sizes()) {
            const auto ours = time(op, "ours", n);
            std::optional<std::pair<double, std::string>> fastest;
            // The choice is made anew for each size, so the baseline named in the last column may
            // change from row to row. With sqlite-like at 12 ms and sqlite-fn at 9 ms, sqlite-fn
            // is taken, and 3 ms of ours prints 0.33.
            for (const std::string& engine : enginesOf(op))
                if (auto t = time(op, engine, n); t && isSqlite(engine) && (!fastest || *t < fastest->first))
                    fastest = std::make_pair(*t, engine);
            if (!ours || !fastest) continue;
            std::snprintf(line, sizeof line, "%-14s %9ld %11.2f %11.2f %9.2f  %s\n", op.c_str(), n, *ours,
                          fastest->first, *ours / fastest->first, fastest->second.c_str());
            table += line;
        }
    if (table.empty()) return;
    std::snprintf(line, sizeof line, "\n%-14s %9s %11s %11s %9s  %s\n", "operation", "records", "ours ms",
                  "sqlite ms", "ours/sql", "baseline (fastest SQLite form)");
    GetOutputStream() << line << table;
}

void RatioReporter::printWalkCost() const {
    const auto all = sizes();
    std::optional<double> first;
    std::string table;
    char line[200];
    std::optional<double> firstFloor;
    for (long n : all) {
        const auto ms = time("WalkTitle", "ours", n), floorMs = time("WalkTitle", "floor", n);
        if (!ms || !floorMs) continue;
        // Milliseconds times 1000 are microseconds: 5 ms over 10000 records is 0.5 us per record.
        const double perRecord = *ms * 1000 / double(n), floorPerRecord = *floorMs * 1000 / double(n);
        // The smallest size with both times becomes the reference for both "vs first" columns, so
        // its own row shows 1.00. If 0.5 us there grows to 0.8 us at a larger size, that row shows
        // 1.60.
        if (!first) first = perRecord, firstFloor = floorPerRecord;
        std::snprintf(line, sizeof line, "%-14s %9ld %11.3f %9.2f %11.3f %9.2f %9.2f\n", "WalkTitle", n, perRecord,
                      perRecord / *first, floorPerRecord, floorPerRecord / *firstFloor, perRecord / floorPerRecord);
        table += line;
    }
    if (table.empty()) return;
    std::snprintf(line, sizeof line, "\n%-14s %9s %11s %9s %11s %9s %9s\n", "index order", "records", "us/record",
                  "vs first", "floor us", "vs first", "ours/floor");
    GetOutputStream() << line << table;
}

void RatioReporter::checkResults() {
    std::map<std::pair<std::string, long>, std::vector<std::pair<std::string, double>>> byRun;
    // Regroups the results by operation and size, so that each group lists the engines that did
    // the same work.
    for (const auto& [key, value] : results_)
        byRun[{std::get<0>(key), std::get<2>(key)}].emplace_back(std::get<1>(key), value);
    int compared = 0;
    for (const auto& [run, found] : byRun) {
        if (found.size() < 2) continue;
        ++compared;
        // The comparison is exact, with no tolerance, so engines must compute their counters in
        // the same way to agree.
        if (std::all_of(found.begin(), found.end(), [&](const auto& f) { return f.second == found[0].second; }))
            continue;
        failed_ = true;
        std::ostringstream what;
        // 17 significant digits are enough to tell any two different doubles apart, so a mismatch
        // never prints as equal values.
        what.precision(17);
        what << "RESULTS DIFFER: " << run.first << " at " << run.second << ":";
        for (const auto& [engine, value] : found) what << " " << engine << "=" << value;
        GetOutputStream() << "\n" << what.str();
    }
    GetOutputStream() << "\nresult checks: " << compared << " operation and size pairs compared, "
                      << (failed_ ? "SOME DIFFER" : "all agree") << "\n";
}

void RatioReporter::Finalize() {
    printSqliteTable();
    // Each row gives label, operation and engine, then the baseline's operation and engine.
    printTable("scan", "floor", {{"vs pread+test", "Scan", "ours", "Scan", "pread"},
                                 {"vs pread only", "Scan", "ours", "Scan", "copy"}});
    // Here both sides are the engine's own; the operations differ, not the engines.
    printTable("filter", "scan", {{"title search", "TitleFilter", "ours", "Scan", "ours"}});
    printTable("printing", "cairo", {{"listing pdf", "PrintListing", "ours", "PrintListing", "cairo"}});
    printWalkCost();
    checkResults();
    GetOutputStream().flush();
}

}  // namespace mq::bench
