// moviquarium-help-table SOURCE_DIR DIR: builds the shipped help texts of
// SOURCE_DIR (help/*.txt) into HELP.PLS, HELP.DBT, HELP.PXS, HELP.PXI and
// HELP.PXK in DIR.
#include <cstdio>
#include <filesystem>
#include <string>

#include "help/help_source.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR DIR\n", argv[0]);
        return 2;
    }
    std::string why;
    const auto entries = mq::help::readHelpSources(argv[1], &why);
    if (!why.empty() || entries.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], why.empty() ? "no help entries" : why.c_str());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    if (!mq::help::writeHelpTable(argv[2], entries)) {
        std::fprintf(stderr, "%s: cannot write the help table into %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
