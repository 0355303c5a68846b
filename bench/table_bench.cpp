// The engine's side of the comparison: the catalogue's operations on the
// generated video table.
#include <benchmark/benchmark.h>

#include <random>

#include "bench_files.h"
#include "register.h"
#include "video_data.h"

namespace mq::bench {
namespace {

struct OpenTable {
    TableSettings settings;
    WorkArea area{1, settings};
    OpenTable(const std::filesystem::path& file, OpenMode mode) {
        if (!area.use(file.string(), mode)) throw std::runtime_error("cannot open " + file.string());
    }
};

void append(benchmark::State& state, long n) {
    for (auto _ : state) {
        std::filesystem::path file = scratchFile("APPEND.DBF");
        createTable(file.string(), videoFields());
        OpenTable t(file, OpenMode::Exclusive);
        appendVideos(t.area, n);
        t.area.close();
    }
}

void scan(benchmark::State& state, long n) {
    OpenTable t(preparedTable(n), OpenMode::Shared);
    const int title = t.area.fieldIndex("TITLE");
    long matches = 0;
    for (auto _ : state) {
        t.area.setFilter([title](const WorkArea& a) { return titleMatches(a.strView(title)); });
        matches = t.area.count();
        t.area.clearFilter();
    }
    state.counters["matches"] = double(matches);
}

void indexOn(benchmark::State& state, long n, const char* field) {
    OpenTable t(preparedTable(n), OpenMode::Exclusive);
    std::filesystem::path index = scratchFile("BUILT.NTX");
    for (auto _ : state) t.area.indexOn(field, index.string());
}
void indexTitle(benchmark::State& state, long n) { indexOn(state, n, "TITLE"); }
void indexTnum(benchmark::State& state, long n) { indexOn(state, n, "TNUM"); }

void seekTapes(benchmark::State& state, long n) {
    OpenTable t(preparedTable(n), OpenMode::Shared);
    t.area.setIndex({preparedIndex(n, "TNUM").string()});
    std::mt19937 random(7);
    std::vector<int> tapes(10'000);
    for (int& tape : tapes) tape = tapeNumber(uint32_t(random() % uint32_t(n) + 1));
    long found = 0;
    for (auto _ : state) {
        found = 0;
        for (int tape : tapes) found += t.area.seek(double(tape));
    }
    state.counters["found"] = double(found);
}

void walkTitles(benchmark::State& state, long n) {
    OpenTable t(preparedTable(n), OpenMode::Shared);
    t.area.setIndex({preparedIndex(n, "TITLE").string()});
    for (auto _ : state) {
        for (t.area.goTop(); !t.area.eof(); t.area.skip(1)) benchmark::DoNotOptimize(t.area.str("TITLE"));
    }
}

void pack(benchmark::State& state, long n) {
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::path file = copyOf(preparedTable(n), "PACK.DBF");
        state.ResumeTiming();
        OpenTable t(file, OpenMode::Exclusive);
        for (long r = 10; r <= n; r += 10) {
            t.area.go(uint32_t(r));
            t.area.markDeleted();
        }
        t.area.pack();
    }
}

const bool registered = registerSized("Append", "ours", append) && registerSized("Scan", "ours", scan) &&
                        registerSized("IndexTitle", "ours", indexTitle) &&
                        registerSized("IndexTnum", "ours", indexTnum) && registerSized("Seek10k", "ours", seekTapes) &&
                        registerSized("WalkTitle", "ours", walkTitles) && registerSized("Pack", "ours", pack);

}  // namespace
}  // namespace mq::bench
