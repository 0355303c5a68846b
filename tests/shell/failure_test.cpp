// What the user sees when something fails, and how the run goes on or ends.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/catalogue_files.h"
#include "app/screen_helpers.h"
#include "support/flow/shell_script.h"
#include "support/held_resources.h"

namespace mq::test {
namespace {

namespace fs = std::filesystem;

// A missing program file names itself in the message window; the run ends.
struct MissingFile {
    const char* file;
    bool firstRun;  // reached only when the set-up screen makes data files
};
void PrintTo(const MissingFile& c, std::ostream* os) { *os << c.file; }
class MissingProgramFile : public ::testing::TestWithParam<MissingFile> {};

TEST_P(MissingProgramFile, IsNamedAndTheRunEnds) {
    ProgramDriver p;
    fs::remove(p.file(GetParam().file));
    if (GetParam().firstRun) firstRunToMenu(p.term());
    p.term().snapshot("missing");
    p.term().type(" ");
    EXPECT_TRUE(endedWith(p.runProgram(), 1));

    const std::string line = std::string("Program Files Missing: ") + GetParam().file + " Must Be On Drive With Program!";
    EXPECT_TRUE(shows(p.term(), "missing", 11, centreCol(line), line));
    EXPECT_TRUE(shows(p.term(), "missing", 12, 14, "{Correct or Contact Quorvel Software For New Copy!}"));
    EXPECT_TRUE(shows(p.term(), "missing", 24, 0, "Press any key to continue..."));
}

INSTANTIATE_TEST_SUITE_P(Files, MissingProgramFile,
                         ::testing::Values(MissingFile{"COLOUR.SET", false}, MissingFile{"PRINT.SET", false},
                                           MissingFile{"NEWUSER.DAT", true}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

// The data drive D is not mapped: the catalogue cannot be opened.
class DataDriveNotReady : public ::testing::Test {
protected:
    void SetUp() override {
        p.prepareCatalogue();  // an empty catalogue on C, to copy onto D later
        p.setSetting("COLOUR.SET", "DAT", std::string("D"));
        pressTitleKey(p.term());
    }
    const std::string question =
        "Can't Find Drive/File(D:VIDEO.DAT)! {R}etry,{A}bort,{C}reate/Change? (R/A/C)";
    ProgramDriver p;
};

TEST_F(DataDriveNotReady, RetryAsksAgainAndAbortEnds) {
    p.term().snapshot("asked");
    p.term().type("x");  // not an answer
    p.term().snapshot("ignored");
    p.term().type("r");
    p.term().snapshot("retried");
    p.term().type("A");
    EXPECT_TRUE(endedWith(p.runProgram(), 1));
    for (const char* snapshot : {"asked", "ignored", "retried"}) {
        EXPECT_TRUE(shows(p.term(), snapshot, 0, 0, question)) << snapshot;
        // The question alone waits for the key.
        EXPECT_EQ(p.term().snapshotRow(snapshot, 24).find("Press any key"), std::string::npos) << snapshot;
    }
    EXPECT_EQ(p.term().row(0), std::string(80, ' '));  // cleared at the end
}

TEST_F(DataDriveNotReady, RetryAfterTheDriveBecameReadyGoesOn) {
    setKey(key::F2, [&](const std::string&, int, const std::string&) {
        const fs::path drive = p.mapDrive('D');  // the disk goes in
        for (const char* file : {"VIDEO.dat", "VIDEO.NTX"}) fs::copy_file(p.file(file), drive / file);
    });
    p.term().press(key::F2);
    p.term().type("R");
    p.term().snapshot("menu");
    p.term().press(key::Esc);
    EXPECT_TRUE(endedWith(p.runProgram(), 0));
    EXPECT_TRUE(shows(p.term(), "menu", 1, 3, "}Moviquarium{"));
    EXPECT_TRUE(shows(p.term(), "menu", 0, 0, std::string(3, ' ')));  // the question is gone
}

// Retry answered many times while the drive stays not ready: the refused
// opens leave nothing open or on the disk.
TEST_F(DataDriveNotReady, RetriedManyTimesLeavesNothingBehind) {
    std::vector<HeldResources> held;
    for (int i = 0; i < 20; ++i) {
        p.term().act([&] { held.push_back(heldResources(p.home())); });
        p.term().type("R");
    }
    p.term().snapshot("still not ready");
    p.term().act([&] {
        const fs::path drive = p.mapDrive('D');
        for (const char* file : {"VIDEO.dat", "VIDEO.NTX"}) fs::copy_file(p.file(file), drive / file);
    });
    p.term().type("R");
    p.term().snapshot("menu");
    p.term().press(key::Esc);
    EXPECT_TRUE(endedWith(p.runProgram(), 0));
    EXPECT_TRUE(shows(p.term(), "still not ready", 0, 0, question));
    EXPECT_TRUE(shows(p.term(), "menu", 1, 3, "}Moviquarium{"));
    ASSERT_EQ(held.size(), 20u);
    EXPECT_TRUE(nothingLeftBehind(held[0], held.back()));
}

TEST_F(DataDriveNotReady, CreateChangeLeadsToTheSetUpScreenAndEndsTheRun) {
    p.term().type("c");
    p.term().snapshot("remember");
    p.term().type(" ");
    p.term().snapshot("setup");
    enterDataDrive(p.term(), 'C');
    p.term().snapshot("corrected");
    p.term().type(" ");
    EXPECT_TRUE(endedWith(p.runProgram(), 0));

    EXPECT_TRUE(shows(p.term(), "remember", 11, 13, "Remember To Check Default Data Drive For Accuracy: D:"));
    EXPECT_TRUE(shows(p.term(), "remember", 12, 17, "{Enter 'Z' For Data Drive To Create New Files}"));
    // The answered question is gone: the message alone waits for its key.
    EXPECT_EQ(p.term().snapshotRow("remember", 0), std::string(80, ' '));
    EXPECT_TRUE(shows(p.term(), "remember", 24, 0, "Press any key to continue..."));
    EXPECT_TRUE(shows(p.term(), "setup", 9, 22, "}Default SetUp{"));
    EXPECT_EQ(p.term().snapshotRow("setup", 0), std::string(80, ' '));
    EXPECT_TRUE(shows(p.term(), "setup", 17, 44, "D"));
    EXPECT_TRUE(shows(p.term(), "corrected", 11, 21, "Error Corrected, Program Will Now Exit"));
    EXPECT_TRUE(shows(p.term(), "corrected", 14, 29, "{Restart To Continue}"));
    EXPECT_TRUE(shows(p.term(), "corrected", 12, 0, "\u2554"));  // the two boxes
    EXPECT_TRUE(shows(p.term(), "corrected", 10, 3, "\u2554"));
    EXPECT_EQ(p.settingText("COLOUR.SET", "DAT"), "C");
    EXPECT_EQ(p.term().row(11), std::string(80, ' '));
}

// The settings screen reached through Create/Change is a screen of its own:
// a drive there that is not ready either asks again, and the answers work.
TEST_F(DataDriveNotReady, AnotherDriveNotReadyOnTheSetUpScreenAsksAgain) {
    p.term().type("c ");
    for (int field = 0; field < 7; ++field) p.term().press(key::Enter);
    p.term().type("Z");  // new files, asked for ...
    p.term().press(key::PgDn);
    p.term().type(" ");
    for (int field = 0; field < 7; ++field) p.term().press(key::Enter);
    p.term().type("E");  // ... on another drive that is not ready either
    p.term().press(key::PgDn);
    p.term().snapshot("again");
    p.term().type("r");
    p.term().snapshot("retried");
    p.term().type("c");
    p.term().snapshot("remember");
    p.term().type(" ");
    for (int field = 0; field < 7; ++field) p.term().press(key::Enter);
    p.term().type("C");  // files made on C at last
    p.term().press(key::PgDn);
    p.term().snapshot("corrected");
    p.term().type(" ");
    EXPECT_TRUE(endedWith(p.runProgram(), 0));
    for (const char* snapshot : {"again", "retried"}) {
        EXPECT_TRUE(shows(p.term(), snapshot, 0, 0,
                          "Can't Find Drive/File(E:VIDEO.DAT)! {R}etry,{A}bort,{C}reate/Change? (R/A/C)"))
            << snapshot;
        EXPECT_EQ(p.term().snapshotRow(snapshot, 24).find("Press any key"), std::string::npos) << snapshot;
    }
    EXPECT_TRUE(shows(p.term(), "remember", 11, 13, "Remember To Check Default Data Drive For Accuracy: E:"));
    EXPECT_TRUE(shows(p.term(), "corrected", 11, 21, "Error Corrected, Program Will Now Exit"));
    EXPECT_EQ(p.settingText("COLOUR.SET", "DAT"), "C");
}

// The open itself (the catalogue's open waits and asks on its own, rows 11
// and 12; see the start-up tests).
TEST(OpenFailure, ATableInUseByAnotherProgramFailsTheOpenQuietly) {
    ProgramDriver p;
    State& st = p.prepareCatalogue();
    st.main().close();
    Workspace other;  // another program holds the catalogue
    ASSERT_TRUE(other.select(1).use(p.file("VIDEO.dat").string(), OpenMode::Exclusive));
    bool opened = true;
    EXPECT_EQ(p.runFlow([&](State& s) { opened = s.main().use(s.tablePath()); }).ending,
              ProgramDriver::Ending::Returned);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(st.db.inUse());
    EXPECT_EQ(p.term().row(0), std::string(80, ' '));  // no question asked
}

// A record another program held earlier in the run says nothing about the
// next open: a file that is not there is asked about as ever.
TEST(OpenFailure, AMissingFileAfterARecordHeldByAnotherProgramIsAskedAbout) {
    ProgramDriver p;
    State& st = p.prepareCatalogue();
    p.appendVideo({{"TNUM", 1.0}, {"TITLE", std::string("Alien")}});
    Workspace other;  // another program holds the record
    WorkArea& theirs = other.select(1);
    ASSERT_TRUE(theirs.use(p.file("VIDEO.dat").string()));
    theirs.go(1);
    ASSERT_TRUE(theirs.lockRecord());
    st.main().go(1);
    ASSERT_FALSE(st.main().lockRecord());
    st.TT = "NOSUCH.dat";
    p.term().snapshot("asked");
    p.term().type("A");
    EXPECT_TRUE(endedWith(p.runFlow([](State& s) { openCatalogue(s); }), 1));
    EXPECT_TRUE(shows(p.term(), "asked", 0, 0, "Can't Find Drive/File(C:NOSUCH.DAT)! "));
}

// The printer goes to a directory that is not there until F2 makes it.
class PrinterNotReady : public ::testing::Test {
protected:
    void SetUp() override {
        p.prepareCatalogue();
        p.setPrinter(printer.string());
        setKey(key::F2, [&](const std::string&, int, const std::string&) { fs::create_directories(printer.parent_path()); });
    }
    ProgramDriver::Outcome print() {
        return p.runFlow([](State&) {
            setPrint(true);
            setConsole(false);
            qqout("TAPE 1");
            closePrinter();
            setPrint(false);
            setConsole(true);
        });
    }
    ProgramDriver p;
    fs::path printer = p.home() / "lpt" / "PRN";
};

TEST_F(PrinterNotReady, YRetriesUntilThePrinterTakesTheBytes) {
    p.term().snapshot("asked");
    p.term().type("q");  // not an answer
    p.term().type("y");
    p.term().snapshot("again");
    p.term().press(key::F2);  // switched on
    p.term().type("Y");
    EXPECT_EQ(print().ending, ProgramDriver::Ending::Returned);
    EXPECT_TRUE(shows(p.term(), "asked", 0, 0, "Printer Not Ready!  Retry? (Y/N)"));
    EXPECT_TRUE(shows(p.term(), "again", 0, 0, "Printer Not Ready!  Retry? (Y/N)"));
    EXPECT_EQ(p.term().row(0), std::string(80, ' '));
    std::ifstream in(printer, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "TAPE 1");
}

TEST_F(PrinterNotReady, NEndsTheRun) {
    p.term().type("n");
    EXPECT_TRUE(endedWith(print(), 1));
    EXPECT_EQ(p.term().row(0), std::string(80, ' '));
}

// Faults inside the program itself end the run with a message, never a crash.
struct Fault {
    const char* name;
    void (*raise)();
    const char* shown;
};
void PrintTo(const Fault& c, std::ostream* os) { *os << c.name; }
class InternalFault : public ::testing::TestWithParam<Fault> {};

TEST_P(InternalFault, IsShownOnRowZeroAndEverythingWrittenIsKept) {
    ProgramDriver p;
    p.prepareCatalogue();
    p.term().snapshot("shown");
    p.term().type(" ");
    const auto end = p.runFlow([&](State& st) {
        WorkArea& area = st.main();
        area.appendBlank();
        area.replace("TITLE", std::string("Kept"));
        GetParam().raise();
    });
    EXPECT_TRUE(endedWith(end, 1));
    EXPECT_TRUE(shows(p.term(), "shown", 0, 0, GetParam().shown));
    EXPECT_EQ(p.term().row(0), std::string(80, ' '));  // cleared at the end

    Workspace db;
    WorkArea& area = db.select(1);
    ASSERT_TRUE(area.use(p.file("VIDEO.dat").string()));
    ASSERT_EQ(area.reccount(), 1u);
    EXPECT_EQ(area.str("TITLE").substr(0, 4), "Kept");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InternalFault,
    ::testing::Values(Fault{"OutOfMemory", [] { throw std::bad_alloc(); }, "OUT OF MEMORY"},
                      Fault{"LogicError", [] { throw std::logic_error("broken"); }, "INTERNAL ERROR: BROKEN"},
                      Fault{"ServiceFailureOutsideRetry",
                            [] { throw FailureError(Failure{FailureKind::IndexCorrupted, "SEEK", "C:VIDEO", ""}); },
                            "INTERNAL ERROR: INDEX FILE CORRUPTED"}),
    [](const auto& info) { return std::string(info.param.name); });

// The handlers by description, raised as the services raise them.
struct Raised {
    const char* name;
    Failure failure;
    const char* shown;
    bool cleared;  // the screen is cleared before the run ends
};
void PrintTo(const Raised& c, std::ostream* os) { *os << c.name; }
class FailureReport : public ::testing::TestWithParam<Raised> {};

TEST_P(FailureReport, ShowsTheDescriptionInCapitalsAndEnds) {
    ProgramDriver p;
    p.prepareCatalogue();
    p.term().snapshot("shown");
    p.term().type(" ");
    const auto end = p.runFlow([&](State&) {
        say(5, 0, "still here");
        dispatchFailure(GetParam().failure);
    });
    EXPECT_TRUE(endedWith(end, 1));
    EXPECT_TRUE(shows(p.term(), "shown", 0, 0, GetParam().shown));
    EXPECT_TRUE(shows(p.term(), "shown", 24, 0, "Press any key to continue..."));
    EXPECT_EQ(p.term().text(5, 0, 10) == "still here", !GetParam().cleared);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, FailureReport,
    ::testing::Values(Raised{"ZeroDivide", {FailureKind::ZeroDivide, "/", "", ""}, "ZERO DIVIDE ", true},
                      Raised{"TypeMismatchOfACommand", {FailureKind::TypeMismatch, "REPLACE", "", ""}, "TYPE MISMATCH ", true},
                      Raised{"FieldOverflow", {FailureKind::FieldNumericOverflow, "REPLACE", "C:VIDEO.dat", "TNUM"},
                             "FIELD NUMERIC OVERFLOW ", true},
                      Raised{"IndexCorrupted", {FailureKind::IndexCorrupted, "SEEK", "C:VIDEO", ""}, "INDEX FILE CORRUPTED", true},
                      Raised{"RunError", {FailureKind::RunError, "RUN", "", ""}, "RUN ERROR", true},
                      Raised{"Undefined", {FailureKind::UndefinedIdentifier, "", "", "GHOST"}, "UNDEFINED IDENTIFIER GHOST", false},
                      Raised{"ExpressionErrorOfAnOperator", {FailureKind::ExpressionError, "+", "", ""},
                             "EXPRESSION ERROR ", true},
                      Raised{"SubscriptRange", {FailureKind::SubscriptRange, "[]", "", ""}, "SUBSCRIPT RANGE ", true},
                      Raised{"MissingExternal", {FailureKind::MissingExternal, "", "", "VIDPRN"},
                             "MISSING EXTERNAL VIDPRN", false},
                      Raised{"NotAnArray", {FailureKind::NotAnArray, "", "HCOLOR", ""}, "NOT AN ARRAY HCOLOR", false},
                      Raised{"DatabaseRequired", {FailureKind::DatabaseRequired, "SKIP", "", ""}, "DATABASE REQUIRED ", true},
                      Raised{"LockRequired", {FailureKind::LockRequired, "REPLACE", "C:VIDEO.dat", ""},
                             "LOCK REQUIRED ", true},
                      Raised{"ExclusiveRequired", {FailureKind::ExclusiveRequired, "PACK", "", ""},
                             "EXCLUSIVE REQUIRED ", true},
                      Raised{"OutOfMemory", {FailureKind::OutOfMemory, "", "", ""}, "OUT OF MEMORY ", true},
                      Raised{"MultipleErrors", {FailureKind::MultipleErrors, "", "", ""}, "MULTIPLE ERRORS ", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Every kind carries its own description; the handlers above show it.
TEST(FailureKinds, EachCarriesItsOwnDescription) {
    const std::vector<std::pair<FailureKind, std::string>> kinds = {
        {FailureKind::OpenError, "open error"},
        {FailureKind::IndexCorrupted, "index file corrupted"},
        {FailureKind::DatabaseRequired, "database required"},
        {FailureKind::LockRequired, "lock required"},
        {FailureKind::ExclusiveRequired, "exclusive required"},
        {FailureKind::FieldNumericOverflow, "field numeric overflow"},
        {FailureKind::TypeMismatch, "type mismatch"},
        {FailureKind::ExpressionError, "expression error"},
        {FailureKind::ZeroDivide, "zero divide"},
        {FailureKind::SubscriptRange, "subscript range"},
        {FailureKind::UndefinedIdentifier, "undefined identifier"},
        {FailureKind::MissingExternal, "missing EXTERNAL"},
        {FailureKind::NotAnArray, "not an array"},
        {FailureKind::RunError, "RUN error"},
        {FailureKind::PrinterError, "printer error"},
        {FailureKind::DiskFull, "disk full"},
        {FailureKind::OutOfMemory, "out of memory"},
        {FailureKind::MultipleErrors, "multiple errors"},
    };
    EXPECT_EQ(kinds.size(), static_cast<size_t>(kFailureKinds));
    for (const auto& [kind, text] : kinds) {
        EXPECT_EQ(describe(kind), text);
        EXPECT_EQ((Failure{kind, "USE", "C:VIDEO.dat", ""}.info()), text);
        EXPECT_STREQ(FailureError(Failure{kind, "", "", ""}).what(), text.c_str());
    }
}

}  // namespace
}  // namespace mq::test
