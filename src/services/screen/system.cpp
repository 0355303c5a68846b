// Tones and commands: the terminal is handed over while another program runs
// and taken back with the screen drawn again (the command shell: shell_out.cpp).
#include <sys/wait.h>

#include <cstdlib>

#include "services/screen.h"
#include "services/screen/screen_internal.h"

namespace mq {
namespace {

int exitStatus(int status) {
    if (status == -1) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

void tone(double frequency, double ticks) { terminal().tone(frequency, ticks); }

int runCommand(const std::string& commandLine) {
    return screen_internal::withTerminalHandedOver([&] { return exitStatus(std::system(commandLine.c_str())); });
}

void endRun(int exitCode) { throw EndRun{exitCode}; }

}  // namespace mq
