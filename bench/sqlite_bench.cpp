// SQLite's equivalents of the engine's operations, on the same generated
// records, as the baseline the engine is measured against. Each does the
// work the engine does and no more: no sync where the engine does not sync,
// the columns the engine reads, a page cache the size of the engine's, and
// a crash-safe replacement where the engine replaces a file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <stdexcept>

#include "bench_files.h"
#include "catalogue/tape_numbers.h"
#include "register.h"
#include "sqlite_db.h"
#include "video_data.h"

namespace mq::bench {
namespace {

// The first column of the statement's single row.
long countOf(SqliteDb& db, const std::string& sql) {
    sqlite3_stmt* stmt = db.prepare(sql);
    if (sqlite3_step(stmt) != SQLITE_ROW) throw std::runtime_error("no row: " + sql);
    const long value = long(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    return value;
}

// Steps a statement to its end, handing each row to the caller.
template <class Row>
void stepAll(sqlite3_stmt* stmt, Row&& row) {
    for (int rc; (rc = sqlite3_step(stmt)) != SQLITE_DONE;) {
        if (rc != SQLITE_ROW) throw std::runtime_error("sqlite3_step failed");
        row(stmt);
    }
    sqlite3_reset(stmt);
}

void syncPath(const std::filesystem::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("fsync " + path.string());
    ::close(fd);
}

// The engine syncs nothing while appending; neither does SQLite here.
void insert(benchmark::State& state, long n) {
    long records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            SqliteDb db(scratchFile("insert.db"));
            db.exec("PRAGMA synchronous=OFF");
            createVideoTable(db);
            state.ResumeTiming();
            insertVideos(db, n);
            state.PauseTiming();
            records = countOf(db, "SELECT count(*) FROM video");
        }
        state.ResumeTiming();
    }
    scratchFile("insert.db");  // removed unwritten: no write-back runs into the next benchmark
    state.counters[kResult] = double(records);
}

void scanWith(benchmark::State& state, long n, const std::string& where) {
    SqliteDb db(preparedSqlite(n));
    sqlite3_create_function(db.handle(), "title_matches", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            [](sqlite3_context* context, int, sqlite3_value** args) {
                                const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
                                const int size = sqlite3_value_bytes(args[0]);
                                sqlite3_result_int(context, text && titleMatches(std::string_view(text, size_t(size))));
                            },
                            nullptr, nullptr);
    sqlite3_stmt* count = db.prepare("SELECT count(*) FROM video WHERE " + where);
    long matches = 0;
    for (auto _ : state) {
        sqlite3_step(count);
        matches = long(sqlite3_column_int64(count, 0));
        sqlite3_reset(count);
    }
    sqlite3_finalize(count);
    state.counters[kResult] = double(matches);
}
// LIKE ignores the case of ASCII letters by itself.
void scanLike(benchmark::State& state, long n) { scanWith(state, n, std::string("TITLE LIKE '%") + titleNeedle + "%'"); }
// The engine's own test, as an SQL function.
void scanFunction(benchmark::State& state, long n) { scanWith(state, n, "title_matches(TITLE)"); }

void createIndex(benchmark::State& state, long n, const char* column) {
    long entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::path file = copyOf(preparedSqlite(n), "index.db");
        state.ResumeTiming();
        SqliteDb db(file);
        db.exec(std::string("CREATE INDEX built ON video (") + column + ")");
        state.PauseTiming();
        entries = countOf(db, std::string("SELECT count(") + column + ") FROM video INDEXED BY built");
        state.ResumeTiming();
    }
    state.counters[kResult] = double(entries);
}
void indexTitle(benchmark::State& state, long n) { createIndex(state, n, "TITLE"); }
void indexTnum(benchmark::State& state, long n) { createIndex(state, n, "TNUM"); }

// The record number is all the engine's seek reads; rowid is in the index.
void seekTapes(benchmark::State& state, long n) {
    SqliteDb db(preparedSqliteIndexed(n));
    matchEngineCache(db);
    sqlite3_stmt* lookup = db.prepare("SELECT rowid FROM video WHERE TNUM = ? LIMIT 1");
    const std::vector<int> tapes = seekTapeNumbers(n);
    long found = 0;
    for (auto _ : state) {
        found = 0;
        db.exec("BEGIN");
        for (int tape : tapes) {
            sqlite3_bind_int(lookup, 1, tape);
            stepAll(lookup, [&](sqlite3_stmt*) { ++found; });
        }
        db.exec("COMMIT");
    }
    sqlite3_finalize(lookup);
    state.counters[kResult] = double(found);
}

