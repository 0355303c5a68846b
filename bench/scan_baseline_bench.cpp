// The floor for the substring scan: the same condition over the table's
// bytes already in memory, with no engine in between.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "bench_files.h"
#include "register.h"
#include "video_data.h"

namespace mq::bench {
namespace {

void scanInMemory(benchmark::State& state, long n) {
    std::filesystem::path file = preparedTable(n);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TableSettings settings;
    WorkArea area(1, settings);
    area.use(file.string());
    const size_t header = size_t(area.headerSize()), width = size_t(area.recordSize());
    const size_t title = 1 + 4;  // deletion byte, TNUM
    long matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (size_t at = header; at + width <= bytes.size(); at += width)
            matches += titleMatches(std::string_view(bytes).substr(at + title, 30));
    }
    state.counters["matches"] = double(matches);
}

const bool registered = registerSized("Scan", "memory", scanInMemory);

}  // namespace
}  // namespace mq::bench
