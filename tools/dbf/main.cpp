// moviquarium-dbf: looks into and exports the catalogue's tables and indexes.
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "tool_support.h"

using namespace mq::dbftool;

namespace {

const char* const usage =
    "usage: moviquarium-dbf info FILE\n"
    "       moviquarium-dbf dump FILE [--deleted] [--csv]\n"
    "       moviquarium-dbf index FILE FIELD INDEXFILE [--unique]\n"
    "       moviquarium-dbf keys INDEXFILE FILE\n";

// The words of a command line split into plain arguments and the --options
// the command allows; anything else is a usage error.
struct CommandLine {
    std::vector<std::string> args;
    std::vector<std::string> options;
    bool has(const std::string& option) const {
        for (const auto& o : options)
            if (o == option) return true;
        return false;
    }
};

CommandLine parse(int argc, char** argv, size_t wantArgs, const std::vector<std::string>& allowed) {
    CommandLine line;
    for (int i = 2; i < argc; ++i) {
        std::string word = argv[i];
        if (word.starts_with("--")) {
            bool known = false;
            for (const auto& a : allowed) known = known || a == word;
            if (!known) badArguments("unknown option " + word);
            line.options.push_back(word);
        } else {
            line.args.push_back(word);
        }
    }
    if (line.args.size() != wantArgs) badArguments("wrong number of arguments");
    return line;
}

int run(int argc, char** argv) {
    if (argc < 2) badArguments("no command");
    std::string command = argv[1];
    if (command == "info") {
        auto line = parse(argc, argv, 1, {});
        info(line.args[0], std::cout);
    } else if (command == "dump") {
        auto line = parse(argc, argv, 1, {"--deleted", "--csv"});
        dump(line.args[0], line.has("--deleted"), line.has("--csv") ? DumpFormat::Csv : DumpFormat::Json, std::cout);
    } else if (command == "index") {
        auto line = parse(argc, argv, 3, {"--unique"});
        buildIndex(line.args[0], line.args[1], line.args[2], line.has("--unique"));
    } else if (command == "keys") {
        auto line = parse(argc, argv, 2, {});
        listKeys(line.args[0], line.args[1], std::cout);
    } else {
        badArguments("unknown command " + command);
    }
    std::cout.flush();
    return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    recordFailures();
    try {
        return run(argc, argv);
    } catch (const ToolError& e) {
        std::cout.flush();
        std::cerr << "moviquarium-dbf: " << e.what() << "\n";
        if (e.exitCode == 2) std::cerr << usage;
        return e.exitCode;
    }
}
