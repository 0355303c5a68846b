#include "services/table/locks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace mq::locks {
namespace {
struct flock range(short type, uint64_t start, uint64_t length) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;
    return fl;
}
}  // namespace

bool take(int fd, Kind kind, uint64_t start, uint64_t length) {
    auto fl = range(kind == Read ? F_RDLCK : F_WRLCK, start, length);
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

void wait(int fd, uint64_t start, uint64_t length) {
    auto fl = range(F_WRLCK, start, length);
    while (::fcntl(fd, F_OFD_SETLKW, &fl) != 0 && errno == EINTR) {
    }
}

void release(int fd, uint64_t start, uint64_t length) {
    auto fl = range(F_UNLCK, start, length);
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

bool heldElsewhere(int fd, Kind kind, uint64_t start, uint64_t length) {
    auto fl = range(kind == Read ? F_RDLCK : F_WRLCK, start, length);
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

bool fileLockedElsewhere(int fd) { return heldElsewhere(fd, Write, kFileStart + kFileLength - 1); }

bool changingElsewhere(int fd) { return heldElsewhere(fd, Write, kHeaderByte, kFileStart + kFileLength - kHeaderByte); }

bool usedElsewhere(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool used = heldElsewhere(fd, Write, kOpenByte) || changingElsewhere(fd);
    ::close(fd);
    return used;
}

}  // namespace mq::locks
