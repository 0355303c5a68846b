// The command shell: the terminal handed to the user's shell with a prompt
// written the DOS way, set in that shell's own terms.
//
// Setting PS1 in the environment is not enough: an interactive bash on
// Debian sets PS1 again from /etc/bash.bashrc and the user's ~/.bashrc, and
// zsh reads its own files. Those shells start with a start-up file of ours
// that reads the user's usual one first and then sets the prompt. The prompt
// tells the user to type EXIT, which these shells do not know, so the file
// also makes EXIT end the shell.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "services/base/fatal_signal.h"
#include "services/screen.h"
#include "services/screen/screen_internal.h"

namespace mq {
namespace {
namespace fs = std::filesystem;

enum class Dialect { Bash, Zsh, Posix };

Dialect dialectOf(const std::string& shell) {
    const std::string name = fs::path(shell).filename().string();
    if (name == "bash") return Dialect::Bash;
    if (name == "zsh") return Dialect::Zsh;
    return Dialect::Posix;
}

// One character of the prompt's own text, as it must stand in the prompt
// variable to show as itself.
std::string literal(char c, Dialect d) {
    switch (d) {
        case Dialect::Bash:  // decoded once for backslash codes, then expanded
            if (c == '\\') return "\\\\\\\\";
            if (c == '$' || c == '`') return std::string("\\\\") + c;
            return std::string(1, c);
        case Dialect::Zsh:
            return c == '%' ? "%%" : std::string(1, c);
        case Dialect::Posix:  // expanded as inside double quotes
            if (c == '\\' || c == '$' || c == '`') return std::string("\\") + c;
            return std::string(1, c);
    }
    return std::string(1, c);
}

// The DOS prompt codes this system gives a meaning; the others (time, date,
// version, drive) show nothing.
std::string translatePrompt(const std::string& dos, Dialect d) {
    std::string out;
    for (size_t i = 0; i < dos.size(); ++i) {
        if (dos[i] != '$' || i + 1 == dos.size()) {
            out += literal(dos[i], d);
            continue;
        }
        switch (std::toupper(static_cast<unsigned char>(dos[++i]))) {
            case '_': out += d == Dialect::Bash ? "\\n" : "\n"; break;
            case 'P': out += d == Dialect::Zsh ? "%/" : "${PWD}"; break;
            case 'G': out += literal('>', d); break;
            case 'L': out += literal('<', d); break;
            case 'B': out += literal('|', d); break;
            case 'Q': out += literal('=', d); break;
            case '$': out += literal('$', d); break;
            default: break;
        }
    }
    return out;
}

// The start-up files, one for each kind of shell.
constexpr const char* kStartupFiles[] = {"bashrc", ".zshrc", "shrc"};
enum StartupFile { Bashrc, Zshrc, Shrc };

// A signal that ends the program while the shell runs ends the shell too,
// as the hang-up of its terminal would (an interactive shell ignores
// SIGTERM but ends on SIGHUP, and hangs up its own jobs), and removes the
// start-up directory; else the shell would go on reading the terminal the
// program's parent takes back. Read inside the signal handler, so kept in
// plain storage.
std::atomic<pid_t> g_shell{0};  // 0 when no shell runs
char g_startupDir[PATH_MAX];    // "" when there is none

void removeStartupDir() {
    const size_t length = std::strlen(g_startupDir);
    if (length == 0) return;
    char file[PATH_MAX + 16];
    std::memcpy(file, g_startupDir, length);
    file[length] = '/';
    for (const char* name : kStartupFiles) {
        std::memcpy(file + length + 1, name, std::strlen(name) + 1);
        ::unlink(file);
    }
    ::rmdir(g_startupDir);
}

// A shell that does not end on the hang-up is killed after a few seconds.
void endShellOnFatalSignal() {
    if (const pid_t shell = g_shell.load(); shell > 0) {
        ::kill(shell, SIGHUP);
        ::kill(shell, SIGCONT);  // a stopped shell takes the hang-up once continued
        int status = 0;
        for (int tenths = 0; ::waitpid(shell, &status, WNOHANG) == 0; ++tenths) {
            if (tenths == 30) {
                ::kill(shell, SIGKILL);
                ::waitpid(shell, &status, 0);
                break;
            }
            const timespec tenth{0, 100'000'000};
            ::nanosleep(&tenth, nullptr);
        }
    }
    removeStartupDir();
}

// A job-control stop of the program while the shell runs stops the shell too:
// an interactive shell keeps its own process group and the terminal's
// foreground, which the stop does not reach, so it would go on reading the
// terminal beside the program's parent, and stay stopped (on reading the
// terminal it no longer has) once the program is brought back. Whatever read
// the terminal (the shell or a job of its own) is stopped with the program,
// and given the terminal back and continued when the program is continued in
// the foreground.
std::atomic<pid_t> g_stoppedForeground{0};  // 0 when nothing was stopped with the program

void stopShellWithProgram(int) {
    const int savedErrno = errno;
    const pid_t shell = g_shell.load();
    const pid_t ours = ::getpgrp(), foreground = ::tcgetpgrp(STDIN_FILENO);
    const pid_t shellGroup = shell > 0 ? ::getpgid(shell) : -1;
    if (foreground > 0 && foreground != ours) {
        g_stoppedForeground = foreground;
        ::kill(-foreground, SIGSTOP);
        if (shellGroup > 0 && shellGroup != foreground && shellGroup != ours) ::kill(-shellGroup, SIGSTOP);
    }
    stopUntilContinued();
    errno = savedErrno;
}

// Once the program has the terminal's foreground again (at once after "fg";
// continued by "bg", only after a later "fg", which need not signal a job
// that is not stopped), what was stopped with it gets the terminal back.
void giveBackStoppedForeground() {
    const pid_t foreground = g_stoppedForeground.load();
    if (foreground <= 0 || ::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) return;
    g_stoppedForeground = 0;
    ::tcsetpgrp(STDIN_FILENO, foreground);
    const pid_t shell = g_shell.load();
    if (const pid_t shellGroup = shell > 0 ? ::getpgid(shell) : -1; shellGroup > 0 && shellGroup != foreground)
        ::kill(-shellGroup, SIGCONT);
    ::kill(-foreground, SIGCONT);
}

// A directory of our own for the start-up files, removed after the shell.
struct StartupDir {
    fs::path path;
    StartupDir() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/moviquarium-shell-XXXXXX";
        if (!::mkdtemp(pattern.data())) return;
        path = pattern;
        if (pattern.size() < PATH_MAX) {
            g_startupDir[0] = '\0';
            std::memcpy(g_startupDir + 1, pattern.c_str() + 1, pattern.size());  // the first byte last: never half a name
            g_startupDir[0] = pattern[0];
        }
    }
    ~StartupDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
        g_startupDir[0] = '\0';
    }
    StartupDir(const StartupDir&) = delete;
    StartupDir& operator=(const StartupDir&) = delete;
    fs::path write(StartupFile file, const std::string& text) const {
        if (path.empty()) return {};
        const char* name = kStartupFiles[file];
        std::ofstream(path / name) << text;
        return path / name;
    }
};

