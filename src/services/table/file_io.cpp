#include "services/table/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace mq::io {
namespace {
std::function<bool(long)> g_hook;
long g_count = 0;

void checkpoint() {
    if (!g_hook) return;
    const long n = ++g_count;
    if (g_hook(n)) throw InjectedFault{n};
}

[[noreturn]] void fail(const char* what, const std::filesystem::path& p) {
    throw std::system_error(errno, std::generic_category(), std::string(what) + " " + p.string());
}
}  // namespace

void setFaultHook(std::function<bool(long)> hook) {
    g_hook = std::move(hook);
    g_count = 0;
}

File::~File() { close(); }

File::File(File&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

bool File::open(const std::filesystem::path& path, Mode mode) {
    close();
    int flags = O_CLOEXEC;
    switch (mode) {
        case Read: flags |= O_RDONLY; break;
        case ReadWrite: flags |= O_RDWR; break;
        case Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
        case OpenOrCreate: flags |= O_RDWR | O_CREAT; break;
    }
    fd_ = ::open(path.c_str(), flags, 0644);
    path_ = path;
    return fd_ >= 0;
}

void File::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

uint64_t File::size() const {
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    return end < 0 ? 0 : static_cast<uint64_t>(end);
}

size_t File::readAt(void* buf, size_t n, uint64_t off) const {
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, static_cast<char*>(buf) + done, n - done, static_cast<off_t>(off + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail("read", path_);
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

void File::writeAt(const void* buf, size_t n, uint64_t off) {
    checkpoint();
    size_t done = 0;
    while (done < n) {
        const ssize_t put = ::pwrite(fd_, static_cast<const char*>(buf) + done, n - done, static_cast<off_t>(off + done));
        if (put < 0) {
            if (errno == EINTR) continue;
            fail("write", path_);
        }
        done += static_cast<size_t>(put);
    }
}

void File::truncate(uint64_t length) {
    checkpoint();
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) fail("truncate", path_);
}

void File::sync() {
    checkpoint();
    if (::fsync(fd_) != 0) fail("fsync", path_);
}

std::filesystem::path tempBeside(const std::filesystem::path& target) {
    static std::atomic<unsigned> serial{0};
    auto name = target.filename().string() + ".new" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    return target.parent_path() / name;
}

void replaceFile(const std::filesystem::path& tmp, const std::filesystem::path& target) {
    {
        File f;
        if (!f.open(tmp, File::ReadWrite)) fail("open", tmp);
        f.sync();
    }
    checkpoint();
    if (::rename(tmp.c_str(), target.c_str()) != 0) fail("rename", tmp);
    syncDirectory(target.has_parent_path() ? target.parent_path() : std::filesystem::path("."));
}

// No fault point: what it makes durable has already happened for the process.
void syncDirectory(const std::filesystem::path& dir) {
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace mq::io
