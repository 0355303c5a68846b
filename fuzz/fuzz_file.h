// What the fuzz targets share: a private directory for the file under test,
// and a failure handler that gives up, as the program does when the user
// answers "no".
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace mq::fuzz {

// The target's own directory, made on first use.
const std::filesystem::path& fuzzDirectory();
// Writes the input as name in that directory; its full path.
std::string writeInput(const std::string& name, const uint8_t* data, size_t size);
// Reading never writes: aborts (a finding) when the file no longer holds
// the input.
void requireUnchanged(const std::string& path, const uint8_t* data, size_t size);

}  // namespace mq::fuzz
