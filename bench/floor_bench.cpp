// The floors under the substring scan: the table read with pread in 256 KiB
// blocks and the same test run on each title, and the same reads with no
// test at all. And the floor under a walk in title order: the same records
// read in the same order from a view of the file, the order known in advance.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench_files.h"
#include "register.h"
#include "video_data.h"

namespace mq::bench {
namespace {

constexpr size_t kBlock = 256 * 1024;

// The prepared table as a plain file: where its records lie.
class TableBytes {
public:
    explicit TableBytes(long n) : file_(preparedTable(n)) {
        TableSettings settings;
        WorkArea area(1, settings);
        if (!area.use(file_.string())) throw std::runtime_error("cannot open " + file_.string());
        header_ = size_t(area.headerSize());
        width_ = size_t(area.recordSize());
        end_ = header_ + uint64_t(area.reccount()) * width_;
        area.close();
        fd_ = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) throw std::runtime_error("cannot open " + file_.string());
        block_ = kBlock / width_ * width_;
        bytes_ = std::make_unique<char[]>(block_);
    }
    ~TableBytes() { ::close(fd_); }
    TableBytes(const TableBytes&) = delete;
    TableBytes& operator=(const TableBytes&) = delete;

    // Calls each(record) for every record, read block by block.
    template <class Each>
    void forEach(Each&& each) {
        for (uint64_t at = header_; at < end_; at += block_) {
            const size_t want = size_t(std::min<uint64_t>(block_, end_ - at));
            const ssize_t got = ::pread(fd_, bytes_.get(), want, off_t(at));
            if (got < 0 || size_t(got) != want) throw std::runtime_error("short read of " + file_.string());
            for (size_t r = 0; r + width_ <= want; r += width_) each(bytes_.get() + r);
        }
    }

private:
    std::filesystem::path file_;
    size_t header_ = 0, width_ = 0, block_ = 0;
    uint64_t end_ = 0;
    int fd_ = -1;
    std::unique_ptr<char[]> bytes_;
};

void scanWithPread(benchmark::State& state, long n) {
    TableBytes table(n);
    const size_t title = 1 + 4;  // deletion byte, TNUM
    long matches = 0;
    for (auto _ : state) {
        matches = 0;
        table.forEach([&](const char* record) { matches += titleMatches(std::string_view(record + title, 30)); });
    }
    state.counters[kResult] = double(matches);
}

void copyWithPread(benchmark::State& state, long n) {
    TableBytes table(n);
    for (auto _ : state) table.forEach([](const char* record) { benchmark::DoNotOptimize(record); });
}

// What any reader of the table must do for the pick list's walk: the tape
// number and title of every record in title order, straight from the mapped
// file, each record asked for 32 places ahead. No index is read in the
// timing and no work area steps: a floor, not a rival.
void walkInKnownOrder(benchmark::State& state, long n) {
    TableSettings settings;
    WorkArea area(1, settings);
    if (!area.use(preparedTable(n).string()) || !area.setIndex({preparedIndex(n, "TITLE").string()}))
        throw std::runtime_error("cannot open the prepared table");
    std::vector<uint32_t> order;
    for (area.goTop(); !area.eof(); area.skip(1)) order.push_back(area.recno());
    const size_t header = size_t(area.headerSize()), width = size_t(area.recordSize());
    const size_t length = header + width * size_t(area.reccount());
    area.close();
    const int fd = ::open(preparedTable(n).c_str(), O_RDONLY | O_CLOEXEC);
    void* view = fd < 0 ? MAP_FAILED : ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
    if (fd >= 0) ::close(fd);
    if (view == MAP_FAILED) throw std::runtime_error("cannot map the prepared table");
    ::madvise(view, length, MADV_RANDOM);
    const char* records = static_cast<const char*>(view) + header - width;  // record 1 first
    constexpr size_t kAhead = 32;
    WalkHash hash;
    for (auto _ : state) {
        hash = {};
        for (size_t i = 0; i < order.size(); ++i) {
            __builtin_prefetch(records + size_t(order[std::min(i + kAhead, order.size() - 1)]) * width);
            const char* rec = records + size_t(order[i]) * width;
            int tnum = 0;
            for (int k = 1; k <= 4; ++k)
                if (rec[k] >= '0' && rec[k] <= '9') tnum = tnum * 10 + (rec[k] - '0');
            hash.add(order[i], tnum, rec + 5);
        }
    }
    ::munmap(view, length);
    state.counters[kResult] = hash.value();
}

const bool registered = registerSized("Scan", "pread", scanWithPread) && registerSized("Scan", "copy", copyWithPread) &&
                        registerSized("WalkTitle", "floor", walkInKnownOrder);

}  // namespace
}  // namespace mq::bench
