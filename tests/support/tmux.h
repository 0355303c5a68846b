// A tmux server of the test's own (its socket named after the process and
// the server), for running the real program on a real terminal of 80 x 25.
// A session of its own keeps the server up while the program's sessions end
// and start: killing the last session stops the server, and a session
// started at that moment could be lost with it.
#pragma once
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/child_process.h"

namespace mq::test {

class Tmux {
public:
    Tmux() : socket_("mqtest" + std::to_string(getpid()) + "-" + std::to_string(serial()++)) {
        run("new-session -d -s keep 'sleep 86400'");
    }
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
    // The pane of a session: "mq" unless another one was made with run().
    std::string screen(const std::string& session = "mq") const { return run("capture-pane -p -t " + session); }
    // Waits (up to a generous limit) until the pane shows the text.
    bool waitFor(const std::string& text, const std::string& session = "mq") const {
        for (int i = 0; i < 300; ++i) {
            if (screen(session).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Waits until the pane shows the text or the program's end ("EXIT=");
    // true for the text.
    bool waitForOrEnd(const std::string& text, const std::string& session = "mq") const {
        for (int i = 0; i < 300; ++i) {
            const std::string now = screen(session);
            if (now.find(text) != std::string::npos) return true;
            if (now.find("EXIT=") != std::string::npos) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    void keys(const std::string& names, const std::string& session = "mq") const {
        run("send-keys -t " + session + " " + names);
    }

private:
    static int& serial() {
        static int next = 0;
        return next;
    }
    std::string socket_;
};

}  // namespace mq::test
