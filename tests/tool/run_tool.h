// Runs the built moviquarium-dbf, and raw file surgery for damaged fixtures.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace mq::test {

using ToolRun = ChildRun;
ToolRun runTool(const std::vector<std::string>& args, const std::filesystem::path& workDir);

std::string readBytes(const std::filesystem::path& file, size_t offset, size_t n);
void patchBytes(const std::filesystem::path& file, size_t offset, const std::string& bytes);
unsigned littleEndian(const std::string& bytes);

}  // namespace mq::test
