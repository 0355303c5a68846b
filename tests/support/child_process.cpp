#include "support/child_process.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace mq::test {

namespace {

std::string shellQuoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string takeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    in.close();
    std::filesystem::remove(file);
    return s.str();
}

}  // namespace

ChildRun runChild(const std::vector<std::string>& argv, const std::filesystem::path& workDir) {
    auto outFile = workDir / ".child-out", errFile = workDir / ".child-err";
    std::string command = "cd " + shellQuoted(workDir.string()) + " &&";
    for (const auto& a : argv) command += " " + shellQuoted(a);
    command += " </dev/null >" + shellQuoted(outFile.string()) + " 2>" + shellQuoted(errFile.string());
    int status = std::system(command.c_str());
    ChildRun run;
    run.exitCode = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = takeFile(outFile);
    run.err = takeFile(errFile);
    return run;
}

}  // namespace mq::test
