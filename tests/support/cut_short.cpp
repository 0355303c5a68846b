#include "support/cut_short.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "services/table/file_io.h"
#include "support/child_process.h"
#include "support/power_cut.h"

namespace mq::test {

bool cutShortAt(long step, const std::function<void()>& run) {
    const pid_t child = ::fork();
    if (child == 0) {
        io::setFaultHook([step](long n) {
            if (n >= step) ::_exit(3);
            return false;
        });
        run();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 3;
}

bool powerCutAt(const std::filesystem::path& dir, long step, const std::function<void()>& run) {
    return cutShortAt(step, [&] {
        PowerCut power(dir, step);
        // The cut comes at the step itself: nothing of the run goes on after it.
        io::setFaultHook([&power, step](long n) {
            if (n >= step) {
                power.cut();
                ::_exit(3);
            }
            return false;
        });
        run();
    });
}

long cutAtEveryStep(const std::function<void(long step, bool& cut)>& each) {
    for (long step = 1;; ++step) {
        SCOPED_TRACE("cut short at step " + std::to_string(step));
        bool cut = false;
        each(step, cut);
        if (!cut || ::testing::Test::HasFailure()) return step;
    }
}

void expectNoFileLeftBehind(const std::filesystem::path& dir, const std::set<std::string>& before,
                            const std::set<std::string>& made) {
    for (const std::string& name : fileNames(dir))
        EXPECT_TRUE(before.count(name) || made.count(name)) << name << " left behind";
}

std::set<std::string> fileNames(const std::filesystem::path& dir) {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) out.insert(entry.path().filename().string());
    return out;
}

std::vector<std::string> fieldReadByDbfread(const std::filesystem::path& dir, const std::string& table,
                                            const std::string& field) {
    const ChildRun read = runChild({"/usr/bin/python3", "-c",
                                    "import sys, dbfread\n"
                                    "for r in dbfread.DBF(sys.argv[1], encoding='latin-1', char_decode_errors='strict'):"
                                    " print(r[sys.argv[2]].rstrip())",
                                    table, field},
                                   dir);
    EXPECT_EQ(read.exitCode, 0) << read.err;
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = read.out.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(read.out.substr(start, end - start));
    return out;
}

}  // namespace mq::test
