/*
 * Wraps an SQLite connection whose failures surface as exceptions, and fills the video table for
 * the baseline benchmarks. createVideoTable and insertVideos both follow the order of
 * videoFields(), so the table must be created before the rows go in.
 */
#include "sqlite_db.h"

#include <stdexcept>

#include "bench_files.h"
#include "video_data.h"

namespace mq::bench {

SqliteDb::SqliteDb(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite3_open failed");
}

// sqlite3_close refuses to close while statements are unfinalized, so callers finalize theirs
// first.
SqliteDb::~SqliteDb() { sqlite3_close(db_); }

void SqliteDb::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The text is copied before sqlite3_free releases SQLite's own buffer.
        std::string message = error ? error : "sqlite3_exec failed";
        sqlite3_free(error);
        throw std::runtime_error(message + ": " + sql);
    }
}

sqlite3_stmt* SqliteDb::prepare(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + ": " + sql);
    return stmt;
}

void createVideoTable(SqliteDb& db) {
    std::string columns;
    for (const FieldDef& f : videoFields())
        columns += (columns.empty() ? "" : ", ") + f.name + (f.type == 'N' ? " INTEGER" : " TEXT");
    db.exec("CREATE TABLE video (" + columns + ")");
}

// The record's strings live until the step, so the binds need no copy.
void insertVideos(SqliteDb& db, long n) {
    std::string marks;
    for (int c = 0; c < videoFieldCount; ++c) marks += marks.empty() ? "?" : ", ?";
    // One transaction around all rows spares a commit for each INSERT.
    db.exec("BEGIN");
    sqlite3_stmt* insert = db.prepare("INSERT INTO video VALUES (" + marks + ")");
    for (long i = 1; i <= n; ++i) {
        const VideoRecord r = videoRecord(uint32_t(i));
        for (int c = 0; c < videoFieldCount; ++c) {
            const std::string& value = r[size_t(c)];
            // The type test must match the one in createVideoTable. SQLite numbers parameters from
            // 1, hence c + 1.
            if (videoFields()[size_t(c)].type == 'N')
                sqlite3_bind_int(insert, c + 1, std::stoi(value));
            else
                sqlite3_bind_text(insert, c + 1, value.data(), int(value.size()), SQLITE_STATIC);
        }
        if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error("INSERT failed");
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    db.exec("COMMIT");
}

// A negative cache_size counts KiB, a positive one pages. The setting belongs to the connection,
// so each newly opened database needs the call.
void matchEngineCache(SqliteDb& db) { db.exec("PRAGMA cache_size=-" + std::to_string(kEngineCacheKib)); }

}  // namespace mq::bench
