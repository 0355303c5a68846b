/*
 * Makes the tables, indexes and databases the benchmarks read, each on first request, and hands
 * back its path. Prepared files go through one map from name to path kept for the life of the
 * process, so a later request costs a lookup. An index or indexed database asks for the file it
 * rests on in the same way while it is being built, so prepared can run inside itself. Everything
 * lies in one directory, settled on first use.
 */
#include "bench_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>

#include "sqlite_db.h"
#include "video_data.h"

namespace mq::bench {

namespace fs = std::filesystem;

namespace {

void removeScratch() { fs::remove_all(benchDirectory()); }

// A file made outside the timing goes to the disk before any timing starts:
// otherwise its write-back (646 MB for a 1M table) runs during whichever
// benchmark comes next and slows that side alone.
void settle(const fs::path& file) {
    // A read-only descriptor is enough, since fsync writes out the file's changed pages whichever
    // descriptor wrote them.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Builds a prepared file once per run under its name.
fs::path prepared(const std::string& name, const std::function<void(const fs::path&)>& build) {
    static std::map<std::string, fs::path> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    fs::path file = scratchFile(name);
    build(file);
    settle(file);
    // Entered only after building and settling, so a build that throws leaves no entry and the
    // next request starts over.
    return made[name] = file;
}

void buildTable(const fs::path& file, long n) {
    TableSettings settings;
    WorkArea area(1, settings);
    if (!createTable(file.string(), videoFields()) || !area.use(file.string(), OpenMode::Exclusive))
        throw std::runtime_error("cannot create " + file.string());
    appendVideos(area, n);
}

void buildSqlite(const fs::path& file, long n) {
    SqliteDb db(file);
    createVideoTable(db);
    insertVideos(db, n);
}

void buildSqliteIndexed(const fs::path& file, long n) {
    // Copies the plain database, so its rows are inserted once per size; copy_file throws if the
    // target exists, and scratchFile has just removed it.
    fs::copy_file(preparedSqlite(n), file);
    SqliteDb db(file);
    db.exec("CREATE INDEX video_title ON video (TITLE)");
    db.exec("CREATE INDEX video_tnum ON video (TNUM)");
}

}  // namespace

std::vector<long> benchSizes() {
    const char* big = std::getenv("MQ_BENCH_1M");
    if (big && std::string(big) == "1") return {10'000, 100'000, 1'000'000};
    return {10'000, 100'000};
}

const fs::path& benchDirectory() {
    static const fs::path dir = [] {
        if (const char* given = std::getenv("MQ_BENCH_DIR")) {
            fs::create_directories(given);
            return fs::absolute(given);
        }
        // mkdtemp writes the name it chose over the six X's in place, hence a string of our own.
        std::string pattern = "/tmp/mqbench-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        std::atexit(removeScratch);
        return fs::path(pattern);
    }();
    return dir;
}

// Clears what an earlier run may have left in a given directory; removing a missing file is no
// error.
fs::path scratchFile(const std::string& name) {
    fs::path file = benchDirectory() / name;
    fs::remove(file);
    return file;
}

void appendVideos(WorkArea& area, long n) {
    const auto& fields = videoFields();
    for (long i = 1; i <= n; ++i) {
        VideoRecord r = videoRecord(uint32_t(i));
        area.appendBlank();
        for (size_t c = 0; c < fields.size(); ++c) {
            if (fields[c].type == 'N')  // converted as the SQLite side converts its numbers
                area.replace(fields[c].name, double(std::stoi(r[c])));
            else
                area.replace(fields[c].name, r[c]);
        }
    }
    area.flush();
}

fs::path preparedTable(long n) {
    return prepared(std::string("VIDEO") + std::to_string(n) + ".DBF", [n](const fs::path& f) { buildTable(f, n); });
}

fs::path preparedIndex(long n, const std::string& field) {
    // Holding field by reference is sound because prepared runs this before it returns.
    return prepared(std::string("V") + std::to_string(n) + field + ".NTX", [n, &field](const fs::path& f) {
        TableSettings settings;
        WorkArea area(1, settings);
        if (!area.use(preparedTable(n).string()) || !area.indexOn(field, f.string()))
            throw std::runtime_error("cannot index " + f.string());
    });
}

fs::path preparedSqlite(long n) {
    return prepared(std::string("video") + std::to_string(n) + ".db", [n](const fs::path& f) { buildSqlite(f, n); });
}

fs::path preparedSqliteIndexed(long n) {
    return prepared(std::string("video") + std::to_string(n) + "-indexed.db", [n](const fs::path& f) { buildSqliteIndexed(f, n); });
}

// The name must differ from the source's in the scratch directory, as scratchFile deletes that
// name before the copy is read.
fs::path copyOf(const fs::path& file, const std::string& name) {
    fs::path copy = scratchFile(name);
    fs::copy_file(file, copy);
    settle(copy);
    return copy;
}

}  // namespace mq::bench
