// The help entry editor under the authoring options: a new entry from the
// no-help window, erasing by an empty text, index import with Copy and
// Refer, the single fields, the store's locks and the mended faults.
#include <fstream>

#include "help_fixture.h"

#include "help/help_table.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace mq::test {
namespace {

const std::string kAuthoring = "/B2/C1/D1/E1/M1/S1";
const std::string kWithKeywords = "/B2/C1/D1/E1/M1/S1/K1";

struct Stored {
    std::string key, title, subject, keyword1, keyword2, referred, text;
    bool deleted;
};

class Editor : public HelpTest {
public:
    // Keys and typed text, in order.
    void keys(std::initializer_list<std::variant<int, const char*>> steps) {
        for (const auto& s : steps) {
            if (const int* k = std::get_if<int>(&s)) term().press(*k);
            else term().type(std::get<const char*>(s));
        }
    }
    std::vector<Stored> table() {
        Workspace ws;
        WorkArea& a = *ws.selectFree();
        EXPECT_TRUE(a.use(p.file("HELP.PLS").string()));
        std::vector<Stored> out;
        for (uint32_t n = 1; n <= a.reccount(); ++n) {
            a.go(n);
            out.push_back({a.str("HELPKEY"), help::trimmed(a, "HELPTITL"), help::trimmed(a, "HELPSUBJ"),
                           help::trimmed(a, "HELPKWD1"), help::trimmed(a, "HELPKWD2"), help::trimmed(a, "HELPINDT"),
                           a.str("HELPTEXT"), a.deleted()});
        }
        a.close();
        return out;
    }
};

// F4 on the no-help window writes an entry; asked, it holds for every
// cursor position, and the next F10 (with the cursor elsewhere) finds it.
TEST_F(Editor, F4OnTheNoHelpWindowCreatesAnEntryThatF10Finds) {
    useEntries({entry("OTHER|", "Other", "x")}, kAuthoring);
    term().snapshot("none");
    keys({key::F4});
    term().snapshot("editor");
    keys({"Hello world", key::F2});
    term().snapshot("title");
    keys({"Greeting", key::Enter});
    term().snapshot("subject");
    keys({key::Enter});
    term().snapshot("position");
    keys({"I"});
    term().snapshot("shown");
    keys({key::Esc});
    request("VIDUP", "AF", 5, 20);
    EXPECT_TRUE(shows("none", 13, 20, "Esc=Cancel  F1=Index  F4=Create"));
    EXPECT_TRUE(shows("editor", 5, 24, "Enter message to appear in box."));
    EXPECT_TRUE(shows("editor", 19, 10, "Esc=Cancel  F1=Index Import  F2=Save  F7=File Import"));
    EXPECT_TRUE(shows("title", 5, 10, "Enter title for box: [" + std::string(30, ' ') + "]"));
    EXPECT_TRUE(shows("title", 19, 10, "Esc=Cancel  Enter=Save"));
    EXPECT_TRUE(shows("subject", 5, 10, "Edit optional index subject: [Greeting "));
    EXPECT_TRUE(shows("position", 13, 22, "Is HELP dependent on cursor position?"));
    EXPECT_TRUE(shows("position", 15, 28, "Independent"));
    EXPECT_TRUE(shows("shown", 7, 32, "Help on GREETING"));
    EXPECT_TRUE(shows("shown", 9, 11, "Hello world"));
    const auto t = table();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].key, "VIDUP     AF              ");
    EXPECT_EQ(t[1].title, "Greeting");
    EXPECT_EQ(t[1].subject, "Greeting");
    EXPECT_EQ(t[1].text, "Hello world");
    EXPECT_EQ(after, before);

    // One character typed further: the cursor's column moved on.
    term().snapshot("found");
    keys({key::Esc});
    request("VIDUP", "AF", 5, 21);
    EXPECT_TRUE(shows("found", 7, 32, "Help on GREETING"));
}

