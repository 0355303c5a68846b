// The help table on disk: the shipped texts for every screen, the table and
// indexes made when missing, failures kept inside the facility, the retry
// budget, and the shipped table given to a program directory.
#include <fstream>
#include <set>

#include "help/help_contexts.h"
#include "help/help_seed.h"
#include "help/help_table.h"
#include "help_fixture.h"
#include "shell/main_program.h"
#include "support/child_process.h"
#include "support/power_cut.h"

namespace mq::test {
namespace {

namespace fs = std::filesystem;

// Every screen's procedure and every input field it hands to F10 opens a
// window with a title from the shipped table, and Esc gives the screen back.
TEST_F(HelpTest, EveryScreenAndFieldHasAShippedEntry) {
    for (const help::HelpContext& c : help::helpContexts()) {
        std::vector<std::string> fields = c.fields;
        // The empty field stands for the screen itself, so each procedure is asked for once
        // without a field and then once for each of its fields.
        fields.insert(fields.begin(), "");
        for (const std::string& field : fields) {
            SCOPED_TRACE(std::string(c.proc) + " " + field);
            // A name for each pair keeps the snapshots apart, since all of them are taken on the
            // same terminal.
            const std::string name = std::string(c.proc) + "/" + field;
            term().snapshot(name);
            term().press(key::Esc);
            request(c.proc, field, 10, 30);
            // Row 11, column 20 is where the message for a missing entry appears. A request that
            // falls back to it still opens a window and gives the screen back, so it has to be
            // ruled out by its text.
            EXPECT_EQ(term().snapshotText(name, 11, 20, 40).find("No HELP"), std::string::npos);
            // The row of the title varies with the window's place, so all 25 rows are searched.
            bool titled = false;
            for (int row = 0; row < 25; ++row)
                titled = titled || term().snapshotRow(name, row).find("Help on ") != std::string::npos;
            EXPECT_TRUE(titled);
            EXPECT_EQ(after, before);
        }
    }
}

// The index shows each subject once, with the first entry that carries it:
// each screen's entry needs a subject of its own.
TEST(ShippedHelp, EachScreenHasASubjectOfItsOwn) {
    std::string why;
    // Reads the help sources, not a built table, so a repeated subject is found before any table
    // is made from them.
    const auto entries = help::readHelpSources(fs::path(MQ_SOURCE_DIR) / "help", &why);
    ASSERT_EQ(why, "");
    std::set<std::string> subjects;
    for (const help::HelpContext& c : help::helpContexts()) {
        // Nothing after the bar means the entry for the screen as a whole, not for one of its
        // fields.
        const std::string key = help::sourceKey(std::string(c.proc) + "|");
        auto e = std::find_if(entries.begin(), entries.end(), [&](const auto& x) { return x.key == key; });
        ASSERT_NE(e, entries.end()) << c.proc;
        EXPECT_NE(e->subject, "") << c.proc;
        // insert() reports false in second when the subject is already in the set, which is how a
        // repeat shows up.
        EXPECT_TRUE(subjects.insert(e->subject).second) << e->subject;
    }
}

// Readers that share no code with this program must find the same titles and memo text, which a
// fault common to our own writer and reader would not reveal. The Python modules are optional on a
// build machine, so their absence skips the test.
TEST(ShippedHelp, BuiltTableReadsWithIndependentReaders) {
    if (!pythonModuleInstalled("dbfread")) GTEST_SKIP() << "python3-dbfread is not installed";
    if (!pythonModuleInstalled("dbf")) GTEST_SKIP() << "python3-dbf is not installed";
    const fs::path dir = fs::path(MQ_BUILD_DIR) / "program-files";
    // The script goes to the shell between double quotes, so its own strings use single ones.
    const std::string script =
        "import dbfread\n"
        "t = dbfread.DBF('" + (dir / "HELP.PLS").string() + "', encoding='cp437')\n"
        "rows = [r for r in t if r['HELPKEY'].startswith('MAINMENU')]\n"
        "print(rows[0]['HELPTITL'] + '|' + rows[0]['HELPSUBJ'] + '|' + rows[0]['HELPTEXT'][:18])\n";
    // Error output is joined to the result, so a Python traceback appears in the failed comparison
    // instead of being lost.
    const std::string out = shellOutput("/usr/bin/python3 -c \"" + script + "\" 2>&1");
    EXPECT_EQ(out, "Main Menu|Main Menu|Choose what to do:\n");
    // python3-dbf wants a table named .dbf, its memo file beside it as .dbt.
    TempDir copy;
    fs::copy_file(dir / "HELP.PLS", copy.path() / "HELP.dbf");
    fs::copy_file(dir / "HELP.DBT", copy.path() / "HELP.dbt");
    // Keys are padded: the procedure fills ten characters before the field begins, hence four
    // blanks after VIDADD.
    const std::string second =
        "import dbf\n"
        "t = dbf.Table('" + (copy.path() / "HELP.dbf").string() + "', codepage='cp437')\n"
        "t.open()\n"
        "r = [x for x in t if x.helpkey.startswith('VIDADD    TNUM')][0]\n"
        "print(r.helptitl.strip() + '|' + r.helptext[:14])\n";
    EXPECT_EQ(shellOutput("/usr/bin/python3 -c \"" + second + "\" 2>&1"), "Tape Number|The number of \n");
}

TEST_F(HelpTest, MissingIndexesAreBuiltAndTheTableKept) {
    useEntries({entry("VIDUP|", "Kept", "Still here")});
    for (const char* name : {"HELP.PXS", "HELP.PXI", "HELP.PXK"}) fs::remove(p.file(name));
    // Set-up is where missing indexes are built. The entry must still be found afterwards, which
    // shows that the table was indexed again and not replaced.
    setUp();
    for (const char* name : {"HELP.PXS", "HELP.PXI", "HELP.PXK"}) EXPECT_TRUE(fs::exists(p.file(name))) << name;
    term().snapshot("help");
    term().press(key::Esc);
    request("VIDUP", "", 5, 5);
    EXPECT_TRUE(shows("help", 13, 34, "Help on KEPT"));
}

TEST_F(HelpTest, ATableWithoutItsMemoFileIsMadeAgain) {
    useEntries({entry("VIDUP|", "Lost", "Its text is gone")});
    fs::remove(p.file("HELP.DBT"));
    // The texts live in the memo file, so the table is of no use without it and set-up starts
    // afresh. The old entry is not carried over, and the request ends in the message for a missing
    // topic.
    setUp();
    EXPECT_TRUE(fs::exists(p.file("HELP.DBT")));
    term().snapshot("none");
    term().press(key::Esc);
    request("VIDUP", "", 5, 5);
    EXPECT_TRUE(shows("none", 11, 20, " No HELP is available on desired topic. "));
}

TEST_F(HelpTest, ADamagedTableEndsTheRequestSilently) {
    useEntries({entry("VIDUP|", "Fine", "Text")});
    {
        // Adding ios::in stops the stream from emptying the file on opening, so only the bytes
        // written below change.
        std::ofstream damage(p.file("HELP.PLS"), std::ios::binary | std::ios::in);
        // In the dBASE header, bytes 8 and 9 hold the header length and 10 and 11 the record
        // length. Both become 65535, far beyond what the file holds.
        damage.seekp(8);
        damage.write("\xFF\xFF\xFF\xFF", 4);  // header and record lengths
    }
    // Gives F10 and F1 bindings, so that the checks at the end can tell whether the failed request
    // put them back.
    bindProgramKeys(*st);
    // The switches a request forces its own way, set the other way here.
    setInsertMode(true);
    setConsole(false);
    setEscapeEnabled(false);
    setStatusLine(true);
    st->db.settings().skipErased = false;
    // An area other than the first, so that a request which left its own area selected would be
    // noticed.
    st->db.select(3);
    term().press(key::Esc);
    request("VIDUP", "", 5, 5);
    // Nothing of the failure may reach the caller: the screen, cursor, switches, selected area and
    // key bindings must all be as they were before the request.
    EXPECT_EQ(after, before);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(term().cursorRow(), 5);
    EXPECT_TRUE(term().cursorVisible());
    EXPECT_TRUE(insertMode());
    EXPECT_FALSE(consoleEnabled());
    EXPECT_FALSE(escapeEnabled());
    EXPECT_TRUE(statusLineEnabled());
    EXPECT_FALSE(st->db.settings().skipErased);
    EXPECT_EQ(st->db.currentNumber(), 3);
    EXPECT_TRUE(static_cast<bool>(keyBinding(key::F10)));
    EXPECT_TRUE(static_cast<bool>(keyBinding(key::F1)));
}

TEST_F(HelpTest, TheDiagnosticPanelComesFirstUnderG) {
    useEntries({entry("VIDUP|AF", "Fine", "Text")}, "/G1");
    term().snapshot("panel");
    // This key answers the panel's prompt; only then does the help window open, which the second
    // snapshot catches.
    term().type(" ");
    term().snapshot("help");
    term().press(key::Esc);
    request("VIDUP", "AF", 5, 20);
    EXPECT_TRUE(shows("panel", 9, 20, "┌"));
    EXPECT_TRUE(shows("panel", 10, 22, "Cursor on? Yes"));
    EXPECT_TRUE(shows("panel", 10, 38, "Helpcode: "));
    EXPECT_TRUE(shows("panel", 11, 22, "Parameter 1: VIDUP"));
    EXPECT_TRUE(shows("panel", 12, 22, "Parameter 2:     0"));
    EXPECT_TRUE(shows("panel", 13, 22, "Parameter 3: AF"));
    EXPECT_TRUE(shows("panel", 14, 22, "Row:   5"));
    EXPECT_TRUE(shows("panel", 14, 40, "Column:  20"));
    // The seek key joins the procedure and the field, each padded to ten characters, and then the
    // row and column as three digits each: 5 and 20 become 005020.
    EXPECT_TRUE(shows("panel", 15, 22, "Seek key: VIDUP     AF        005020"));
    EXPECT_TRUE(shows("panel", 16, 22, "Press a key..."));
    EXPECT_TRUE(shows("help", 7, 34, "Help on FINE"));
    EXPECT_EQ(after, before);
}

TEST_F(HelpTest, AVanishedIndexEndsTheRequestSilently) {
    useEntries({entry("VIDUP|", "Fine", "Text")});
    // Removed after set-up, which would have built it again, so the request itself meets the gap.
    // No key is queued, so the request has to end without waiting for one.
    fs::remove(p.file("HELP.PXI"));
    request("VIDUP", "", 5, 5);
    EXPECT_EQ(after, before);
    EXPECT_EQ(failures, 0);
}

TEST_F(HelpTest, AnExclusiveUserElsewhereKeepsTheRequestOutForTenAttempts) {
    useEntries({entry("VIDUP|", "Fine", "Text")});
    Workspace other;
    ASSERT_TRUE(other.selectFree()->use(p.file("HELP.PLS").string(), OpenMode::Exclusive));
    // Each half-second pause ends at a waiting key and uses it up.
    for (int i = 0; i < 12; ++i) pushKey('x');
    request("VIDUP", "", 5, 5);
    EXPECT_EQ(after, before);
    EXPECT_EQ(failures, 0);
    // Ten attempts use up ten of the twelve keys. Exactly two left, then 0 for an empty buffer,
    // shows that there were neither more nor fewer.
    EXPECT_EQ(inkey(), 'x');
    EXPECT_EQ(inkey(), 'x');
    EXPECT_EQ(inkey(), 0);
}

TEST_F(HelpTest, ALockHeldElsewhereFailsAfterTenAttempts) {
    useEntries({entry("VIDUP|", "Fine", "Text")});
    Workspace other;
    WorkArea& holder = *other.selectFree();
    ASSERT_TRUE(holder.use(p.file("HELP.PLS").string()));
    ASSERT_TRUE(holder.lockRecord());
    // A second work area on the same file, so the lock held by the first stands in its way as
    // another user's would.
    WorkArea& area = *st->db.selectFree();
    ASSERT_TRUE(area.use(p.file("HELP.PLS").string()));
    for (int i = 0; i < 12; ++i) pushKey('x');
    EXPECT_FALSE(help::HELPLOCK(area));
    EXPECT_EQ(inkey(), 'x');
    EXPECT_EQ(inkey(), 'x');
    EXPECT_EQ(inkey(), 0);
    holder.unlock();
    // With the lock released the same area succeeds, so the earlier failure came from the lock and
    // did not spoil the area.
    EXPECT_TRUE(help::HELPLOCK(area));
    area.close();
}

// Holds two directories: shipped plays the installed program's table, home the directory that
// receives it. A test writes a table with ship(), copies it with seedHelpTable() and reads the
// result back.
class Seeding : public ::testing::Test {
public:
    TempDir shipped, home;
    // The assertion leaves only this helper when it fails; the calling test goes on.
    void ship(const std::string& title) { ASSERT_TRUE(help::writeHelpTable(shipped.path(), {entry("A|", title, "x")})); }
    // Reads the record the table stands on when opened, the first one written. A table that cannot
    // be opened gives an empty title, so a comparison fails instead of the test breaking off.
    std::string titleAtHome() {
        Workspace ws;
        WorkArea& a = *ws.selectFree();
        if (!a.use((home.path() / "HELP.PLS").string())) return "";
        return help::trimmed(a, "HELPTITL");
    }
};

TEST_F(Seeding, AnEmptyDirectoryGetsTheShippedTable) {
    ship("First");
    EXPECT_TRUE(help::seedHelpTable(shipped.path(), home.path()));
    EXPECT_EQ(titleAtHome(), "First");
    for (const char* name : {"HELP.DBT", "HELP.PXS", "HELP.PXI", "HELP.PXK", "HELP.SUM"})
        EXPECT_TRUE(fs::exists(home.path() / name)) << name;
}

TEST_F(Seeding, ANewerShippedTableReplacesAnUnchangedOne) {
    ship("First");
    help::seedHelpTable(shipped.path(), home.path());
    ship("Second");
    // The table at home is still as the first call left it, so it may be replaced; the next test
    // shows the opposite case.
    help::seedHelpTable(shipped.path(), home.path());
    EXPECT_EQ(titleAtHome(), "Second");
}

TEST_F(Seeding, ATableTheUserChangedIsNeverOverwritten) {
    ship("First");
    help::seedHelpTable(shipped.path(), home.path());
    {
        // The block ends the Workspace before the next seeding, so the changed table is not still
        // in use at that point.
        Workspace ws;
        WorkArea& a = *ws.selectFree();
        ASSERT_TRUE(a.use((home.path() / "HELP.PLS").string()));
        a.replace("HELPTITL", "Mine");
    }
    ship("Second");
    help::seedHelpTable(shipped.path(), home.path());
    EXPECT_EQ(titleAtHome(), "Mine");
}

// A copy that fails part way (here the table's own file cannot be written)
// leaves the table, its memo file and its indexes all as they were, and the
// next start copies the newer table in full.
TEST_F(Seeding, ACopyThatFailsPartWayLeavesTheTableAsItWas) {
    const auto textAtHome = [this] {
        Workspace ws;
        WorkArea& a = *ws.selectFree();
        if (!a.use((home.path() / "HELP.PLS").string())) return std::string();
        return a.str("HELPTEXT");
    };
    ASSERT_TRUE(help::writeHelpTable(shipped.path(), {entry("A|", "First", "first text")}));
    ASSERT_TRUE(help::seedHelpTable(shipped.path(), home.path()));
    const auto bytes = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string keyIndex = bytes(home.path() / "HELP.PXS");
    // Differs from the first table in its number of records, its keys and the length of its text,
    // so a mixture of old and new files would show up in the title, the text or the index.
    ASSERT_TRUE(help::writeHelpTable(shipped.path(), {entry("B|", "Second", "second, longer text"),
                                                      entry("A|", "Third", "third text")}));
    // New files are written beside the old ones under a .new name. A directory of that name makes
    // it impossible to create the table's file.
    fs::create_directory(home.path() / "HELP.PLS.new");
    EXPECT_FALSE(help::seedHelpTable(shipped.path(), home.path()));
    EXPECT_EQ(titleAtHome(), "First");
    EXPECT_EQ(textAtHome(), "first text");
    // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
    EXPECT_TRUE(bytes(home.path() / "HELP.PXS") == keyIndex);

    fs::remove(home.path() / "HELP.PLS.new");
    // With the obstacle gone the newer table goes in, so the failed attempt did not mark the one
    // at home as up to date or as changed by the user.
    EXPECT_TRUE(help::seedHelpTable(shipped.path(), home.path()));
    EXPECT_EQ(titleAtHome(), "Second");
    EXPECT_EQ(textAtHome(), "second, longer text");
}

// A copy interrupted while its files were being put in place (the memo file
// already new, the rest still beside their names) is finished by the next
// start, not taken for a table the user changed.
TEST_F(Seeding, ACopyInterruptedWhilePuttingFilesInPlaceIsFinished) {
    ship("First");
    ASSERT_TRUE(help::seedHelpTable(shipped.path(), home.path()));
    ship("Second");
    TempDir complete;
    // An undisturbed copy of the second table, used both to stage the interruption and as the
    // result to compare with.
    ASSERT_TRUE(help::seedHelpTable(shipped.path(), complete.path()));
    // From here the old table at home has the new memo file, which no finished copy would leave.
    // The .new files beside it are what tells this state from a user's change.
    fs::copy_file(complete.path() / "HELP.DBT", home.path() / "HELP.DBT", fs::copy_options::overwrite_existing);
    for (const char* name : {"HELP.PLS", "HELP.PXS", "HELP.PXI", "HELP.PXK", "HELP.SUM"})
        fs::copy_file(complete.path() / name, home.path() / (std::string(name) + ".new"));
    EXPECT_TRUE(help::seedHelpTable(shipped.path(), home.path()));
    EXPECT_EQ(titleAtHome(), "Second");
    for (const char* name : {"HELP.PLS", "HELP.DBT", "HELP.PXS", "HELP.PXI", "HELP.PXK", "HELP.SUM"}) {
        // A .new file left behind could be taken for an unfinished copy at a later start.
        EXPECT_FALSE(fs::exists(home.path() / (std::string(name) + ".new"))) << name;
        std::ifstream a(home.path() / name, std::ios::binary), b(complete.path() / name, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(a), {}) == std::string(std::istreambuf_iterator<char>(b), {}))
            << name;
    }
}

// A power cut at any step of giving a newer shipped table to the program
// directory: the next start finishes or makes the copy, and every file is
// then the newer one.
TEST_F(Seeding, APowerCutAtAnyStepOfACopyIsMadeGoodByTheNextStart) {
    ship("First");
    ship("Second");
    TempDir complete;
    ASSERT_TRUE(help::seedHelpTable(shipped.path(), complete.path()));
    bool cut = true;
    long cutAt = 1;
    // Each round lets the copy get one step further before the power goes. The round in which it
    // runs to its end without a fault clears cut and is the last, so the number of steps need not
    // be known here.
    for (; cut; ++cutAt) {
        SCOPED_TRACE("step " + std::to_string(cutAt));
        // Emptied each time, so that nothing left from the previous cut can help or hinder this
        // round.
        for (const auto& entry : fs::directory_iterator(home.path())) fs::remove_all(entry.path());
        ship("First");
        ASSERT_TRUE(help::seedHelpTable(shipped.path(), home.path()));
        ship("Second");
        {
            // Lives only in this block, so the seeding after it runs undisturbed, as the next
            // start would.
            PowerCut power(home.path(), cutAt);
            try {
                help::seedHelpTable(shipped.path(), home.path());
                // Reached only when the call returns normally; an injected fault jumps past it and
                // the loop goes on.
                cut = false;
            } catch (const io::InjectedFault&) {
            }
            power.cut();
        }
        EXPECT_TRUE(help::seedHelpTable(shipped.path(), home.path()));
        EXPECT_EQ(titleAtHome(), "Second");
        for (const char* name : {"HELP.PLS", "HELP.DBT", "HELP.PXS", "HELP.PXI", "HELP.PXK", "HELP.SUM"}) {
            std::ifstream a(home.path() / name, std::ios::binary), b(complete.path() / name, std::ios::binary);
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(a), {}) ==
                        std::string(std::istreambuf_iterator<char>(b), {}))
                << name;
        }
        // Stops at the first step that fails, whose number SCOPED_TRACE has reported, instead of
        // repeating the failure for the steps after it.
        if (::testing::Test::HasFailure()) return;
    }
    // Guards against a loop that tested nothing: if no fault were ever injected, round 1 would be
    // the last and cutAt would end at 2.
    EXPECT_GT(cutAt, 12);  // every file was written, flushed and renamed
}

TEST_F(HelpTest, ARequestLeavesTheShippedTableUnchanged) {
    const auto sum = [this] {
        std::ifstream in(p.file("HELP.SUM"));
        std::string text;
        in >> text;
        return text;
    };
    const std::string seeded = sum();
    // An empty sum would make the last comparison pass too easily, so the fixture's table must
    // have one to start with.
    ASSERT_NE(seeded, "");
    term().press(key::Esc);
    request("MAINMENU", "", 5, 5);
    // Seeding again sees an unchanged table: a newer shipped one would replace it.
    TempDir newer;
    ASSERT_TRUE(help::writeHelpTable(newer.path(), {entry("A|", "Newer", "x")}));
    help::seedHelpTable(newer.path(), p.home());
    // A table that differs from what was seeded is kept, so a new sum means that the request wrote
    // nothing that counts as a user's change.
    EXPECT_NE(sum(), seeded);
}

}  // namespace
}  // namespace mq::test
