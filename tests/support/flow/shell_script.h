// Keys and read-backs the shell's end-to-end tests share.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "support/flow/program_driver.h"

namespace mq::test {

// The title page's "Press any key to continue...".
inline void pressTitleKey(HeadlessTerminal& t) { t.type(" "); }

// On the set-up screen: through the seven fields above the data drive, the
// drive letter (the one-character field moves on by itself), then PgDn.
inline void enterDataDrive(HeadlessTerminal& t, char drive) {
    for (int field = 0; field < 7; ++field) t.press(key::Enter);
    t.type(std::string(1, drive));
    t.press(key::PgDn);
}

// The same with a data file name typed over the one shown (the field
// cleared with Ctrl+Y) after the drive letter, then PgDn.
inline void enterDataFile(HeadlessTerminal& t, char drive, const std::string& name) {
    for (int field = 0; field < 7; ++field) t.press(key::Enter);
    t.type(std::string(1, drive));
    t.press(key::CtrlY);
    t.type(name);
    t.press(key::PgDn);
}

// First run up to the main menu with data drive C.
inline void firstRunToMenu(HeadlessTerminal& t) {
    pressTitleKey(t);
    enterDataDrive(t, 'C');
}

// Text of a snapshot at a row and column, as wide as the expected text
// (UTF-8, as the terminal shows code page 437).
inline ::testing::AssertionResult shows(const HeadlessTerminal& t, const std::string& snapshot, int row, int col,
                                        const std::string& text) {
    if (!t.reached(snapshot)) return ::testing::AssertionFailure() << "snapshot " << snapshot << " never reached";
    int cells = 0;
    for (unsigned char c : text) cells += (c & 0xC0) != 0x80;
    const std::string got = t.snapshotText(snapshot, row, col, cells);
    if (got == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " col " << col << ": \"" << got << "\", row is \""
                                         << t.snapshotRow(snapshot, row) << "\"";
}

inline bool endedWith(const ProgramDriver::Outcome& o, int code) {
    return o.ending == ProgramDriver::Ending::EndRun && o.exitCode == code;
}

}  // namespace mq::test
