// SQLite's equivalents of the engine's operations, on the same generated
// records, as the baseline the engine is measured against.
#include <benchmark/benchmark.h>

#include <random>
#include <stdexcept>

#include "bench_files.h"
#include "register.h"
#include "sqlite_db.h"
#include "video_data.h"

namespace mq::bench {
namespace {

// Steps a statement to its end; the rows it gave.
long stepAll(sqlite3_stmt* stmt, int readColumn = -1) {
    long rows = 0;
    for (int rc; (rc = sqlite3_step(stmt)) != SQLITE_DONE; ++rows) {
        if (rc != SQLITE_ROW) throw std::runtime_error("sqlite3_step failed");
        if (readColumn >= 0) benchmark::DoNotOptimize(sqlite3_column_text(stmt, readColumn));
    }
    sqlite3_reset(stmt);
    return rows;
}

void insert(benchmark::State& state, long n) {
    for (auto _ : state) {
        SqliteDb db(scratchFile("insert.db"));
        insertVideos(db, n);
    }
}

void scan(benchmark::State& state, long n) {
    SqliteDb db(preparedSqlite(n));
    std::string needle = titleNeedle;
    sqlite3_stmt* count = db.prepare("SELECT count(*) FROM video WHERE upper(TITLE) LIKE '%" + needle + "%'");
    long matches = 0;
    for (auto _ : state) {
        sqlite3_step(count);
        matches = sqlite3_column_int64(count, 0);
        sqlite3_reset(count);
    }
    sqlite3_finalize(count);
    state.counters["matches"] = double(matches);
}

void createIndex(benchmark::State& state, long n, const char* column) {
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::path file = copyOf(preparedSqlite(n), "index.db");
        state.ResumeTiming();
        SqliteDb db(file);
        db.exec(std::string("CREATE INDEX built ON video (") + column + ")");
    }
}
void indexTitle(benchmark::State& state, long n) { createIndex(state, n, "TITLE"); }
void indexTnum(benchmark::State& state, long n) { createIndex(state, n, "TNUM"); }

void seekTapes(benchmark::State& state, long n) {
    SqliteDb db(preparedSqliteIndexed(n));
    sqlite3_stmt* lookup = db.prepare("SELECT rowid FROM video WHERE TNUM = ? LIMIT 1");
    std::mt19937 random(7);
    std::vector<int> tapes(10'000);
    for (int& tape : tapes) tape = tapeNumber(uint32_t(random() % uint32_t(n) + 1));
    long found = 0;
    for (auto _ : state) {
        found = 0;
        for (int tape : tapes) {
            sqlite3_bind_int(lookup, 1, tape);
            found += stepAll(lookup);
        }
    }
    sqlite3_finalize(lookup);
    state.counters["found"] = double(found);
}

// Whole rows, as the engine's walk stands on whole records: an index with
// only TITLE in it does not answer the query by itself.
void walkTitles(benchmark::State& state, long n) {
    SqliteDb db(preparedSqliteIndexed(n));
    sqlite3_stmt* walk = db.prepare("SELECT * FROM video ORDER BY TITLE");
    for (auto _ : state) stepAll(walk, 1);
    sqlite3_finalize(walk);
}

void deleteVacuum(benchmark::State& state, long n) {
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::path file = copyOf(preparedSqlite(n), "pack.db");
        state.ResumeTiming();
        SqliteDb db(file);
        db.exec("DELETE FROM video WHERE rowid % 10 = 0");
        db.exec("VACUUM");
    }
}

const bool registered = registerSized("Append", "sqlite", insert) && registerSized("Scan", "sqlite", scan) &&
                        registerSized("IndexTitle", "sqlite", indexTitle) &&
                        registerSized("IndexTnum", "sqlite", indexTnum) &&
                        registerSized("Seek10k", "sqlite", seekTapes) &&
                        registerSized("WalkTitle", "sqlite", walkTitles) && registerSized("Pack", "sqlite", deleteVacuum);

}  // namespace
}  // namespace mq::bench
