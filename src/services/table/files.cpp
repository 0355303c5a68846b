// File operations on program paths, and plain files read in blocks.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "services/table.h"
#include "services/table/file_io.h"
#include "services/table/session_mark.h"

namespace mq {
namespace fs = std::filesystem;

bool fileExists(std::string_view path) {
    auto host = hostPath(path);
    std::error_code ec;
    return host && fs::is_regular_file(*host, ec);
}

bool eraseFile(std::string_view path) {
    auto host = hostPath(path);
    return host && ::unlink(host->c_str()) == 0;
}

bool eraseTable(std::string_view path) {
    auto host = hostPath(path);
    if (!host) return false;
    // The mark first: a kill between the two leaves a table that the next
    // erase still finds, never a mark without its table.
    ::unlink(SessionMark::of(*host).c_str());
    return ::unlink(host->c_str()) == 0;
}

bool renameFile(std::string_view from, std::string_view to) {
    auto a = hostPath(from);
    auto b = hostPath(to);
    std::error_code ec;
    // As on DOS, a rename never replaces an existing file.
    if (!a || !b || fs::exists(*b, ec)) return false;
    return ::rename(a->c_str(), b->c_str()) == 0;
}

long long freeSpace(std::string_view path) {
    auto host = hostPath(path);
    if (!host) return -1;
    std::error_code ec;
    fs::path probe = *host;
    if (!fs::exists(probe, ec)) probe = probe.has_parent_path() ? probe.parent_path() : fs::path(".");
    struct statvfs st {};
    if (::statvfs(probe.c_str(), &st) != 0) return -1;
    return static_cast<long long>(st.f_bavail) * static_cast<long long>(st.f_frsize);
}

namespace {
[[noreturn]] void failed(const char* step, const fs::path& path) {
    throw std::system_error(errno, std::generic_category(), std::string(step) + " " + path.string());
}
}  // namespace

std::string copyWholeFile(const fs::path& from, const fs::path& target, fs::perms add) {
    const fs::path tmp = io::tempBeside(target);
    try {
        io::File in, out;
        struct stat st {};
        if (!in.open(from, io::File::Read) || ::fstat(in.fd(), &st) != 0) failed("open", from);
        if (!out.open(tmp, io::File::Create)) failed("create", tmp);
        io::copyContents(in, out);
        const mode_t mode = (st.st_mode & 07777) | static_cast<mode_t>(add);
        if (::fchmod(out.fd(), mode) != 0) failed("chmod", tmp);
        out.close();
        std::error_code ignored;
        if (!io::placeFile(tmp, target)) fs::remove(tmp, ignored);  // one put there meanwhile is kept
        return {};
    } catch (const std::system_error& e) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return e.what();
    }
}

PlainFile::~PlainFile() { close(); }

bool PlainFile::open(std::string_view path) {
    close();
    auto host = hostPath(path);
    if (!host) {
        error_ = ENOENT;
        return false;
    }
    fd_ = io::openPlainFile(*host, O_RDONLY | O_CLOEXEC);
    error_ = fd_ < 0 ? errno : 0;
    return fd_ >= 0;
}

long long PlainFile::length() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return static_cast<long long>(st.st_size);
}

std::string PlainFile::read(size_t maxBytes) {
    std::string out;
    if (fd_ < 0) {
        error_ = EBADF;
        return out;
    }
    out.resize(maxBytes);
    ssize_t got;
    do got = ::read(fd_, out.data(), maxBytes);
    while (got < 0 && errno == EINTR);
    error_ = got < 0 ? errno : 0;
    out.resize(got < 0 ? 0 : static_cast<size_t>(got));
    return out;
}

void PlainFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int PlainFile::lastError() const { return error_; }

}  // namespace mq
