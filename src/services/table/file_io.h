// The engine's only door to the file system. Every write, flush and rename
// passes through here, so a test can make the Nth one fail (a crash at that
// moment) and then check what is left on disk.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace mq::io {

// Thrown by an injected fault; the engine lets it pass like a crash would.
struct InjectedFault {
    long write;
};

// Called before every write, flush and rename with its running number
// (counted from 1 since the hook was set); true makes it fail. Empty: none.
void setFaultHook(std::function<bool(long)> hook);

// What the next fault point is about to do, told before the fault hook is
// asked: a test models a power cut with it (what was written to a file and
// not flushed since is what the cut loses). Empty: none.
struct Step {
    enum Kind { Write, Truncate, Flush, Rename } kind;
    const std::filesystem::path& file;
    const std::filesystem::path* to;  // a rename's new name
};
void setStepWatch(std::function<void(const Step&)> watch);

// Opens path (open(2) flags) only as a plain file, which is all a table, an
// index, a memo or an imported text can be: the descriptor, or -1 with errno
// set, EISDIR for a folder and ENXIO for anything else (a named pipe, whose
// open would wait for a writer, is not waited for).
int openPlainFile(const std::filesystem::path& path, int flags);

class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Create truncates or makes a new file; OpenOrCreate keeps what is there.
    enum Mode { Read, ReadWrite, Create, OpenOrCreate };
    // False with errno set when the file cannot be opened (see openPlainFile).
    bool open(const std::filesystem::path& path, Mode mode);
    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    // The name the open file goes by once a rename has put it there.
    void renamed(const std::filesystem::path& path) { path_ = path; }
    void close();

    uint64_t size() const;
    // Reads up to n bytes at off; returns how many were read (short at the end).
    size_t readAt(void* buf, size_t n, uint64_t off) const;
    // Writes all n bytes at off; throws std::system_error on failure.
    void writeAt(const void* buf, size_t n, uint64_t off);
    void truncate(uint64_t length);
    void sync();

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

// Copies every byte of from to to, both from their start, in blocks.
void copyContents(const File& from, File& to);

// A name beside target for a file that will replace it. A fatal signal
// removes the latest such files of the process.
std::filesystem::path tempBeside(const std::filesystem::path& target);
// A fatal signal leaves this temporary in place (a journal now names it).
void keepTemporary(const std::filesystem::path& tmp);
// Removes the temporary files (and folders of files) in dir whose process is
// gone (a kill left them), except the names keptNames gives, which it is
// asked for only when there is such a file: an open need not read the
// directory's journals every time.
void removeStaleTemporaries(const std::filesystem::path& dir,
                            const std::function<std::set<std::string>()>& keptNames = {});
// Crash-safe replacement: flush tmp, rename it over target, flush the directory.
void replaceFile(const std::filesystem::path& tmp, const std::filesystem::path& target);
// Crash-safe placing under a name nothing has yet: flush tmp (a file, or a
// folder and the files in it), rename it to target, flush the directory.
// False, and tmp left where it is, when target is already there.
bool placeFile(const std::filesystem::path& tmp, const std::filesystem::path& target);
// Flushes a directory, so that a file made or removed in it stays so.
void syncDirectory(const std::filesystem::path& dir);

}  // namespace mq::io
