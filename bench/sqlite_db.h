// A thin handle on an SQLite database for the baseline benchmarks.
#pragma once
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace mq::bench {

class SqliteDb {
public:
    explicit SqliteDb(const std::filesystem::path& file);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    void exec(const std::string& sql);
    sqlite3_stmt* prepare(const std::string& sql);  // finalized by the caller
    sqlite3* handle() { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// CREATE TABLE video with the 18 columns.
void createVideoTable(SqliteDb& db);
// Records 1..n into it in one transaction.
void insertVideos(SqliteDb& db, long n);
// The page cache the size of the engine's own caches (kEngineCacheKib).
void matchEngineCache(SqliteDb& db);

}  // namespace mq::bench
