#include "run_tool.h"

#include <fstream>
#include <stdexcept>

namespace mq::test {

ToolRun runTool(const std::vector<std::string>& args, const std::filesystem::path& workDir) {
    std::vector<std::string> argv = {MQ_BUILD_DIR "/tools/moviquarium-dbf"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runChild(argv, workDir);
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
