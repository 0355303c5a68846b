// The demo screen in a real terminal: an 80 x 25 tmux pane, keys sent with
// send-keys, the screen read back with capture-pane.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace {

const char* const kTmux = "/usr/bin/tmux";

// One private tmux server, gone with the object.
class TmuxServer {
public:
    TmuxServer() : base_(std::string(kTmux) + " -u -L mq-terminal-check-" + std::to_string(getpid()) + " -f /dev/null ") {}
    ~TmuxServer() { run("kill-server"); }

    int run(const std::string& args) const { return std::system((base_ + args + " >/dev/null 2>&1").c_str()); }
    void keys(const std::string& names) const { run("send-keys -t demo " + names); }
    std::vector<std::string> screen(bool colours) const {
        std::istringstream in(mq::test::shellOutput(base_ + "capture-pane -p -t demo" + (colours ? " -e" : "")));
        std::vector<std::string> rows;
        for (std::string line; std::getline(in, line);) rows.push_back(line);
        rows.resize(25);
        return rows;
    }
    // Waits (a few seconds at most) until the pane shows what is wanted.
    bool waitFor(const std::function<bool(const std::vector<std::string>&)>& wanted, bool colours = false) const {
        for (int i = 0; i < 100; ++i) {
            if (wanted(screen(colours))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

private:
    std::string base_;
};

struct Colours {
    std::string fg, bg;  // SGR numbers as tmux reports them, "" for the default
};

// The colours in effect where text starts on a row of a screen captured
// with -e; tmux carries colours over from row to row.
Colours coloursAt(const std::vector<std::string>& rows, int row, const std::string& text) {
    Colours c;
    const size_t end = rows[row].find(text);
    if (end == std::string::npos) return {"?", "?"};
    auto follow = [&c](const std::string& line, size_t stop) {
        for (size_t i = line.find("\033["); i < stop; i = line.find("\033[", i + 1)) {
            size_t m = line.find('m', i);
            std::istringstream params(line.substr(i + 2, m - i - 2));
            for (std::string p; std::getline(params, p, ';');) {
                int n = std::atoi(p.c_str());
                if (n == 0) c = {};
                if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) c.fg = p;
                if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) c.bg = p;
                if (n == 39) c.fg.clear();
                if (n == 49) c.bg.clear();
            }
        }
    };
    for (int r = 0; r < row; ++r) follow(rows[r], rows[r].size());
    follow(rows[row], end);
    return c;
}

bool contains(const std::string& row, const std::string& text) { return row.find(text) != std::string::npos; }

TEST(RealTerminal, TheDemoMenuDrawsBoxesInColourAndFollowsTheKeys) {
    if (access(kTmux, X_OK) != 0) GTEST_SKIP() << "tmux is not installed";
    const std::string demo = MQ_BUILD_DIR "/tools/moviquarium-screen-demo";
    ASSERT_EQ(access(demo.c_str(), X_OK), 0) << demo << " is not built";
    setenv("LC_ALL", "C.UTF-8", 1);

    TmuxServer tmux;
    // After the demo the pane reports its exit status and the terminal modes.
    const std::string pane = "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 " + demo +
                             "; echo EXIT=$?; stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e -icanon -e echo -e -echo"
                             " | tr '\\n' ' '; echo; sleep 30";
    ASSERT_EQ(tmux.run("start-server \\; set-option -g status off \\; new-session -d -s demo -x 80 -y 25 \"" + pane + "\""), 0);

    ASSERT_TRUE(tmux.waitFor([](auto& s) { return contains(s[2], "}Screen demo{"); })) << tmux.screen(false)[2];
    auto rows = tmux.screen(false);
    EXPECT_TRUE(contains(rows[2], "\u2554\u2550\u2550")) << rows[2];  // ╔══
    EXPECT_TRUE(contains(rows[2], "\u2550\u2557")) << rows[2];        // ═╗
    EXPECT_TRUE(contains(rows[3], "\u2551")) << rows[3];              // ║
    EXPECT_TRUE(contains(rows[12], "\u255A\u2550")) << rows[12];      // ╚═
    EXPECT_TRUE(contains(rows[24], "Two fields in a box")) << rows[24];

    // Standard colour bright white on blue, the highlight black on light grey.
    auto colours = tmux.screen(true);
    Colours highlight = coloursAt(colours, 4, "Edit the form"), plain = coloursAt(colours, 6, "Show the code page");
    EXPECT_EQ(highlight.fg, "30");
    EXPECT_EQ(highlight.bg, "47");
    EXPECT_EQ(plain.fg, "97");
    EXPECT_EQ(plain.bg, "44");

    tmux.keys("Down");
    EXPECT_TRUE(tmux.waitFor([](auto& s) { return coloursAt(s, 6, "Show the code page").bg == "47"; }, true));
    colours = tmux.screen(true);
    EXPECT_EQ(coloursAt(colours, 4, "Edit the form").bg, "44");
    EXPECT_TRUE(contains(tmux.screen(false)[24], "All 256 characters"));
    // A shorter message replaces the whole of a longer one.
    tmux.keys("Down");
    EXPECT_TRUE(tmux.waitFor([](auto& s) { return contains(s[24], "A short tone"); })) << tmux.screen(false)[24];
    EXPECT_EQ(tmux.screen(false)[24], "A short tone");
    tmux.keys("Up");
    EXPECT_TRUE(tmux.waitFor([](auto& s) { return contains(s[24], "All 256 characters"); }));

    tmux.keys("F1");
    EXPECT_TRUE(tmux.waitFor([](auto& s) { return contains(s[22], "F1 help for DEMO"); })) << tmux.screen(false)[22];
    tmux.keys("F10");
    EXPECT_TRUE(tmux.waitFor([](auto& s) { return contains(s[22], "F10 help for DEMO"); })) << tmux.screen(false)[22];

    // The form: typing over the tape number, Enter stores it.
    tmux.keys("Up Enter");
    ASSERT_TRUE(tmux.waitFor([](auto& s) { return contains(s[14], "}Form{"); })) << tmux.screen(false)[14];
    tmux.keys("Down 4 2 Enter");
    EXPECT_TRUE(tmux.waitFor([](auto& s) { return contains(s[17], "Stored: tape 42"); })) << tmux.screen(false)[17];
    tmux.keys("Space");

    tmux.keys("Escape");
    ASSERT_TRUE(tmux.waitFor([](auto& s) {
        for (auto& r : s)
            if (contains(r, "EXIT=")) return true;
        return false;
    }));
    std::string after;
    for (auto& r : tmux.screen(false)) after += r + "\n";
    EXPECT_TRUE(contains(after, "EXIT=0")) << after;
    EXPECT_TRUE(tmux.waitFor([](auto& s) {
        for (auto& r : s)
            if (contains(r, "icanon echo")) return true;
        return false;
    })) << after;
}

}  // namespace
