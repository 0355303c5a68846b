// The engine's side of the comparison: the catalogue's operations on the
// generated video table.
#include <benchmark/benchmark.h>

#include "app/video_text.h"
#include "bench_files.h"
#include "catalogue/tape_numbers.h"
#include "catalogue/video_prompts.h"
#include "register.h"
#include "video_data.h"

namespace mq::bench {
namespace {

// Members are initialised in the order they are declared, so settings must stay above area, whose
// constructor takes it. A table that cannot be opened throws, so no benchmark runs on a closed
// area.
struct OpenTable {
    TableSettings settings;
    WorkArea area{1, settings};
    OpenTable(const std::filesystem::path& file, OpenMode mode) {
        if (!area.use(file.string(), mode)) throw std::runtime_error("cannot open " + file.string());
    }
};

// Only appendVideos and the close are timed. Creating the file, reopening it to count, and the
// destructors of both OpenTable objects fall in the paused stretch, which is why the inner block
// ends before ResumeTiming.
void append(benchmark::State& state, long n) {
    long records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::filesystem::path file = scratchFile("APPEND.DBF");
            createTable(file.string(), videoFields());
            OpenTable t(file, OpenMode::Exclusive);
            state.ResumeTiming();
            appendVideos(t.area, n);
            // Closing inside the timed part charges the engine for the work it leaves until then,
            // and the count below is read from the file as reopened.
            t.area.close();
            state.PauseTiming();
            OpenTable after(file, OpenMode::Shared);
            records = long(after.area.reccount());
        }
        state.ResumeTiming();
    }
    scratchFile("APPEND.DBF");  // removed unwritten: no write-back runs into the next benchmark
    state.counters[kResult] = double(records);
}

// Clearing the filter leaves the area as it was, so the next iteration starts from the same state.
// Setting and clearing are part of the measured time.
long countMatching(WorkArea& area, Filter filter) {
    area.setFilter(std::move(filter));
    const long matches = long(area.count());
    area.clearFilter();
    return matches;
}

// The engine's scan path: a filter testing the stored bytes.
void scan(benchmark::State& state, long n) {
    OpenTable t(preparedTable(n), OpenMode::Shared);
    // The field is looked up once here, so the filter does not search by name for each record.
    const int title = t.area.fieldIndex("TITLE");
    long matches = 0;
    for (auto _ : state)
        matches = countMatching(t.area, [title](const WorkArea& a) { return titleMatches(a.strView(title)); });
    state.counters[kResult] = double(matches);
}

// The title search of the change and erase flows, as the program filters.
void titleFilter(benchmark::State& state, long n) {
    OpenTable t(preparedTable(n), OpenMode::Shared);
    // The needle is upper-cased once outside the timing, while the filter itself is built again in
    // each iteration.
    const std::string search = upperAZ(titleNeedle);
    long matches = 0;
    for (auto _ : state) matches = countMatching(t.area, titleContains(search));
    state.counters[kResult] = double(matches);
}

void indexOn(benchmark::State& state, long n, const char* field) {
    OpenTable t(preparedTable(n), OpenMode::Exclusive);
    std::filesystem::path index = scratchFile("BUILT.NTX");
    for (auto _ : state) t.area.indexOn(field, index.string());
    // Counted after the loop and so not timed. It has to equal the number of entries the SQLite
    // side counts through its own index.
    state.counters[kResult] = double(t.area.count());
}
void indexTitle(benchmark::State& state, long n) { indexOn(state, n, "TITLE"); }
void indexTnum(benchmark::State& state, long n) { indexOn(state, n, "TNUM"); }

void seekTapes(benchmark::State& state, long n) {
    OpenTable t(preparedTable(n), OpenMode::Shared);
    t.area.setIndex({preparedIndex(n, "TNUM").string()});
    const std::vector<int> tapes = seekTapeNumbers(n);
    long found = 0;
    for (auto _ : state) {
        // Starting from zero makes the counter the hits of a single pass, whatever number of
        // iterations the library chooses. Each successful seek adds 1.
        found = 0;
        for (int tape : tapes) found += t.area.seek(double(tape));
    }
    state.counters[kResult] = double(found);
}

