#include "shell/command_line.h"

#include <unistd.h>

#include <cstring>

#ifndef MQ_VERSION
#error "MQ_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace mq {
namespace {

const char* const kUsage = "usage: moviquarium [--help | --version]\n";

const char* const kHelp =
    "Moviquarium: the catalogue of your video tape collection, on an 80 x 25 terminal.\n"
    "\n"
    "Options:\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Environment:\n"
    "  MOVIQUARIUM_HOME     the program directory (default: $XDG_DATA_HOME/moviquarium,\n"
    "                       or ~/.local/share/moviquarium, filled on the first start)\n"
    "  MOVIQUARIUM_DRIVE_L  the directory that stands for data drive letter L\n"
    "                       (drive C defaults to the program directory)\n"
    "  MOVIQUARIUM_PRINTER  where printed bytes go: a file or device, |command,\n"
    "                       or pdf:DIR, png:DIR, text:DIR for rendered pages\n"
    "\n"
    "See moviquarium(1).\n";

}  // namespace

const char* programVersion() { return MQ_VERSION; }

std::optional<int> handleArguments(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    if (argc <= 1) return std::nullopt;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, out);
        std::fputs(kHelp, out);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fprintf(out, "moviquarium %s\n", programVersion());
        return 0;
    }
    std::fprintf(err, "moviquarium: unexpected argument '%s'\n", argv[1]);
    std::fputs(kUsage, err);
    return 2;
}

bool onTerminal() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1; }

}  // namespace mq