TEST_F(Editor, DependentOnThePositionKeepsThePositionInTheKey) {
    useEntries({entry("OTHER|", "Other", "x")}, kAuthoring);
    keys({key::F4, "Here only", key::F2, "Here", key::Enter, key::Enter, "D", key::Esc});
    request("VIDUP", "AF", 5, 20);
    EXPECT_EQ(table().at(1).key, "VIDUP     AF        005020");
}

TEST_F(Editor, AnEmptyTextSavedErasesTheEntry) {
    useEntries({entry("VIDUP|", "Old", "Old text", "Old")}, kAuthoring);
    keys({key::F4, key::CtrlY, key::F2});
    term().snapshot("none");
    keys({key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("none", 11, 20, " No HELP is available on desired topic. "));
    const auto t = table();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(t[0].deleted);
    EXPECT_EQ(t[0].key, std::string(26, ' '));
    EXPECT_EQ(t[0].subject, "");
    EXPECT_EQ(after, before);
}

TEST_F(Editor, AnEmptyTextOnANewEntryStoresNothing) {
    useEntries({entry("OTHER|", "Other", "x")}, kAuthoring);
    keys({key::F4, key::Backspace, key::Del, key::F2});
    term().snapshot("none");
    keys({key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("none", 11, 20, " No HELP is available on desired topic. "));
    EXPECT_EQ(table().size(), 1u);
}

// Line ends and blanks alone show as an empty window: such a text is empty
// too, whatever made its lines (Enter, or blanks wrapped at the width).
struct EmptyTextCase {
    const char* name;
    std::vector<int> typed;  // after the old text was cleared with Ctrl+Y
};
void PrintTo(const EmptyTextCase& c, std::ostream* os) { *os << c.name; }

std::vector<int> blanksThen(int blanks, std::vector<int> then) {
    std::vector<int> typed(static_cast<size_t>(blanks), ' ');
    typed.insert(typed.end(), then.begin(), then.end());
    return typed;
}

const EmptyTextCase kEmptyTexts[] = {
    {"LineEnds", {key::Enter, key::Enter}},
    {"BlanksAndLineEnds", blanksThen(3, {key::Enter, ' ', key::Enter, key::Enter})},
    {"BlanksWrappedAtTheWidth", blanksThen(70, {})},
};

class EditorEmptyText : public Editor, public ::testing::WithParamInterface<EmptyTextCase> {
protected:
    void typeText() {
        for (int k : GetParam().typed) term().press(k);
        term().press(key::F2);
        term().snapshot("none");
        term().press(key::Esc);
    }
};

TEST_P(EditorEmptyText, SavedErasesTheEntry) {
    useEntries({entry("VIDUP|", "Old", "Old text", "Old")}, kAuthoring);
    keys({key::F4, key::CtrlY});
    typeText();
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("none", 11, 20, " No HELP is available on desired topic. "));
    const auto t = table();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(t[0].deleted);
    EXPECT_EQ(t[0].key, std::string(26, ' '));
}

TEST_P(EditorEmptyText, OnANewEntryStoresNothing) {
    useEntries({entry("OTHER|", "Other", "x")}, kAuthoring);
    keys({key::F4, key::CtrlY});
    typeText();
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("none", 11, 20, " No HELP is available on desired topic. "));
    EXPECT_EQ(table().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Texts, EditorEmptyText, ::testing::ValuesIn(kEmptyTexts),
                         [](const auto& info) { return std::string(info.param.name); });

// Ctrl+Y on the last line of a wrapped paragraph: the next paragraph still
// begins a line of its own, in the memo and in the help window.
TEST_F(Editor, DeletingTheLastLineOfAParagraphKeepsTheNextOneApart) {
    const std::string firstLine = "The first paragraph wraps where the editor is full so";
    useEntries({entry("VIDUP|", "Two", firstLine + " afterwards its last line goes.\r\nIt ends here.", "Two")},
               kAuthoring);
    keys({key::F4, key::Down, key::CtrlY, key::F2, key::Enter, key::Enter});
    term().snapshot("shown");
    keys({key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_EQ(table().at(0).text, firstLine + "\r\nIt ends here.");
    EXPECT_TRUE(shows("shown", 14, 11, firstLine + "      "));
    EXPECT_TRUE(shows("shown", 15, 11, "It ends here. "));
}

// Enter at the end of a wrapped line ends the paragraph there: the editor
// shows no empty line and the window no blank before the next word.
TEST_F(Editor, EnterAtTheEndOfAWrappedLineEndsTheParagraphThere) {
    const std::string firstLine = "The first paragraph wraps where the editor is full so";
    useEntries({entry("VIDUP|", "Two", firstLine + " afterwards it is parted.", "Two")}, kAuthoring);
    keys({key::F4, key::End, key::Enter});
    term().snapshot("editing");
    keys({key::F2, key::Enter, key::Enter});
    term().snapshot("shown");
    keys({key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_EQ(table().at(0).text, firstLine + "\r\nafterwards it is parted.");
    EXPECT_TRUE(shows("editing", 8, 11, "afterwards it is parted. "));
    EXPECT_TRUE(shows("shown", 15, 11, "afterwards it is parted. "));
}

TEST_F(Editor, EscInTheTextCancelsEverything) {
    useEntries({entry("VIDUP|", "Old", "Old text", "Old")}, kAuthoring);
    keys({key::F4, "new ", key::Esc, key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_EQ(table().at(0).text, "Old text");
    EXPECT_EQ(after, before);
}

TEST_F(Editor, EscInAFieldPutsItsOldValueBack) {
    useEntries({entry("VIDUP|", "Old title", "Old text")}, kAuthoring);
    // Title typed over, then Esc: the old title; the blank subject is
    // offered the title, and Esc there leaves it blank.
    keys({key::F4, key::F2, "New ", key::Esc});
    term().snapshot("subject");
    keys({key::Esc, key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("subject", 5, 10, "Edit optional index subject: [Old title "));
    const auto t = table();
    EXPECT_EQ(t.at(0).title, "Old title");
    EXPECT_EQ(t.at(0).subject, "");
}

TEST_F(Editor, ASecondKeywordAloneBecomesTheFirst) {
    help::SourceEntry e = entry("VIDUP|", "Words", "Text", "Words");
    e.keyword1 = "ONE", e.keyword2 = "TWO";
    useEntries({e}, kWithKeywords);
    keys({key::F4, key::F2, key::Enter, key::Enter});
    term().snapshot("keyword1");
    keys({key::CtrlY, key::Enter});
    term().snapshot("keyword2");
    keys({key::Enter, key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("keyword1", 5, 10, "Edit keyword 1 (if any): [ONE "));
    EXPECT_TRUE(shows("keyword2", 5, 10, "Edit keyword 2: [TWO "));
    const auto t = table();
    EXPECT_EQ(t.at(0).keyword1, "TWO");
    EXPECT_EQ(t.at(0).keyword2, "");
}

TEST_F(Editor, IndexImportWithReferSharesTheText) {
    useEntries({entry("MAINMENU|", "Main Menu", "Shared text", "Main Menu")}, kAuthoring);
    keys({key::F4, key::F1});
    term().snapshot("index");
    keys({key::Enter});
    term().snapshot("question");
    keys({"R"});
    term().snapshot("referred");
    keys({key::F2, key::Enter, key::Enter, "I"});
    term().snapshot("shown");
    keys({key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("index", 4, 59, "Help Index"));
    EXPECT_TRUE(shows("question", 13, 22, "Copy original or Refer to original?"));
    EXPECT_TRUE(shows("referred", 19, 10, "Esc=Cancel  F2=Save    "));
    EXPECT_TRUE(shows("referred", 7, 11, "Shared text"));
    EXPECT_TRUE(shows("shown", 15, 11, "Shared text"));
    const auto t = table();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].referred, "MAINMENU");
    EXPECT_EQ(t[1].text, "");
    EXPECT_EQ(t[1].title, "Main Menu");
    EXPECT_EQ(t[0].text, "Shared text");

    // Editing the referring entry's text changes the entry referred to.
    keys({key::F4, key::End, " too", key::F2, key::Enter, key::Enter, key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_EQ(table().at(0).text, "Shared text too");
    EXPECT_EQ(table().at(1).text, "");
}

// Copy while an existing entry is edited: the text goes into that entry,
// not into a second entry under the same key.
TEST_F(Editor, IndexImportWithCopyStoresIntoTheEntryEdited) {
    useEntries({entry("MAINMENU|", "Main Menu", "Copied text", "Main Menu"), entry("VIDUP|", "Mine", "Old text", "Mine")},
               kAuthoring);
    keys({key::F4, key::F1});
    term().snapshot("ask");
    keys({"R", key::CtrlPgUp, key::Enter, "C", key::F2, key::Enter, key::Enter, key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("ask", 13, 22, "Replace text with an index import?"));
    const auto t = table();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].key, "VIDUP                     ");
    EXPECT_EQ(t[1].text, "Copied text");
    EXPECT_EQ(t[1].title, "Main Menu");
    EXPECT_EQ(t[1].referred, "");
    EXPECT_EQ(t[0].text, "Copied text");
}

// An entry that itself refers to another, chosen in the index import: its
// window shows the other entry's text, and that is the text copied or
// referred to (the store follows one reference, as the window does).
struct ImportOfAReferringEntry {
    const char* name;
    const char* choice;
    std::string referred, text;  // stored in the new entry
};
void PrintTo(const ImportOfAReferringEntry& c, std::ostream* os) { *os << c.name; }

class EditorImportOfAReferringEntry : public Editor,
                                      public ::testing::WithParamInterface<ImportOfAReferringEntry> {};

TEST_P(EditorImportOfAReferringEntry, TakesTheTextItsWindowShows) {
    help::SourceEntry b = entry("VIDDEL|", "Erase", "", "Erase");
    b.referred = help::sourceKey("MAINMENU|");
    useEntries({entry("MAINMENU|", "Main Menu", "Shared text", "Main Menu"), b}, kAuthoring);
    keys({key::F4, key::F1, key::Enter, GetParam().choice});  // "Erase" is listed first
    term().snapshot("taken");
    keys({key::F2, key::Enter, key::Enter, "I"});
    term().snapshot("shown");
    keys({key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("taken", 7, 11, "Shared text"));
    EXPECT_TRUE(shows("shown", 15, 11, "Shared text"));
    const auto t = table();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[2].referred, GetParam().referred);
    EXPECT_EQ(t[2].text, GetParam().text);
    EXPECT_EQ(t[0].text, "Shared text");
    EXPECT_EQ(t[1].text, "");
}

INSTANTIATE_TEST_SUITE_P(Choices, EditorImportOfAReferringEntry,
                         ::testing::Values(ImportOfAReferringEntry{"Copy", "C", "", "Shared text"},
                                           ImportOfAReferringEntry{"Refer", "R", "MAINMENU", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// F1 with a text: asked first; Cancel, or an index left with Esc, keeps
// the text, and F2 then stores it instead of erasing the entry.
TEST_F(Editor, F1NeverDiscardsATextWithoutAsking) {
    useEntries({entry("VIDUP|", "Mine", "Old text", "Mine")}, kAuthoring);
    keys({key::F4, key::F1, "C", key::F1, "R", key::Esc});
    term().snapshot("kept");
    keys({key::F2, key::Enter, key::Enter, key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("kept", 7, 11, "Old text"));
    const auto t = table();
    EXPECT_FALSE(t.at(0).deleted);
    EXPECT_EQ(t.at(0).text, "Old text");
}

// The entry being edited erased from the index import's list, the index
// then left with Esc: the save writes the text as a new entry under the same
// key, which the next lookup finds; the erased record stays erased.
TEST_F(Editor, AnEntryErasedWhileEditedIsSavedAsANewEntry) {
    useEntries({entry("MAINMENU|", "Main Menu", "Other text", "Main Menu"), entry("VIDUP|", "Mine", "Old text", "Mine")},
               kAuthoring);
    keys({key::F4, key::F1, "R", key::Down, key::Del});
    term().snapshot("ask");
    keys({"D"});
    term().snapshot("erased");
    keys({key::Esc, key::End, " kept", key::F2, key::Enter, key::Enter});
    term().snapshot("shown");
    keys({key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("ask", 13, 22, "Delete `Mine'?"));
    EXPECT_TRUE(shows("erased", 6, 49, "Main Menu"));
    EXPECT_TRUE(shows("erased", 7, 49, "    "));
    EXPECT_TRUE(shows("shown", 13, 34, "Help on MINE"));
    EXPECT_TRUE(shows("shown", 15, 11, "Old text kept"));
    const auto t = table();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_TRUE(t[1].deleted);
    EXPECT_EQ(t[1].key, std::string(26, ' '));
    EXPECT_FALSE(t[2].deleted);
    EXPECT_EQ(t[2].key, "VIDUP                     ");
    EXPECT_EQ(t[2].title, "Mine");
    EXPECT_EQ(t[2].subject, "Mine");
    EXPECT_EQ(t[2].text, "Old text kept");
    EXPECT_EQ(t[0].text, "Other text");

    term().snapshot("again");
    keys({key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("again", 15, 11, "Old text kept"));
}

TEST_F(Editor, ATextReferringToAVanishedEntryStaysWithTheEntry) {
    help::SourceEntry e = entry("VIDUP|", "Mine", "", "Mine");
    e.referred = help::sourceKey("GONE|");
    useEntries({e}, kAuthoring);
    keys({key::F4, "Kept here", key::F2, key::Enter, key::Enter, key::Esc});
    request("VIDUP", "", 5, 20);
    const auto t = table();
    EXPECT_EQ(t.at(0).text, "Kept here");
    EXPECT_EQ(t.at(0).referred, "");
}

// The entry's record is locked elsewhere: the request ends (-2) with no
// message, and the entry is as it was.
TEST_F(Editor, ALockHeldElsewhereEndsTheRequestAndChangesNothing) {
    useEntries({entry("VIDUP|", "Mine", "Old text", "Mine")}, kAuthoring);
    Workspace other;
    WorkArea& holder = *other.selectFree();
    ASSERT_TRUE(holder.use(p.file("HELP.PLS").string()));
    holder.go(1);
    ASSERT_TRUE(holder.lockRecord());
    keys({key::F4, "new ", key::F2, "New title", key::Enter, key::Enter});
    for (int i = 0; i < 10; ++i) term().press('z');  // each ends one pause of the lock's retries
    request("VIDUP", "", 5, 20);
    EXPECT_EQ(term().pending(), 0u);
    EXPECT_EQ(after, before);
    holder.unlock();
    holder.close();
    const auto t = table();
    EXPECT_EQ(t.at(0).text, "Old text");
    EXPECT_EQ(t.at(0).title, "Mine");
}

// F4 while browsing keyword matches edits the browsed entry under its own key.
TEST_F(Editor, F4InKeywordBrowsingEditsTheBrowsedEntry) {
    help::SourceEntry a = entry("VIDUP|", "Request", "Request text", "Request");
    help::SourceEntry b = entry("OTHER|", "Browsed", "Browsed text", "Browsed");
    b.keyword1 = "TAPE";
    useEntries({a, b}, kWithKeywords);
    keys({key::F7, "tape", key::Enter, key::Enter});
    term().snapshot("browsing");
    keys({key::F4, key::End, " more", key::F2, key::Enter, key::Enter, key::Enter, key::Enter, key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("browsing", 13, 32, "Help on BROWSED"));
    const auto t = table();
    EXPECT_EQ(t.at(0).key, "VIDUP                     ");
    EXPECT_EQ(t.at(0).text, "Request text");
    EXPECT_EQ(t.at(1).key, "OTHER                     ");
    EXPECT_EQ(t.at(1).text, "Browsed text more");
}

// Browsing keyword matches, an entry that refers to another without the
// keyword: its window shows the shared text, F4 edits that text, and the
// entry referred to keeps it.
TEST_F(Editor, ABrowsedEntryThatRefersShowsAndEditsTheSharedText) {
    help::SourceEntry shared = entry("MAINMENU|", "Main Menu", "Shared text", "Main Menu");
    help::SourceEntry b = entry("OTHER|", "Browsed", "", "Browsed");
    b.keyword1 = "TAPE";
    b.referred = help::sourceKey("MAINMENU|");
    useEntries({shared, b}, kWithKeywords);
    keys({key::F7, "tape", key::Enter, key::Enter});
    term().snapshot("browsing");
    keys({key::F4});
    term().snapshot("editing");
    keys({key::End, " more", key::F2, key::Enter, key::Enter, key::Enter, key::Enter, key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("browsing", 13, 32, "Help on BROWSED"));
    EXPECT_TRUE(shows("browsing", 15, 11, "Shared text"));
    EXPECT_TRUE(shows("editing", 7, 11, "Shared text"));
    const auto t = table();
    EXPECT_EQ(t.at(0).text, "Shared text more");
    EXPECT_EQ(t.at(1).text, "");
    EXPECT_EQ(t.at(1).referred, "MAINMENU");
}

// An editor window narrower than a prompt: the short prompt, and the field
// cut to what is left of the window.
TEST_F(Editor, ANarrowWindowTakesTheShortPromptAndACutField) {
    st->HCOLOR = {"N/W", "W+/B", "B/W", "W+/W", "4", "20", "20", "50"};
    useEntries({entry("VIDUP|", "A title longer than the field", "Text", "Subject")}, kAuthoring);
    keys({key::F4, key::F2});
    term().snapshot("title");
    keys({key::End, key::Enter, key::Enter, key::Esc});
    request("VIDUP", "", 5, 20);
    // w = 50 - 20 - 2 = 28: "Title: " and 28 - 7 - 2 = 19 characters of the title.
    EXPECT_TRUE(shows("title", 5, 22, "Title: [A title longer than]"));
    EXPECT_EQ(table().at(0).title, "A title longer than the field");
}

// Entries written, moved and referred to in the program go back into the
// text format of help/ and build into the same table.
TEST_F(Editor, AnAuthoredTableExportedAndRebuiltGivesTheSameEntries) {
    useEntries({entry("MAINMENU|", "Main Menu", "Shared text", "Main Menu")}, kWithKeywords);
    keys({key::F4, "A text long enough to be wrapped by the editor at the width of its window, twice over: "
                   "the soft line ends go into the memo.",
          key::Enter, key::Enter, "  An indented line ", key::F2, "Written", key::Enter, key::Enter, key::Enter,
          "second", key::Enter, "I", key::F5, key::Up, key::Left, key::F2, key::Esc});
    request("VIDUP", "AF", 5, 20);
    keys({key::F4, key::F1, key::Enter, "R", key::F2, key::Enter, key::Enter, key::Enter, key::Enter, "D", key::Esc});
    request("VIDDEL", "", 3, 4);
    const auto authored = help::readHelpTable(p.file("HELP.PLS"));
    ASSERT_EQ(authored.size(), 3u);
    EXPECT_NE(authored[1].text.find("\x8D\n"), std::string::npos);
    EXPECT_EQ(authored[1].keyword2, "SECOND");
    EXPECT_NE(authored[1].rows, 0);
    EXPECT_EQ(authored[2].referred, "MAINMENU");
    std::string why;
    const auto parsed = help::parseHelpSource(help::formatHelpSource(authored), &why);
    EXPECT_EQ(why, "");
    TempDir rebuilt;
    ASSERT_TRUE(help::writeHelpTable(rebuilt.path(), parsed));
    expectSameEntries(help::readHelpTable(rebuilt.path() / "HELP.PLS"), authored);
}


// The program directory fills while a new entry's text is written: the
// request ends, and no entry without its text is left for the next lookup to
// show; once there is room the entry is made, once.
TEST_F(Editor, ADriveThatFillsUnderANewTextLeavesNoEntryWithoutIt) {
    TempDir elsewhere;
    std::filesystem::copy(p.home(), elsewhere.path() / "home", std::filesystem::copy_options::recursive);
    SmallDisk disk(p.home());
    if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    std::filesystem::copy(elsewhere.path() / "home", p.home(), std::filesystem::copy_options::recursive);
    useEntries({entry("OTHER|", "Other", "x")}, kAuthoring);
    std::string text;
    for (int n = 0; n < 1500; ++n) text += "word" + std::to_string(n) + " ";
    const auto writeEntry = [&] {
        keys({key::F4});
        term().type(text);
        keys({key::F2, "Greeting", key::Enter, key::Enter, "I"});
    };
    term().act([&] { disk.fill(4096); });  // room for the entry's record, not for its text
    writeEntry();
    request("VIDUP", "AF", 5, 20);  // ends at the failed write
    disk.free();
    term().snapshot("none");
    keys({key::Esc});
    request("VIDUP", "AF", 5, 20);
    writeEntry();
    keys({key::Esc});
    request("VIDUP", "AF", 5, 20);

    EXPECT_TRUE(shows("none", 11, 20, " No HELP is available on desired topic. "));
    std::vector<std::string> live;
    for (const Stored& s : table())
        if (!s.deleted) live.push_back(help::trimBoth(s.key) + "|" + s.title + "|" + s.text.substr(0, 6) + "|" +
                                       s.text.substr(s.text.size() < 8 ? 0 : s.text.size() - 8));
    EXPECT_EQ(live, (std::vector<std::string>{"OTHER|Other|x|x", "VIDUP     AF|Greeting|word0 |word1499"}));
}

// F1 left by Cancel on its question goes back to the text as the user left
// it: the keys typed before it are not thrown away unasked.
TEST_F(Editor, F1CancelledKeepsTheTextAsEdited) {
    useEntries({entry("VIDUP|", "Mine", "Old text", "Mine")}, kAuthoring);
    keys({key::F4, key::Del, key::F1, key::Esc});
    term().snapshot("back");
    keys({key::F2, key::Enter, key::Enter, key::Enter, key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("back", 7, 11, "ld text "));
    EXPECT_EQ(table().at(0).text, "ld text");
}

// F7 answered with Append adds the file's lines to the text as the user left
// it: the keys typed before F7 stay.
TEST_F(Editor, F7AppendedKeepsTheTextAsEdited) {
    std::ofstream(p.file("ADD.TXT"), std::ios::binary) << "one\ntwo\n";
    useEntries({entry("VIDUP|", "Mine", "Old text", "Mine")}, kAuthoring);
    keys({key::F4, key::Del, key::F7, "A", "ADD.TXT", key::Enter, key::F5, key::Down, key::Enter, key::Esc});
    term().snapshot("back");
    keys({key::F2, key::Enter, key::Enter, key::Enter, key::Esc});
    request("VIDUP", "", 5, 20);
    EXPECT_TRUE(shows("back", 7, 11, "ld textone two "));
    EXPECT_EQ(table().at(0).text, "ld textone two");
}

}  // namespace
}  // namespace mq::test
