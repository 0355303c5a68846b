// A read-only view of a file through the page cache, for reads that jump
// about (records in index order, seeks, index pages): one copy per read and
// no system call, whatever the file's size.
//
// Another program shrinking the file under the view would make the next
// touch of a page past its new end raise SIGBUS. The view catches that for
// the copy it is making, maps a zero page there and answers that the file
// no longer holds the bytes, so the caller reports it like a short read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>

namespace mq::io {

class RecordMap {
public:
    RecordMap() = default;
    ~RecordMap() { reset(); }
    RecordMap(const RecordMap&) = delete;
    RecordMap& operator=(const RecordMap&) = delete;
    RecordMap(RecordMap&& other) noexcept { *this = std::move(other); }
    RecordMap& operator=(RecordMap&& other) noexcept {
        std::swap(base_, other.base_);
        std::swap(length_, other.length_);
        std::swap(failed_, other.failed_);
        return *this;
    }

    // Maps bytes [0, length) of fd, replacing an earlier view; false when the
    // file cannot be mapped (the caller reads with pread instead, and the
    // view is not tried again until reset()).
    bool cover(int fd, uint64_t length);
    // Makes the view reach end, mapping the file again at its size when it
    // has grown past the view; false when the file is shorter or cannot be
    // mapped.
    bool reach(int fd, uint64_t end);
    void reset();
    uint64_t length() const { return length_; }
    // Copies n bytes at off to out; false when they lie outside the view or
    // the file has shrunk under it (the view is then dropped).
    bool copy(void* out, size_t n, uint64_t off);
    // A hint that n bytes at off will be copied soon: their first and last
    // cache lines are asked for, the processor streams the ones between. A
    // prefetch never faults, so it is made unconditionally: GCC drops a
    // prefetch that sits behind a branch.
    void prefetch(uint64_t off, size_t n) const {
        const uintptr_t from = reinterpret_cast<uintptr_t>(base_) + off;
        __builtin_prefetch(reinterpret_cast<const void*>(from));
        __builtin_prefetch(reinterpret_cast<const void*>(from + (n > 0 ? n - 1 : 0)));
    }

    // The same for every cache line of the n bytes, for a block read whole
    // at once: the processor's own read-ahead would start too late.
    void prefetchLines(uint64_t off, size_t n) const {
        const char* from = static_cast<const char*>(base_) + off;
        for (size_t at = 0; at < n; at += 64) __builtin_prefetch(from + at);
    }

private:
    void* base_ = nullptr;
    uint64_t length_ = 0;
    bool failed_ = false;
};

}  // namespace mq::io