// Every record in title order, each into the hash.
template <class AddRecord>
void walkWith(benchmark::State& state, long n, AddRecord&& addRecord) {
    OpenTable t(preparedTable(n), OpenMode::Shared);
    // With this index set, goTop and skip follow title order instead of record order.
    t.area.setIndex({preparedIndex(n, "TITLE").string()});
    const int tnum = t.area.fieldIndex("TNUM"), title = t.area.fieldIndex("TITLE");
    WalkHash hash;
    for (auto _ : state) {
        // Without the reset the value would depend on the number of iterations and could not be
        // compared with another engine's.
        hash = {};
        for (t.area.goTop(); !t.area.eof(); t.area.skip(1)) addRecord(hash, t.area, tnum, title);
    }
    state.counters[kResult] = hash.value();
}

// What the pick list reads: tape number and title.
void walkTitles(benchmark::State& state, long n) {
    walkWith(state, n, [](WalkHash& hash, const WorkArea& a, int tnum, int title) {
        // The same three values, in the same order, as the SQLite walk adds: record number against
        // rowid, then tape number and title. Changing one side alone makes checkResults report a
        // difference.
        hash.add(a.recno(), int(a.num(tnum)), a.strView(title).data());
    });
}

void walkTitlesOnly(benchmark::State& state, long n) {
    // The zeros stand in for record and tape number, as in the SQLite walk that reads titles
    // alone.
    walkWith(state, n,
             [](WalkHash& hash, const WorkArea& a, int, int title) { hash.add(0, 0, a.strView(title).data()); });
}

void pack(benchmark::State& state, long n) {
    long left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Packing changes the file, so each iteration works on a new copy, made outside the
        // timing.
        std::filesystem::path file = copyOf(preparedTable(n), "PACK.DBF");
        state.ResumeTiming();
        OpenTable t(file, OpenMode::Exclusive);
        // Marks records 10, 20, 30 and so on, the rows SQLite deletes with rowid % 10 = 0. With n
        // = 10000 that is 1000 records, leaving 9000.
        for (long r = 10; r <= n; r += 10) {
            t.area.go(uint32_t(r));
            t.area.markDeleted();
        }
        t.area.pack();
        left = long(t.area.reccount());
    }
    state.counters[kResult] = double(left);
}

// F1, quick number information, on the catalogue's own table.
void quickInfo(benchmark::State& state, long n) {
    OpenTable t(preparedTable(n), OpenMode::Shared);
    double result = 0;
    for (auto _ : state) {
        // The set of numbers is built afresh in each iteration, so the scan is measured in full.
        const TapeNumbers numbers = scanTapeNumbers(t.area);
        result = quickInfoResult(numbers.highest(), numbers.nextMissing());
    }
    state.counters[kResult] = result;
}

// The initializer registers the benchmarks at program start-up. registerSized returns true, so the
// && chain runs to its end. The operation names must match those of the SQLite side exactly, and
// the engine must be "ours", or RatioReporter finds no pairs.
const bool registered =
    registerSized("Append", "ours", append) && registerSized("Scan", "ours", scan) &&
    registerSized("TitleFilter", "ours", titleFilter) && registerSized("IndexTitle", "ours", indexTitle) &&
    registerSized("IndexTnum", "ours", indexTnum) && registerSized("Seek10k", "ours", seekTapes) &&
    registerSized("WalkTitle", "ours", walkTitles) && registerSized("WalkTitleOnly", "ours", walkTitlesOnly) &&
    registerSized("Pack", "ours", pack) && registerSized("QuickInfo", "ours", quickInfo);

}  // namespace
}  // namespace mq::bench
