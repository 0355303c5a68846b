// Registers one benchmark per size under "Operation/engine/size", the
// names bench/run pairs up into ratios.
#pragma once
#include <benchmark/benchmark.h>

#include <string>

#include "bench_files.h"

namespace mq::bench {

using SizedBenchmark = void (*)(benchmark::State&, long n);

inline bool registerSized(const std::string& operation, const std::string& engine, SizedBenchmark run) {
    for (long n : benchSizes())
        benchmark::RegisterBenchmark((operation + "/" + engine + "/" + std::to_string(n)).c_str(),
                                     [run, n](benchmark::State& state) { run(state, n); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}

}  // namespace mq::bench
