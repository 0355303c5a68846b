// A tmux server of the test's own (its socket named after the process),
// for running the real program on a real terminal of 80 x 25.
#pragma once
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/child_process.h"

namespace mq::test {

class Tmux {
public:
    Tmux() : socket_("mqtest" + std::to_string(getpid())) {}
    ~Tmux() { run("kill-server"); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;
    static bool installed() { return !shellOutput("command -v tmux").empty(); }
    std::string run(const std::string& args) const {
        return shellOutput("tmux -L " + socket_ + " -f /dev/null " + args);
    }
    // A session "mq" of 80 columns and the rows given running the shell command.
    void start(const std::string& command, int rows = 25) const {
        run("new-session -d -s mq -x 80 -y " + std::to_string(rows) + " '" + command + "'");
    }
    std::string screen() const { return run("capture-pane -p -t mq"); }
    // Waits (up to a generous limit) until the pane shows the text.
    bool waitFor(const std::string& text) const {
        for (int i = 0; i < 300; ++i) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    void keys(const std::string& names) const { run("send-keys -t mq " + names); }

private:
    std::string socket_;
};

}  // namespace mq::test
