#include "support/cut_short.h"

#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "services/table/file_io.h"
#include "support/power_cut.h"

namespace mq::test {

namespace {
constexpr int kCutShort = 3;  // the child's exit code at the cut
}

bool cutShortAt(long step, const std::function<void()>& body, Cut how, const std::filesystem::path& dir) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::unique_ptr<PowerCut> power;
        if (how == Cut::Power) power = std::make_unique<PowerCut>(dir, step);
        io::setFaultHook([step, &power](long n) {
            if (n < step) return false;
            if (power) power->cut();
            ::_exit(kCutShort);
        });
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == kCutShort;
}

std::set<std::string> fileNames(const std::filesystem::path& dir) {
    std::set<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) out.insert(entry.path().filename().string());
    return out;
}

}  // namespace mq::test
