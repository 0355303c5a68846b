#include "support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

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
    // Names of this process and call alone: test programs run side by side
    // and often share a work directory.
    static int calls = 0;
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(++calls);
    auto outFile = workDir / (".child-out-" + tag), errFile = workDir / (".child-err-" + tag);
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

std::string shellOutput(const std::string& command) {
    return runChild({"/bin/sh", "-c", command}, std::filesystem::temp_directory_path()).out;
}

bool pythonModuleInstalled(const std::string& module) {
    return runChild({"/usr/bin/python3", "-c", "import " + module}, std::filesystem::temp_directory_path()).exitCode == 0;
}

bool perlModuleInstalled(const std::string& module) {
    return runChild({"/usr/bin/perl", "-M" + module, "-e", "1"}, std::filesystem::temp_directory_path()).exitCode == 0;
}

}  // namespace mq::test
