#include "services/screen/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "services/base/failure.h"
#include "services/base/paths.h"

namespace mq::printer {
namespace {

struct Stream {
    std::string fixed;  // setDestination; empty: the platform's choice
    std::string openOn;  // the destination of the open stream
    int fd = -1;
    FILE* pipe = nullptr;  // for "|command"
    int batches = 0;       // open PrintBatch scopes
    std::string held;      // bytes of a batch not handed to the destination yet
};

// Inside a batch lines are handed over in blocks: one system call per line
// would make printing the slow part of a run.
constexpr size_t kHeldAtMost = 64 * 1024;
Stream& stream() {
    static Stream s;
    return s;
}

std::string destination() {
    if (!stream().fixed.empty()) return stream().fixed;
    if (const char* env = std::getenv("MOVIQUARIUM_PRINTER"); env && *env) return env;
    return (programDirectory() / "PRINTER.PRN").string();
}

[[noreturn]] void notReady(const std::string& where, int err) {
    throw FailureError(Failure{"printer error", "PRINT", where, std::strerror(err)});
}

void open() {
    Stream& s = stream();
    if (s.fd >= 0) return;
    const std::string where = destination();
    if (!where.empty() && where[0] == '|') {
        std::signal(SIGPIPE, SIG_IGN);  // a command that stops reading is a write error, not the end of the program
        s.pipe = ::popen(where.c_str() + 1, "w");
        if (!s.pipe) notReady(where, errno);
        s.fd = fileno(s.pipe);
    } else {
        s.fd = ::open(where.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (s.fd < 0) notReady(where, errno);
    }
    s.openOn = where;
}

void closeDestination() {
    Stream& s = stream();
    if (s.pipe) ::pclose(s.pipe);
    else if (s.fd >= 0) ::close(s.fd);
    s.pipe = nullptr;
    s.fd = -1;
}

void writeThrough(std::string_view bytes) {
    size_t done = 0;
    withRetry([&] {
        open();
        while (done < bytes.size()) {
            const ssize_t n = ::write(stream().fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                const int err = n < 0 ? errno : EIO;
                const std::string where = stream().openOn;
                closeDestination();  // a retry opens the destination again
                notReady(where, err);
            }
            done += static_cast<size_t>(n);
        }
    });
}

// While a failure unwinds the run no handler may be asked: what is held
// goes out if the destination takes it, else it is lost with the run.
void writeQuietly(std::string_view bytes) {
    try {
        open();
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(stream().fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    } catch (const FailureError&) {
    }
}

// Hands over what is held; while a failure unwinds the run, without asking
// the failure handler.
void flushHeld() {
    if (std::uncaught_exceptions() == 0) return flush();
    std::string bytes;
    bytes.swap(stream().held);
    if (!bytes.empty()) writeQuietly(bytes);
}

}  // namespace

void write(std::string_view bytes) {
    Stream& s = stream();
    if (s.batches == 0) {
        if (!bytes.empty()) writeThrough(bytes);  // nothing to print is no reason to open the printer
        return;
    }
    s.held.append(bytes);
    if (s.held.size() >= kHeldAtMost) flush();
}

void flush() {
    std::string bytes;
    bytes.swap(stream().held);
    if (!bytes.empty()) writeThrough(bytes);  // nothing to print is no reason to open the printer
}

void close() {
    flushHeld();
    closeDestination();
}

void beginBatch() { ++stream().batches; }

void endBatch() {
    if (--stream().batches == 0) flushHeld();
}

void setDestination(std::string destination) {
    close();
    stream().fixed = std::move(destination);
}

}  // namespace mq::printer
