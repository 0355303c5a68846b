// The shipped program files, read back with an independent dBASE reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "shell/program_files.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace mq::test {
namespace {

// Prints the field list on one line and the records on the next. Standard error is appended, so a
// Python failure shows up in the comparison that fails.
std::string dbfread(const std::string& path) {
    // Each value goes through repr, and printing the list quotes it again. Text therefore appears
    // as "'Z'" and a number as '0', which lets the tests tell the types apart.
    const char* script =
        "import sys, dbfread; t = dbfread.DBF(sys.argv[1], encoding=\"cp437\"); "
        "print([(f.name, f.type, f.length) for f in t.fields]); "
        "print([[repr(v) for v in r.values()] for r in t])";
    // The path is passed as an argument and not pasted into the script, so it needs no Python
    // quoting.
    const ChildRun run = runChild({"/usr/bin/python3", "-c", script, path}, std::filesystem::temp_directory_path());
    return run.out + run.err;
}

TEST(ProgramFiles, HoldTheDefaultsAFirstRunNeeds) {
    if (!pythonModuleInstalled("dbfread")) GTEST_SKIP() << "python3-dbfread is not installed";
    TempDir dir;
    ASSERT_TRUE(writeProgramFiles(dir.path()));

    EXPECT_EQ(dbfread(dir.file("COLOUR.SET")),
              "[('US1', 'C', 8), ('US2', 'C', 6), ('US3', 'C', 5), ('FET', 'N', 5), ('DAT', 'C', 1), "
              "('FN', 'C', 8), ('SYA', 'C', 2), ('ENH', 'C', 2), ('BAK', 'C', 2), ('BOR', 'C', 2), ('RJ', 'C', 1)]\n"
              "[[\"'Director'\", \"'Source'\", \"'Year'\", '0', \"'Z'\", \"'VIDEO'\", \"'W+'\", \"'N'\", \"'W'\", "
              "\"'B'\", \"'N'\"]]\n");
    // The control bytes are escaped twice by the double repr: the byte 0x0E is printed with two
    // backslashes, which take four in this literal.
    EXPECT_EQ(dbfread(dir.file("PRINT.SET")),
              "[('ELITE', 'C', 3), ('PICA', 'C', 3), ('DW', 'C', 3), ('DH', 'C', 3), ('CONDEN', 'C', 3)]\n"
              "[[\"'M'\", \"'P'\", \"'\\\\x0e'\", \"'W'\", \"'\\\\x0f'\"]]\n");
    const std::string video = dbfread(dir.file("NEWUSER.DAT"));
    EXPECT_NE(video.find("[('TNUM', 'N', 4), ('TITLE', 'C', 30), ('START', 'N', 4)"), std::string::npos) << video;
    // The empty list after the last field means that the template holds no records.
    EXPECT_NE(video.find("('COM8', 'C', 60)]\n[]\n"), std::string::npos) << video;
}

// Code page 437 in the header's language-driver byte, so readers that take
// the code page from there (dbfread unless told, GDAL) get the accents right;
// the catalogue a first run copies from the template carries it on.
TEST(ProgramFiles, AreMarkedAsCodePage437) {
    TempDir dir;
    ASSERT_TRUE(writeProgramFiles(dir.path()));
    for (const char* name : {"COLOUR.SET", "PRINT.SET", "NEWUSER.DAT"}) {
        std::ifstream in(dir.file(name), std::ios::binary);
        // Offset 29 is the language-driver byte. On a missing or shorter file get returns
        // end-of-file, which fails the comparison as well.
        in.seekg(29);
        EXPECT_EQ(in.get(), 0x01) << name;
    }
    // Unlike the helper above, this names no encoding, so dbfread has to take it from the header.
    const char* script = "import sys, dbfread; print(dbfread.DBF(sys.argv[1]).encoding)";
    const ChildRun run = runChild({"/usr/bin/python3", "-c", script, dir.file("NEWUSER.DAT")}, dir.path());
    EXPECT_EQ(run.out, "cp437\n") << run.err;
}

TEST(ProgramFiles, TheGeneratorWritesThemIntoTheDirectoryGiven) {
    TempDir dir;
    const std::string tool = std::string(MQ_BUILD_DIR) + "/tools/moviquarium-program-files";
    if (!std::filesystem::exists(tool)) GTEST_SKIP() << "the generator is not built";
    // Neither "new" nor "program" exists yet, so the generator has to create both levels.
    const std::string target = dir.file("new/program");
    EXPECT_EQ(std::system((tool + " " + target).c_str()), 0);
    for (const char* name : {"COLOUR.SET", "PRINT.SET", "NEWUSER.DAT"})
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(target) / name)) << name;
    EXPECT_NE(std::system((tool + " >/dev/null 2>&1").c_str()), 0);  // no directory given
}

}  // namespace
}  // namespace mq::test
