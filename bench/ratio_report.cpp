#include "ratio_report.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>

namespace mq::bench {
namespace {

// "Append/ours/10000/real_time" -> Append, ours, 10000.
std::optional<std::tuple<std::string, std::string, long>> splitName(const std::string& name) {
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

double inMilliseconds(double time, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond: return time / 1e6;
        case benchmark::kMicrosecond: return time / 1e3;
        case benchmark::kMillisecond: return time;
        case benchmark::kSecond: return time * 1e3;
    }
    return time;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t mid = v.size() / 2;
    return v.size() % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
}

}  // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
        auto parts = splitName(run.run_name.function_name);
        if (!parts) continue;
        const auto& [operation, engine, n] = *parts;
        if (engine == "ours" && std::find(operations_.begin(), operations_.end(), operation) == operations_.end())
            operations_.push_back(operation);
        const double ms = inMilliseconds(run.GetAdjustedRealTime(), run.time_unit);
        if (median)
            medians_[*parts] = ms;
        else
            times_[*parts].push_back(ms);
    }
}

std::optional<double> RatioReporter::time(const std::string& operation, const std::string& engine, long n) const {
    if (auto m = medians_.find({operation, engine, n}); m != medians_.end()) return m->second;
    auto it = times_.find({operation, engine, n});
    if (it == times_.end() || it->second.empty()) return std::nullopt;
    return median(it->second);
}

// One row per (label, operation) and size that both engines ran.
void RatioReporter::printTable(const std::string& heading, const std::string& baseline,
                               const std::vector<std::pair<std::string, std::string>>& rows) const {
    std::set<long> sizes;
    for (const auto& entry : times_) sizes.insert(std::get<2>(entry.first));
    for (const auto& entry : medians_) sizes.insert(std::get<2>(entry.first));
    char line[200];
    std::string table;
    for (const auto& [label, operation] : rows)
        for (long n : sizes) {
            const auto ours = time(operation, "ours", n), other = time(operation, baseline, n);
            if (!ours || !other) continue;
            std::snprintf(line, sizeof line, "%-11s %9ld %12.2f %12.2f %12.2f\n", label.c_str(), n, *ours, *other,
                          *ours / *other);
            table += line;
        }
    if (table.empty()) return;
    std::snprintf(line, sizeof line, "\n%-11s %9s %12s %12s %12s\n", heading.c_str(), "records", "ours ms",
                  (baseline + " ms").c_str(), ("ours/" + baseline).c_str());
    GetOutputStream() << line << table;
}

void RatioReporter::Finalize() {
    std::vector<std::pair<std::string, std::string>> operations;
    for (const std::string& op : operations_) operations.emplace_back(op, op);
    printTable("operation", "sqlite", operations);
    printTable("scan", "memory", {{"substring", "Scan"}});
    printTable("printing", "cairo", {{"listing pdf", "PrintListing"}});
    GetOutputStream().flush();
}

}  // namespace mq::bench
