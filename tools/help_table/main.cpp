// moviquarium-help-table SOURCE_DIR DIR: builds the shipped help texts of
// SOURCE_DIR (help/*.txt) into HELP.PLS, HELP.DBT, HELP.PXS, HELP.PXI and
// HELP.PXK in DIR.
// moviquarium-help-table --export TABLE FILE: writes every entry of a help
// table (HELP.PLS as texts were written in the program) into FILE in the
// format of help/*.txt, so that they can go back into the repository.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "help/help_source.h"

namespace {

// Names from the command line lie where the tool runs; the table services
// would take a relative one to lie in the program directory.
std::string hostArgument(const char* arg) { return std::filesystem::absolute(arg).string(); }

int exportTable(const char* self, const std::string& table, const std::string& file) {
    if (!std::filesystem::exists(table)) {
        std::fprintf(stderr, "%s: no help table %s\n", self, table.c_str());
        return 1;
    }
    bool opened = false;
    const auto entries = mq::help::readHelpTable(table, &opened);
    if (!opened) {
        std::fprintf(stderr, "%s: cannot read the help table %s\n", self, table.c_str());
        return 1;
    }
    std::ofstream out(file, std::ios::binary);
    out << mq::help::formatHelpSource(entries);
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", self, file.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--export") return exportTable(argv[0], hostArgument(argv[2]), argv[3]);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR DIR\n       %s --export TABLE FILE\n", argv[0], argv[0]);
        return 2;
    }
    std::string why;
    const auto entries = mq::help::readHelpSources(argv[1], &why);
    if (!why.empty() || entries.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], why.empty() ? "no help entries" : why.c_str());
        return 1;
    }
    const std::string dir = hostArgument(argv[2]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!mq::help::writeHelpTable(dir, entries)) {
        std::fprintf(stderr, "%s: cannot write the help table into %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