// What the child is started with: the program's arguments and the
// environment entries to set.
struct Launch {
    std::vector<std::string> argv;
    std::vector<std::pair<std::string, std::string>> env;
};

const char* const kExitToo = "EXIT() { exit \"$@\"; }\n";

Launch launchFor(const std::string& shell, const std::string& dosPrompt, const StartupDir& dir) {
    const Dialect d = dialectOf(shell);
    const std::string prompt = translatePrompt(dosPrompt, d);
    Launch l{{shell}, {{"PS1", prompt}, {"MOVIQUARIUM_PROMPT", prompt}}};
    switch (d) {
        case Dialect::Bash:
            if (const fs::path rc = dir.write(
                    Bashrc, std::string("[ -f ~/.bashrc ] && . ~/.bashrc\nPS1=$MOVIQUARIUM_PROMPT\n") + kExitToo);
                !rc.empty())
                l.argv = {shell, "--rcfile", rc.string(), "-i"};
            break;
        case Dialect::Zsh: {
            const char* home = std::getenv("ZDOTDIR");
            if (!home || !*home) home = std::getenv("HOME");
            l.env.emplace_back("PROMPT", prompt);
            l.env.emplace_back("MOVIQUARIUM_ZDOTDIR", home ? home : "");
            if (dir.write(Zshrc, std::string("ZDOTDIR=$MOVIQUARIUM_ZDOTDIR\n"
                                             "[ -f \"$ZDOTDIR/.zshrc\" ] && . \"$ZDOTDIR/.zshrc\"\n"
                                             "PROMPT=$MOVIQUARIUM_PROMPT\n") +
                                     kExitToo)
                    .empty())
                break;
            l.env.emplace_back("ZDOTDIR", dir.path.string());
            break;
        }
        case Dialect::Posix: {  // an interactive POSIX shell reads the file named by ENV
            const char* user = std::getenv("ENV");
            l.env.emplace_back("MOVIQUARIUM_ENV", user ? user : "");
            if (const fs::path rc = dir.write(
                    Shrc, std::string("[ -n \"$MOVIQUARIUM_ENV\" ] && . \"$MOVIQUARIUM_ENV\"\nPS1=$MOVIQUARIUM_PROMPT\n") +
                                kExitToo);
                !rc.empty())
                l.env.emplace_back("ENV", rc.string());
            break;
        }
    }
    return l;
}

