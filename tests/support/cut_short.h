// A flow ended at a chosen write, flush or rename of the engine's file layer,
// in a child process, the way a kill or a power cut ends the program there:
// the parent then starts again and looks at what the disk holds.
#pragma once
#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace mq::test {

enum class Cut {
    Kill,   // the process ends; everything written so far is on the disk
    Power,  // the machine stops: what was not flushed since is lost too
};

// Runs body in a child process that ends at step `step` (counted from 1);
// true when it got there, false when body finished first. A power cut puts
// back in each file of dir what the disk would hold at that moment.
bool cutShortAt(long step, const std::function<void()>& body, Cut how = Cut::Kill,
                const std::filesystem::path& dir = {});

// The names of the entries of a directory.
std::set<std::string> fileNames(const std::filesystem::path& dir);

}  // namespace mq::test
