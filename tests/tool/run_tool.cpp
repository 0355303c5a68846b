#include "run_tool.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace mq::test {

namespace {

std::string quoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& args, const std::filesystem::path& workDir) {
    std::string command = "cd " + quoted(workDir.string()) + " && " + quoted(MQ_BUILD_DIR "/tools/moviquarium-dbf");
    for (const auto& a : args) command += " " + quoted(a);
    auto outFile = workDir / ".tool-out", errFile = workDir / ".tool-err";
    command += " >" + quoted(outFile.string()) + " 2>" + quoted(errFile.string());
    int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = slurp(outFile);
    run.err = slurp(errFile);
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return run;
}

std::string readBytes(const std::filesystem::path& file, size_t offset, size_t n) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::string bytes(n, '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(n))) throw std::runtime_error("short fixture file");
    return bytes;
}

void patchBytes(const std::filesystem::path& file, size_t offset, const std::string& bytes) {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot patch fixture file");
}

unsigned littleEndian(const std::string& bytes) {
    unsigned v = 0;
    for (size_t i = bytes.size(); i-- > 0;) v = v << 8 | static_cast<unsigned char>(bytes[i]);
    return v;
}

}  // namespace mq::test
