#include "services/screen/printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

#include "services/base/failure.h"
#include "services/base/paths.h"
#include "services/screen.h"

namespace mq::printer {
namespace {

constexpr const char* kLooseRun = "Print";  // the run of bytes printed outside any run

struct Stream {
    std::string fixed;  // setDestination; empty: the platform's choice
    std::string openOn;  // the destination of the open stream
    int fd = -1;
    pid_t command = -1;  // for "|command": its shell, fd the pipe to it
    int said = -1;       // the command's errors, kept off the terminal
    std::unique_ptr<RenderedPrintJob> job;  // for a rendered destination
    // Every byte the rendered run has taken so far. A job that fails goes
    // with its partial file, and the next one renders the run from its start.
    std::string rendered;
    bool replay = false;  // the open job has not been given `rendered` yet
    RenderedPrintOpener opener;
    // The run in progress.
    int depth = 0;
    std::string output = kLooseRun;
    bool labels = false;
    int batches = 0;   // open PrintBatch scopes
    std::string held;  // bytes of a batch not handed to the destination yet
};

// Inside a batch lines are handed over in blocks: one system call per line
// would make printing the slow part of a run.
constexpr size_t kHeldAtMost = 64 * 1024;
// Never destroyed: the program closes the printer before it ends, and a
// rendering must not be torn down after the fonts it draws with are gone.
Stream& stream() {
    static Stream* const s = new Stream;
    return *s;
}

std::string destination() {
    if (!stream().fixed.empty()) return stream().fixed;
    if (const char* env = std::getenv("MOVIQUARIUM_PRINTER"); env && *env) return env;
    return (programDirectory() / "PRINTER.PRN").string();
}

[[noreturn]] void notReady(const std::string& where, const std::string& why) {
    throw FailureError(Failure{FailureKind::PrinterError, "PRINT", where, why});
}
[[noreturn]] void notReady(const std::string& where, int err) { notReady(where, std::strerror(err)); }

bool isOpen() { return stream().fd >= 0 || stream().job; }

// The command runs as popen() would run it, but what it writes (lp's
// "request id is ...", a shell's "not found") is kept off the terminal,
// where it would write over the screen: its output goes nowhere (a command
// that passes the run on, `|cat`, would otherwise fill memory with it), its
// errors to a file of their own, for the failure that tells of them. The
// error number when it cannot be started, else 0.
int startCommand(const std::string& commandLine) {
    Stream& s = stream();
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return errno;
    const int said = ::memfd_create("print-command", MFD_CLOEXEC);
    if (said < 0) {
        const int err = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        return err;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, said, 2);
    std::string shell = "sh", dashC = "-c", line = commandLine;
    char* argv[] = {shell.data(), dashC.data(), line.data(), nullptr};
    pid_t pid = -1;
    const int err = ::posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (err != 0) {
        ::close(ends[1]);
        ::close(said);
        return err;
    }
    s.command = pid;
    s.fd = ends[1];
    s.said = said;
    return 0;
}

// The last line the command wrote, for the failure that tells of it.
std::string lastWords(int said) {
    char buf[512];
    const off_t size = ::lseek(said, 0, SEEK_END);
    const off_t from = size > static_cast<off_t>(sizeof buf) ? size - static_cast<off_t>(sizeof buf) : 0;
    const ssize_t n = ::pread(said, buf, sizeof buf, from);
    std::string text(buf, n > 0 ? static_cast<size_t>(n) : 0);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text.substr(text.find_last_of('\n') + 1);
}

// A command that stops reading makes the write fail (EPIPE) instead of
// ending the program. SIGPIPE is ignored for the write alone: an ignored
// signal stays ignored in every program started afterwards (the print
// commands, the command shell), where a broken pipe must end the writer.
ssize_t writeSome(std::string_view bytes) {
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous);
    const ssize_t n = ::write(stream().fd, bytes.data(), bytes.size());
    const int err = errno;
    sigaction(SIGPIPE, &previous, nullptr);
    errno = err;
    return n;
}

void open() {
    Stream& s = stream();
    if (isOpen()) return;
    const std::string where = destination();
    try {
        if (s.opener) s.job = s.opener(where, s.output, s.labels);
    } catch (const std::runtime_error& e) {
        notReady(where, e.what());
    }
    if (s.job) {
        s.openOn = where;
        s.replay = !s.rendered.empty();
        return;
    }
    if (!where.empty() && where[0] == '|') {
        if (const int err = startCommand(where.substr(1))) notReady(where, err);
    } else {
        s.fd = ::open(where.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (s.fd < 0) notReady(where, errno);
    }
    s.openOn = where;
}

void writeToJob(std::string_view bytes) {
    Stream& s = stream();
    try {
        if (s.replay) s.job->write(s.rendered);
        s.replay = false;
        s.job->write(bytes);
    } catch (const std::runtime_error& e) {
        s.job.reset();  // its partial file with it: a retry renders the run again into a new one
        notReady(s.openOn, e.what());
    }
    s.rendered.append(bytes);
}

// The rendered run's file complete, rendered again when its job failed;
// throws FailureError when it cannot be.
void finishJob() {
    Stream& s = stream();
    if (!s.job && !s.rendered.empty()) {
        open();
        if (s.job) writeToJob({});
    }
    std::unique_ptr<RenderedPrintJob> job = std::move(s.job);
    if (!job) return;
    try {
        job->finish();
    } catch (const std::runtime_error& e) {
        notReady(s.openOn, e.what());  // the job goes, its partial file with it
    }
    s.rendered.clear();
}

// A command's wait status, else 0; what it said in words, when asked.
int closeFile(std::string* words = nullptr) {
    Stream& s = stream();
    int status = 0, err = 0;
    if (s.fd >= 0) ::close(s.fd);
    if (s.command > 0) {
        while (::waitpid(s.command, &status, 0) < 0)
            if (errno != EINTR) {
                status = -1;
                err = errno;
                break;
            }
    }
    if (s.said >= 0) {
        if (words) *words = lastWords(s.said);
        ::close(s.said);
    }
    s.command = -1;
    s.said = -1;
    s.fd = -1;
    errno = err;
    return status;
}

// A command takes its input as one job when the input ends (lp, lpr): the
// pipe is closed at the end of each run, and a command that failed is
// reported, since what it was given cannot be given again.
void closePipe() {
    Stream& s = stream();
    if (s.command < 0) return;
    const std::string where = s.openOn;
    std::string words;
    const int status = closeFile(&words);
    if (status == -1) notReady(where, errno);
    const std::string said = words.empty() ? "" : ": " + words;
    if (WIFSIGNALED(status))
        notReady(where, "the command ended by signal " + std::to_string(WTERMSIG(status)) + said);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        notReady(where, "the command ended with status " + std::to_string(WEXITSTATUS(status)) + said);
}

// What a run leaves at its end: the rendered file complete, the command's
// job given, a file or device let go, so that a printer file taken away
// (to be printed) before the next run is not written on unseen.
void finishRun() {
    finishJob();
    closePipe();
    closeFile();
}

void writeToFile(std::string_view bytes, size_t& done) {
    while (done < bytes.size()) {
        const ssize_t n = writeSome(bytes.substr(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            const std::string where = stream().openOn;
            closeFile();  // a retry opens the destination again
            notReady(where, err);
        }
        done += static_cast<size_t>(n);
    }
}

void writeThrough(std::string_view bytes) {
    if (bytes.empty()) return;  // nothing to print is no reason to open the printer
    size_t done = 0;
    withRetry([&] {
        open();
        if (stream().job) writeToJob(bytes);
        else writeToFile(bytes, done);
    });
}

// While a failure unwinds the run no handler may be asked: what is held
// goes out if the destination takes it, else it is lost with the run.
void writeQuietly(std::string_view bytes) {
    try {
        open();
        if (stream().job) return writeToJob(bytes);
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t n = writeSome(bytes.substr(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            done += static_cast<size_t>(n);
        }
    } catch (const std::exception&) {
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

void close() {
    flushHeld();
    try {
        finishJob();
    } catch (const FailureError&) {
        // Closing at the end of the program has no one left to tell.
    }
    stream().rendered.clear();
    closeFile();
}

void write(std::string_view bytes) {
    Stream& s = stream();
    if (s.batches == 0) return writeThrough(bytes);
    s.held.append(bytes);
    if (s.held.size() >= kHeldAtMost) flush();
}

void flush() {
    std::string bytes;
    bytes.swap(stream().held);
    writeThrough(bytes);
}

void beginBatch() { ++stream().batches; }

void endBatch() {
    if (--stream().batches == 0) flushHeld();
}

void setDestination(std::string destination) {
    close();
    stream().fixed = std::move(destination);
}

void beginRun(std::string output, bool labels) {
    Stream& s = stream();
    if (s.depth++ > 0) return;
    // Loose bytes before the run keep a file, or a job, of their own.
    if (s.job || s.command >= 0 || !s.rendered.empty()) close();
    s.output = std::move(output);
    s.labels = labels;
}

void endRun(bool reportFailure) {
    Stream& s = stream();
    if (s.depth == 0 || --s.depth > 0) return;
    flushHeld();
    if (reportFailure) {
        withRetry(finishRun);
    } else {
        try {
            finishRun();
        } catch (const FailureError&) {
            // The run is already failing; its file goes.
        }
    }
    s.rendered.clear();
    s.output = kLooseRun;
    s.labels = false;
}

}  // namespace mq::printer

namespace mq {

PrintRunScope::PrintRunScope(std::string output, bool labels) { printer::beginRun(std::move(output), labels); }
PrintRunScope::~PrintRunScope() noexcept(false) { printer::endRun(std::uncaught_exceptions() == 0); }

void setRenderedPrintOpener(RenderedPrintOpener opener) { printer::stream().opener = std::move(opener); }

}  // namespace mq
