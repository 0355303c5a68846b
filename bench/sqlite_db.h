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

// CREATE TABLE video with the 18 columns, then records 1..n in one transaction.
void insertVideos(SqliteDb& db, long n);

}  // namespace mq::bench
