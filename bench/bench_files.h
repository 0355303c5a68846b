// The benchmark's files: one scratch directory per run, and the generated
// tables (ours and SQLite's) each size needs, built once and shared by the
// benchmarks that only read them.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "services/table.h"

namespace mq::bench {

// The engine's own caches for one table and its index: the index page cache
// at its bound (16 MiB) and the table's read buffer (256 KiB). SQLite's page
// cache is set to the same size.
constexpr long kEngineCacheKib = 16 * 1024 + 256;

// Every benchmark leaves what it found in this counter; the report checks
// that the engine and its baseline agree.
constexpr const char* kResult = "result";

// 10k and 100k records; 1M as well when MQ_BENCH_1M=1.
std::vector<long> benchSizes();
// MQ_BENCH_DIR, else a fresh directory under /tmp removed when the run ends.
const std::filesystem::path& benchDirectory();
std::filesystem::path scratchFile(const std::string& name);

// Appends records 1..n of the generated data to the open table.
void appendVideos(WorkArea& area, long n);
std::filesystem::path preparedTable(long n);
std::filesystem::path preparedIndex(long n, const std::string& field);  // on the prepared table
std::filesystem::path preparedSqlite(long n);         // no index
std::filesystem::path preparedSqliteIndexed(long n);  // indexes on TITLE and TNUM

// A private copy of a prepared file (a benchmark that changes it).
std::filesystem::path copyOf(const std::filesystem::path& file, const std::string& name);

}  // namespace mq::bench
