// The benchmark program: Google Benchmark's report, then the tables of
// ratios (see ratio_report.h); exits 1 when two sides of a comparison found
// different results. Besides Google Benchmark's own options:
//   --make-table N FILE   writes the generated video table with N records
//   --peak-memory FILE    opens FILE, indexes it on TITLE and TNUM, and prints
//                         the process's peak resident size before and after
//                         (in KiB; the first figure is the program itself)
//   --print-peak N FILE   renders the Listing of N videos to the PDF FILE and
//                         prints the peak resident size before and after (KiB)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_files.h"
#include "listing_stream.h"
#include "print/rendering.h"
#include "ratio_report.h"
#include "video_data.h"

namespace {

long peakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int makeTable(long n, const std::string& file) {
    std::string path = std::filesystem::absolute(file).string();
    mq::TableSettings settings;
    mq::WorkArea area(1, settings);
    if (!mq::createTable(path, mq::bench::videoFields()) || !area.use(path, mq::OpenMode::Exclusive)) return 1;
    mq::bench::appendVideos(area, n);
    return 0;
}

int peakMemory(const std::string& file) {
    long before = peakKib();
    std::filesystem::path path = std::filesystem::absolute(file);
    mq::TableSettings settings;
    mq::WorkArea area(1, settings);
    if (!area.use(path.string(), mq::OpenMode::Exclusive)) return 1;
    for (const char* field : {"TITLE", "TNUM"}) {
        std::filesystem::path index = path.parent_path() / (std::string("PEAK") + field + ".NTX");
        if (!area.indexOn(field, index.string())) return 1;
    }
    area.goTop();
    std::printf("records %u start_kib %ld peak_kib %ld\n", area.reccount(), before, peakKib());
    return 0;
}

int printPeak(long n, const std::string& file) {
    const long before = peakKib();
    mq::print::Rendering rendering({mq::print::Format::Pdf, mq::print::Paper::A4, false}, file);
    mq::bench::listingStream(n, [&](std::string_view bytes, std::string_view, bool) { rendering.write(bytes); });
    rendering.finish();
    std::printf("videos %ld start_kib %ld peak_kib %ld\n", n, before, peakKib());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string first = argc > 1 ? argv[1] : "";
    if (first == "--make-table" && argc == 4) return makeTable(std::stol(argv[2]), argv[3]);
    if (first == "--peak-memory" && argc == 3) return peakMemory(argv[2]);
    if (first == "--print-peak" && argc == 4) return printPeak(std::stol(argv[2]), argv[3]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    mq::bench::RatioReporter report(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                          : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return report.failed() ? 1 : 0;
}
