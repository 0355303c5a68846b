// moviquarium-program-files DIR: writes the shipped program files
// (COLOUR.SET, PRINT.SET, NEWUSER.DAT) into DIR.
#include <cstdio>
#include <filesystem>

#include "shell/program_files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    // Absolute, as the table services take a relative name to lie in the
    // program directory.
    const std::filesystem::path dir = std::filesystem::absolute(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!mq::writeProgramFiles(dir)) {
        std::fprintf(stderr, "%s: cannot write the program files into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
