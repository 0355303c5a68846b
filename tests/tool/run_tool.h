// Runs the built moviquarium-dbf as a child process and collects what it
// printed and how it ended.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace mq::test {

struct ToolRun {
    int exitCode = -1;
    std::string out, err;
};

ToolRun runTool(const std::vector<std::string>& args, const std::filesystem::path& workDir);

// Raw file surgery for damaged fixtures.
std::string readBytes(const std::filesystem::path& file, size_t offset, size_t n);
void patchBytes(const std::filesystem::path& file, size_t offset, const std::string& bytes);
unsigned littleEndian(const std::string& bytes);

}  // namespace mq::test
