#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "services/table.h"

namespace mq {

CopyLock::~CopyLock() { release(); }

// A whole-file rewrite puts a new file under the name: the lock on the old
// one no longer keeps anyone off it.
bool CopyLock::stillNamed() const {
    struct stat open {}, named {};
    return ::fstat(fd_, &open) == 0 && ::stat(held_.c_str(), &named) == 0 && open.st_ino == named.st_ino &&
           open.st_dev == named.st_dev;
}

bool CopyLock::take(std::string_view path) {
    auto host = hostPath(path);
    if (!host) return false;
    if (fd_ >= 0 && held_ == host->string() && stillNamed()) return true;
    const int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    release();
    fd_ = fd;
    held_ = host->string();
    return true;
}

void CopyLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    held_.clear();
}

}  // namespace mq
