// Runs another program as a child process (the companion tool, peer
// readers) and collects what it printed and how it ended.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace mq::test {

struct ChildRun {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out, err;
};

// argv[0] is the program path; runs in workDir.
ChildRun runChild(const std::vector<std::string>& argv, const std::filesystem::path& workDir);

// What a shell command line printed on its standard output.
std::string shellOutput(const std::string& command);

// The optional peers the tests read files back with (python3-dbf,
// python3-dbfread, libdbd-xbase-perl) under the Debian interpreters. A test
// whose peer is missing skips and says which.
bool pythonModuleInstalled(const std::string& module);
bool perlModuleInstalled(const std::string& module);

}  // namespace mq::test