// Starts the shell and waits for it to end. False when it could not be
// started at all (the exec failure comes back through a pipe that a
// successful exec closes). Signals wait until the shell's process id is
// known to endShellOnFatalSignal().
bool runShell(const Launch& l) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    sigset_t all, before;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &before);
    const pid_t child = fork();
    if (child > 0) g_shell = child;
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        for (const auto& [name, value] : l.env) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& a : l.argv) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &error, sizeof error);
        _exit(127);
    }
    ::close(pipeFds[1]);
    int error = 0;
    ssize_t got;
    while ((got = ::read(pipeFds[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(pipeFds[0]);
    // The ended shell's process id stays ours until it is reaped, so a
    // signal in between cannot reach another process by it.
    // Woken now and then to give back a terminal a stop took (see above).
    for (;;) {
        siginfo_t ended{};
        const int got = waitid(P_PID, child, &ended, WEXITED | WNOWAIT | WNOHANG);
        if ((got == 0 && ended.si_pid == child) || (got < 0 && errno != EINTR)) break;
        giveBackStoppedForeground();
        const timespec pause{0, 50'000'000};
        ::nanosleep(&pause, nullptr);
    }
    g_shell = 0;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return got == 0;
}

}  // namespace

bool shellOut(const std::string& prompt) {
    return screen_internal::withTerminalHandedOver([&] {
        // As system() does: Ctrl+C in the shell is the shell's, not ours.
        struct sigaction ignore {}, oldInt {}, oldQuit {}, stop {}, oldStop {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &oldInt);
        sigaction(SIGQUIT, &ignore, &oldQuit);
        stop.sa_handler = stopShellWithProgram;
        sigemptyset(&stop.sa_mask);
        sigaction(SIGTSTP, &stop, &oldStop);
        atFatalSignal(endShellOnFatalSignal);
        const StartupDir dir;
        const char* user = std::getenv("SHELL");
        bool started = user && *user && runShell(launchFor(user, prompt, dir));
        if (!started) started = runShell(launchFor("/bin/sh", prompt, dir));
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGQUIT, &oldQuit, nullptr);
        sigaction(SIGTSTP, &oldStop, nullptr);
        g_stoppedForeground = 0;
        return started;
    });
}

}  // namespace mq
