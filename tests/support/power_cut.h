// A power cut at a chosen write, flush or rename of the engine's file layer:
// unlike a crash of the program, it also loses what was written to a file
// and not flushed since. Set up before the operation, with the step to cut
// at; the operation then meets io::InjectedFault there; cut() afterwards
// puts back in each file what the disk would hold.
#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "services/table/file_io.h"

namespace mq::test {

class PowerCut {
public:
    // The files in dir are taken to be on the disk as they are now.
    PowerCut(const std::filesystem::path& dir, long cutAt);
    ~PowerCut();
    PowerCut(const PowerCut&) = delete;
    PowerCut& operator=(const PowerCut&) = delete;
    // Each file written since its last flush gets back the bytes it had then
    // (a file made since and never flushed is left empty).
    void cut();

private:
    void take(const io::Step& step);

    long cutAt_;
    long steps_ = 0;
    std::map<std::filesystem::path, std::string> durable_;  // none: made since, never flushed
    std::set<std::filesystem::path> unflushed_;
};

}  // namespace mq::test
