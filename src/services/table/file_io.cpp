/*
 * Wraps POSIX file calls in a File that owns one descriptor, and builds crash-safe file
 * replacement on top. A new version is written under a name from tempBeside(), then replaceFile()
 * or placeFile() flushes it, renames it and flushes the directory, in that order. Writes,
 * truncations, file flushes and renames first pass checkpoint(), which shares the process-wide
 * hooks and step counter. Temporary names also sit in a fixed table for the fatal-signal handler,
 * and carry the process id by which removeStaleTemporaries() recognizes leftovers.
 */
#include "services/table/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "services/base/fatal_signal.h"

namespace mq::io {
namespace {
std::function<bool(long)> g_hook;
std::function<void(const Step&)> g_watch;
long g_count = 0;

// Runs before the system call, so a fault thrown here leaves that step undone. The watcher hears
// of the step first, and steps are counted only while a fault hook is set.
void checkpoint(Step::Kind kind, const std::filesystem::path& file, const std::filesystem::path* to = nullptr) {
    if (g_watch) g_watch(Step{kind, file, to});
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

void setStepWatch(std::function<void(const Step&)> watch) { g_watch = std::move(watch); }

File::~File() { close(); }

// The source gives up its descriptor, or its destructor would close the one now owned here.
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
    fd_ = openPlainFile(path, flags);
    path_ = path;
    return fd_ >= 0;
}

int openPlainFile(const std::filesystem::path& path, int flags) {
    // O_NONBLOCK keeps the open from waiting on a named pipe; it is cleared again once the file
    // proves to be a regular one.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0644);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Kept aside because close() may change errno.
        const int why = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        ::close(fd);
        errno = why;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void File::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Moving the file position does no harm, since reads and writes here pass their own offsets. A
// failed seek reads as size 0.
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
        // The end of the file is no error: the caller sees it as a count below n.
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return done;
}

void File::writeAt(const void* buf, size_t n, uint64_t off) {
    checkpoint(Step::Write, path_);
    size_t done = 0;
    while (done < n) {
        // pwrite() may take only part of the bytes, so the loop goes on from done; the whole call
        // is still one checkpoint.
        const ssize_t put = ::pwrite(fd_, static_cast<const char*>(buf) + done, n - done, static_cast<off_t>(off + done));
        if (put < 0) {
            if (errno == EINTR) continue;
            fail("write", path_);
        }
        done += static_cast<size_t>(put);
    }
}

void File::truncate(uint64_t length) {
    checkpoint(Step::Truncate, path_);
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0) fail("truncate", path_);
}

void File::sync() {
    checkpoint(Step::Flush, path_);
    if (::fsync(fd_) != 0) fail("fsync", path_);
}

// Each block is a write step of its own: 100 KiB goes as 65536 and then 34464 bytes. Bytes already
// in the target beyond the source's length stay.
void copyContents(const File& from, File& to) {
    std::vector<char> block(64 * 1024);
    for (uint64_t at = 0;;) {
        const size_t got = from.readAt(block.data(), block.size(), at);
        if (got == 0) return;
        to.writeAt(block.data(), got, at);
        at += got;
    }
}

namespace {
// The latest temporary names this process made, kept where a signal handler
// can reach them without allocating. A name already renamed or removed is
// simply not there any more when the handler unlinks it.
constexpr int kTempSlots = 32;
char g_temps[kTempSlots][PATH_MAX];
std::atomic<unsigned> g_serial{0};

// Runs inside a signal handler, so it only reads the fixed table and calls unlink(), which is
// async-signal-safe.
void removeOwnTemporaries() {
    for (auto& name : g_temps)
        if (name[0]) ::unlink(name);
}

void remember(const std::filesystem::path& tmp, unsigned serial) {
    const std::string& text = tmp.native();
    if (text.size() >= PATH_MAX) return;
    char* slot = g_temps[serial % kTempSlots];
    // An empty first byte makes the handler skip the slot while the rest is being copied. Serial
    // 33 reuses slot 1, so the older name there is forgotten.
    slot[0] = '\0';
    std::memcpy(slot + 1, text.c_str() + 1, text.size());  // the first byte last: never half a name
    slot[0] = text[0];
    atFatalSignal(removeOwnTemporaries);
}

// "<name>.new<pid>-<n>": the process id, or 0 when the name is no such file.
pid_t tempOwner(const std::string& file) {
    // "STOCK.DBF.new4711-3" yields 4711; "STOCK.DBF.new-3" has no digits before the dash and
    // yields 0.
    const size_t at = file.rfind(".new");
    if (at == std::string::npos || at == 0) return 0;
    const size_t dash = file.find('-', at + 4);
    if (dash == std::string::npos || dash == at + 4 || dash + 1 == file.size()) return 0;
    for (size_t i = at + 4; i < file.size(); ++i)
        if (i != dash && (file[i] < '0' || file[i] > '9')) return 0;
    // Digits too many for a process id (another program's name) name none.
    pid_t owner = 0;
    const auto read = std::from_chars(file.data() + at + 4, file.data() + dash, owner);
    return read.ec == std::errc() ? owner : 0;
}
}  // namespace

std::filesystem::path tempBeside(const std::filesystem::path& target) {
    const unsigned serial = g_serial++;
    auto name = target.filename().string() + ".new" + std::to_string(::getpid()) + "-" + std::to_string(serial);
    auto tmp = target.parent_path() / name;
    // Stored as an absolute path, so a later change of working directory does not mislead the
    // handler.
    remember(std::filesystem::absolute(tmp), serial);
    return tmp;
}

// Compares absolute paths, the form tempBeside() stored; emptying the first byte frees the slot.
void keepTemporary(const std::filesystem::path& tmp) {
    const std::string text = std::filesystem::absolute(tmp).native();
    for (auto& slot : g_temps)
        if (text == slot) slot[0] = '\0';
}

void removeStaleTemporaries(const std::filesystem::path& dir,
                            const std::function<std::set<std::string>()>& keptNames) {
    std::error_code ec;
    std::optional<std::set<std::string>> kept;  // asked for at the first stale file only
    for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
        const std::string name = entry.path().filename().string();
        const pid_t owner = tempOwner(name);
        if (owner <= 0 || owner == ::getpid()) continue;
        // Signal 0 sends nothing and only tests for the process. Any error but ESRCH, such as
        // EPERM for another user's process, means it may still run, so its file stays.
        if (::kill(owner, 0) == 0 || errno != ESRCH) continue;  // its process is still there
        if (!kept) kept = keptNames ? keptNames() : std::set<std::string>{};
        if (kept->count(name)) continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

void replaceFile(const std::filesystem::path& tmp, const std::filesystem::path& target) {
    {
        File f;
        if (!f.open(tmp, File::ReadWrite)) fail("open", tmp);
        // Flushed before the rename, or a power cut could leave the target's name on contents that
        // never reached the disk.
        f.sync();
    }
    checkpoint(Step::Rename, tmp, &target);
    if (::rename(tmp.c_str(), target.c_str()) != 0) fail("rename", tmp);
    // Makes the rename itself durable. A bare file name has no parent path, so the current
    // directory is flushed.
    syncDirectory(target.has_parent_path() ? target.parent_path() : std::filesystem::path("."));
}

namespace {
// A file, or a folder with every file in it, flushed to the disk.
void syncTree(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        // Contents go first, at any depth, and the folder's own entries after them.
        for (const auto& entry : std::filesystem::directory_iterator(path)) syncTree(entry.path());
        return syncDirectory(path);
    }
    File f;
    if (!f.open(path, File::ReadWrite)) fail("open", path);
    f.sync();
}

// A rename that fails with EEXIST rather than replace what `to` names.
bool renameToNewName(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these two errors mean the flag is unsupported; others, EEXIST among them, go back to
    // the caller in errno.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename (NFS): a hard link claims a file's
    // name, an empty folder a folder's (a rename replaces an empty folder).
    std::error_code ec;
    // link() fails with EEXIST when the name is taken, so nothing is replaced; the old name is
    // dropped only after the new one exists.
    if (!std::filesystem::is_directory(from, ec)) return ::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0;
    if (::mkdir(to.c_str(), 0755) != 0) return false;
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    // rmdir() takes back the claimed empty folder and may change errno, so the rename's error is
    // restored for the caller.
    const int err = errno;
    ::rmdir(to.c_str());
    errno = err;
    return false;
}
}  // namespace

bool placeFile(const std::filesystem::path& tmp, const std::filesystem::path& target) {
    syncTree(tmp);
    checkpoint(Step::Rename, tmp, &target);
    if (!renameToNewName(tmp, target)) {
        // A taken name is an expected outcome and leaves tmp in place for the caller; any other
        // failure throws.
        if (errno == EEXIST) return false;
        fail("rename", tmp);
    }
    syncDirectory(target.has_parent_path() ? target.parent_path() : std::filesystem::path("."));
    return true;
}

// No fault point: what it makes durable has already happened for the process.
void syncDirectory(const std::filesystem::path& dir) {
    // Failure to open or flush the directory is not reported, so callers cannot learn of it.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace mq::io