// A walk in title order on the TITLE index, each row into the hash.
template <class AddRow>
void walkWith(benchmark::State& state, long n, const char* sql, AddRow&& addRow) {
    SqliteDb db(preparedSqliteIndexed(n));
    matchEngineCache(db);
    sqlite3_stmt* walk = db.prepare(sql);
    WalkHash hash;
    for (auto _ : state) {
        hash = {};
        stepAll(walk, [&](sqlite3_stmt* row) { addRow(hash, row); });
    }
    sqlite3_finalize(walk);
    state.counters[kResult] = hash.value();
}

const char* textOf(sqlite3_stmt* row, int column) {
    return reinterpret_cast<const char*>(sqlite3_column_text(row, column));
}

// The columns the pick list reads.
void walkTitles(benchmark::State& state, long n) {
    walkWith(state, n, "SELECT rowid, TNUM, TITLE FROM video ORDER BY TITLE", [](WalkHash& hash, sqlite3_stmt* row) {
        hash.add(uint32_t(sqlite3_column_int64(row, 0)), sqlite3_column_int(row, 1), textOf(row, 2));
    });
}

// The stretch: titles alone, straight from the index that holds them.
void walkTitlesCovered(benchmark::State& state, long n) {
    walkWith(state, n, "SELECT TITLE FROM video ORDER BY TITLE",
             [](WalkHash& hash, sqlite3_stmt* row) { hash.add(0, 0, textOf(row, 0)); });
}

// Delete, then a new file made beside the old one, synced and renamed over
// it: the shape of the engine's crash-safe rewrite.
void deleteVacuum(benchmark::State& state, long n) {
    long left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::filesystem::path file = copyOf(preparedSqlite(n), "pack.db"), fresh = scratchFile("pack-new.db");
        state.ResumeTiming();
        {
            SqliteDb db(file);
            db.exec("PRAGMA synchronous=OFF");
            db.exec("DELETE FROM video WHERE rowid % 10 = 0");
            db.exec("VACUUM INTO '" + fresh.string() + "'");
        }
        syncPath(fresh, O_RDWR);
        std::filesystem::rename(fresh, file);
        syncPath(file.parent_path(), O_RDONLY | O_DIRECTORY);
        state.PauseTiming();
        {
            SqliteDb after(file);
            left = countOf(after, "SELECT count(*) FROM video");
        }
        state.ResumeTiming();
    }
    state.counters[kResult] = double(left);
}

// Quick number information: every tape number into the same set.
void tapeNumbers(benchmark::State& state, long n) {
    SqliteDb db(preparedSqlite(n));
    matchEngineCache(db);
    sqlite3_stmt* all = db.prepare("SELECT TNUM FROM video");
    double result = 0;
    for (auto _ : state) {
        TapeNumbers numbers;
        stepAll(all, [&](sqlite3_stmt* row) { numbers.add(sqlite3_column_double(row, 0)); });
        result = quickInfoResult(numbers.highest(), numbers.nextMissing());
    }
    sqlite3_finalize(all);
    state.counters[kResult] = result;
}

const bool registered =
    registerSized("Append", "sqlite", insert) && registerSized("Scan", "sqlite-like", scanLike) &&
    registerSized("Scan", "sqlite-fn", scanFunction) && registerSized("IndexTitle", "sqlite", indexTitle) &&
    registerSized("IndexTnum", "sqlite", indexTnum) && registerSized("Seek10k", "sqlite", seekTapes) &&
    registerSized("WalkTitle", "sqlite", walkTitles) &&
    registerSized("WalkTitleOnly", "sqlite-covering", walkTitlesCovered) &&
    registerSized("Pack", "sqlite", deleteVacuum) && registerSized("QuickInfo", "sqlite", tapeNumbers);

}  // namespace
}  // namespace mq::bench
