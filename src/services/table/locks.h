// Advisory byte-range locks on a table file, in the layout xBase programs on
// one directory share: a record lock is the byte at 1,000,000,000 + record
// number, a file lock the range from 1,000,000,001 of length 1,000,000,000,
// the header (append) lock the byte at 1,000,000,000. How a table is opened
// is the byte at 999,999,999: read-locked by every shared user, write-locked
// by an exclusive one. Open-file-description locks, so closing another
// descriptor of the same file does not drop them.
#pragma once
#include <cstdint>

namespace mq::locks {

enum Kind { Read, Write };
constexpr uint64_t kOpenByte = 999'999'999;
constexpr uint64_t kHeaderByte = 1'000'000'000;
constexpr uint64_t kFileStart = 1'000'000'001;
constexpr uint64_t kFileLength = 1'000'000'000;
inline uint64_t recordByte(uint32_t recno) { return kHeaderByte + recno; }

// Non-blocking; false when another holder is in the way.
bool take(int fd, Kind kind, uint64_t start, uint64_t length = 1);
void release(int fd, uint64_t start, uint64_t length = 1);
// Waits for a write lock (held only for the moment of a memo write).
void wait(int fd, uint64_t start, uint64_t length = 1);
// A lock taken or waited for, given back when the scope ends, on every way out.
class Held {
public:
    Held(int fd, uint64_t start, uint64_t length = 1) : fd_(fd), start_(start), length_(length) {}
    ~Held() { release(fd_, start_, length_); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    int fd_;
    uint64_t start_, length_;
};
// True when some other open file description holds a conflicting lock.
bool heldElsewhere(int fd, Kind kind, uint64_t start, uint64_t length = 1);
// True when another holder has the whole file locked. Its range starts at
// record 1's byte, so the test is on the range's last byte, which no record
// lock reaches.
bool fileLockedElsewhere(int fd);
// True when another holder has a record, the header or the whole file
// locked: a program in the middle of a change, whether or not it marks its open.
bool changingElsewhere(int fd);
// True when the table file at path is open elsewhere (marked) or being
// changed there; false for a file that is not there.
bool usedElsewhere(const char* path);

}  // namespace mq::locks
