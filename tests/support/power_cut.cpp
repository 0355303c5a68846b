#include "support/power_cut.h"

#include <fstream>
#include <iterator>

namespace mq::test {
namespace fs = std::filesystem;
namespace {
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

PowerCut::PowerCut(const fs::path& dir, long cutAt) : cutAt_(cutAt) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) durable_[entry.path()] = bytesOf(entry.path());
    io::setStepWatch([this](const io::Step& step) { take(step); });
    io::setFaultHook([cutAt](long n) { return n >= cutAt; });
}

PowerCut::~PowerCut() {
    io::setStepWatch(nullptr);
    io::setFaultHook(nullptr);
}

void PowerCut::cut() {
    io::setStepWatch(nullptr);
    io::setFaultHook(nullptr);
    for (const fs::path& file : unflushed_) {
        std::error_code ec;
        if (!fs::exists(file, ec)) continue;  // removed after the cut's moment: gone either way
        std::ofstream(file, std::ios::binary | std::ios::trunc) << durable_[file];
    }
}

void PowerCut::take(const io::Step& step) {
    if (++steps_ >= cutAt_) return;  // never happens: the cut comes first
    switch (step.kind) {
        case io::Step::Write:
        case io::Step::Truncate:
            unflushed_.insert(step.file);
            break;
        case io::Step::Flush:
            durable_[step.file] = bytesOf(step.file);
            unflushed_.erase(step.file);
            break;
        case io::Step::Rename:
            durable_[*step.to] = durable_[step.file];
            durable_.erase(step.file);
            if (unflushed_.erase(step.file))
                unflushed_.insert(*step.to);
            else
                unflushed_.erase(*step.to);
            break;
    }
}

}  // namespace mq::test
