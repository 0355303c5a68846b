// Tones, commands and the command shell: the terminal is handed over while
// another program runs and taken back with the screen drawn again.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "services/screen.h"
#include "services/screen/screen_internal.h"

namespace mq {
namespace {

// Runs f with the terminal suspended; the screen is drawn again afterwards,
// also when f throws.
template <class F>
auto withTerminalHandedOver(F f) {
    screen_internal::present();
    terminal().suspend();
    struct Back {
        ~Back() {
            terminal().resume();
            screen_internal::present();
        }
    } back;
    return f();
}

int exitStatus(int status) {
    if (status == -1) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

void tone(double frequency, double ticks) { terminal().tone(frequency, ticks); }

int runCommand(const std::string& commandLine) {
    return withTerminalHandedOver([&] { return exitStatus(std::system(commandLine.c_str())); });
}

void shellOut(const std::string& prompt) {
    withTerminalHandedOver([&] {
        const char* shell = std::getenv("SHELL");
        if (!shell || !*shell) shell = "/bin/sh";
        // As system() does: Ctrl+C in the shell is the shell's, not ours.
        struct sigaction ignore {}, oldInt {}, oldQuit {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &oldInt);
        sigaction(SIGQUIT, &ignore, &oldQuit);
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGQUIT, SIG_DFL);
            setenv("PROMPT", prompt.c_str(), 1);
            setenv("PS1", prompt.c_str(), 1);
            execl(shell, shell, static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGQUIT, &oldQuit, nullptr);
    });
}

void endRun(int exitCode) { throw EndRun{exitCode}; }

}  // namespace mq
