// The help index and the keyword search, through F10 and the help window.
#include "help/help_table.h"
#include "help_fixture.h"

namespace mq::test {
namespace {

std::vector<help::SourceEntry> subjects(int n) {
    std::vector<help::SourceEntry> entries{entry("VIDUP|", "Start", "Text")};
    for (int i = 0; i < n; ++i) {
        const std::string name = std::string("Subject ") + static_cast<char>('A' + i);
        entries.push_back(entry(std::string("TOPIC") + static_cast<char>('A' + i) + "|", name, "About " + name, name));
    }
    return entries;
}

struct Side {
    int col, left, right;
};
void PrintTo(const Side& c, std::ostream* os) { *os << "cursor in column " << c.col; }
class IndexSide : public HelpTest, public ::testing::WithParamInterface<Side> {};

TEST_P(IndexSide, StandsAwayFromTheCursor) {
    useEntries(subjects(3));
    term().press(key::F1);
    term().snapshot("index");
    term().press(key::Esc);
    request("VIDUP", "", 5, GetParam().col);
    EXPECT_TRUE(shows("index", 3, GetParam().left, "╔"));
    EXPECT_TRUE(shows("index", 20, GetParam().right, "╝"));
    EXPECT_TRUE(shows("index", 6, GetParam().left + 1, "Subject A"));
    EXPECT_EQ(after, before);
}
INSTANTIATE_TEST_SUITE_P(Cases, IndexSide, ::testing::Values(Side{39, 48, 79}, Side{40, 0, 31}),
                         [](const auto& info) { return "CursorInColumn" + std::to_string(info.param.col); });

struct Marks {
    int subjects;
    const char* top;
    const char* bottom;
};
void PrintTo(const Marks& c, std::ostream* os) { *os << c.subjects << " subjects"; }
class IndexMarks : public HelpTest, public ::testing::WithParamInterface<Marks> {};

TEST_P(IndexMarks, OnlyPastTwelveSubjects) {
    useEntries(subjects(GetParam().subjects));
    term().press(key::F1);
    term().snapshot("index");
    term().press(key::Esc);
    request("VIDUP", "", 5, 10);
    EXPECT_TRUE(shows("index", 6, 79, GetParam().top));
    EXPECT_TRUE(shows("index", 17, 79, GetParam().bottom));
    EXPECT_TRUE(shows("index", 17, 49, "Subject L"));
}
INSTANTIATE_TEST_SUITE_P(Cases, IndexMarks, ::testing::Values(Marks{12, "║", "║"}, Marks{13, "▲", "▼"}),
                         [](const auto& info) { return std::to_string(info.param.subjects) + "Subjects"; });

TEST_F(HelpTest, ASubjectSharedByTwoEntriesIsListedOnce) {
    useEntries({entry("VIDUP|", "Start", "x"), entry("ONE|", "One", "x", "Same"), entry("TWO|", "Two", "x", "Same")});
    term().press(key::F1);
    term().snapshot("index");
    term().press(key::Enter);
    term().snapshot("chosen");
    term().press(key::Esc);
    request("VIDUP", "", 5, 10);
    EXPECT_TRUE(shows("index", 6, 49, "Same "));
    EXPECT_TRUE(shows("index", 7, 49, "     "));
    EXPECT_TRUE(shows("chosen", 13, 34, "Help on ONE"));
}

TEST_F(HelpTest, ALetterSeeksAsTypedThenInCapitals) {
    useEntries({entry("VIDUP|", "Start", "x"), entry("A|", "A", "x", "Alpha"), entry("B|", "Beta", "x", "Beta"),
                entry("G|", "G", "x", "Gamma")});
    term().press(key::F1);
    term().type("b");
    term().snapshot("jumped");
    term().press(key::Enter);
    term().snapshot("chosen");
    term().press(key::Esc);
    request("VIDUP", "", 5, 10);
    EXPECT_EQ(term().snapshotAttr("jumped", 7, 49), parseColourPair("W+/B"));
    EXPECT_TRUE(shows("chosen", 13, 34, "Help on BETA"));
}

TEST_F(HelpTest, EscInTheIndexEndsTheRequest) {
    useEntries(subjects(2));
    term().press(key::F1);
    term().press(key::Esc);
    request("VIDUP", "", 5, 10);
    EXPECT_EQ(after, before);
    EXPECT_EQ(term().pending(), 0u);
}

// With editing on (not the program's own options) the index erases, adds and renames.
class EditableIndex : public HelpTest {
public:
    std::vector<std::pair<std::string, std::string>> keysAndSubjects() {
        std::vector<std::pair<std::string, std::string>> out;
        Workspace ws;
        WorkArea& a = *ws.selectFree();
        a.use(p.file("HELP.PLS").string());
        for (a.goTop(); !a.eof(); a.skip())
            if (!a.deleted()) out.emplace_back(a.str("HELPKEY"), help::trimmed(a, "HELPSUBJ"));
        return out;
    }
};

TEST_F(EditableIndex, DelErasesTheFirstSubjectAndTheListReopensAtItsTop) {
    useEntries(subjects(3), "/E1");
    term().press(key::F1);
    term().snapshot("index");
    term().press(key::Del);
    term().snapshot("asked");
    term().type("d");
    term().snapshot("reopened");
    term().press(key::Esc);
    request("VIDUP", "", 5, 10);
    EXPECT_TRUE(shows("index", 20, 50, "F4=Edit  Ins=Add  Del=Erase"));
    EXPECT_TRUE(shows("asked", 13, 22, "Delete `Subject A'?"));
    EXPECT_TRUE(shows("reopened", 6, 49, "Subject B"));
    EXPECT_EQ(term().snapshotAttr("reopened", 6, 49), parseColourPair("W+/B"));
    EXPECT_EQ(keysAndSubjects().size(), 3u);
}

TEST_F(EditableIndex, InsAddsATopicWithAThirtyCharacterName) {
    useEntries(subjects(1), "/E1");
    term().press(key::F1);
    term().press(key::Ins);
    term().snapshot("asked");
    term().type("abcdefghijklmnopqrstuvwxyz1234");  // the last character ends the input
    term().press(key::Esc);
    request("VIDUP", "", 5, 10);
    EXPECT_TRUE(shows("asked", 12, 22, "Name: ["));
    EXPECT_TRUE(shows("asked", 14, 22, "Esc=Cancel  Enter=Save"));
    const auto rows = keysAndSubjects();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back().first, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(rows.back().second, "abcdefghijklmnopqrstuvwxyz1234");
}

TEST_F(EditableIndex, F4RenamesOnlyTheSubject) {
    useEntries(subjects(1), "/E1");
    term().press(key::F1);
    term().press(key::F4);
    term().press(key::CtrlY);
    term().type("Renamed");
    term().press(key::Enter);
    term().press(key::Esc);
    request("VIDUP", "", 5, 10);
    const auto rows = keysAndSubjects();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(help::trimRight(rows.back().first), "TOPICA");
    EXPECT_EQ(rows.back().second, "Renamed");
}

// The list stays in subject order after an add or a new name, with each
// subject once, as when it is opened again.
TEST_F(EditableIndex, AnAddedOrRenamedSubjectTakesItsPlaceInTheOrder) {
    useEntries(subjects(3), "/E1");
    term().press(key::F1);
    term().press(key::Ins);
    term().type("Aardvark");
    term().press(key::Enter);
    term().snapshot("added");
    term().press(key::Ins);
    term().type("Subject B");
    term().press(key::Enter);
    term().snapshot("again");
    term().press(key::CtrlPgDn);
    term().press(key::F4);
    term().press(key::CtrlY);
    term().type("Ape");
    term().press(key::Enter);
    term().snapshot("renamed");
    term().press(key::Esc);
    request("VIDUP", "", 5, 10);
    const std::vector<std::vector<const char*>> expected{
        {"added", "Aardvark ", "Subject A", "Subject B", "Subject C", "         "},
        {"again", "Aardvark ", "Subject A", "Subject B", "Subject C", "         "},
        {"renamed", "Aardvark ", "Ape      ", "Subject A", "Subject B", "         "}};
    for (const auto& rows : expected)
        for (size_t i = 1; i < rows.size(); ++i) EXPECT_TRUE(shows(rows[0], 5 + static_cast<int>(i), 49, rows[i]));
    EXPECT_EQ(term().snapshotAttr("added", 6, 49), parseColourPair("W+/B"));
    EXPECT_EQ(term().snapshotAttr("renamed", 7, 49), parseColourPair("W+/B"));
}

help::SourceEntry tagged(const std::string& key, const std::string& title, const char* k1, const char* k2) {
    help::SourceEntry e = entry(key, title, "About " + title);
    e.keyword1 = k1;
    e.keyword2 = k2;
    return e;
}

class KeywordSearch : public HelpTest {
public:
    void SetUp() override {
        HelpTest::SetUp();
        useEntries({entry("VIDUP|", "Start", "x"), tagged("L|", "Labels", "LABEL", "TAPE"),
                    tagged("T|", "Tapes", "TAPE", ""), tagged("P|", "Printer", "PRINT", "")},
                   "/K1/E0");
    }
};

TEST_F(KeywordSearch, OneWordMatchesEitherKeywordAndBrowsesTheMatches) {
    term().press(key::F7);
    term().snapshot("asked");
    term().type("tape");
    term().press(key::Enter);
    term().press(key::Enter);  // no second word: no OR/AND question
    term().snapshot("first");
    term().press(key::F6);
    term().snapshot("top");
    term().type(" ");
    term().press(key::F5);
    term().snapshot("second");
    term().press(key::F5);
    term().snapshot("last");
    term().type(" ");
    term().press(key::Esc);
    request("VIDUP", "", 5, 10);
    EXPECT_TRUE(shows("asked", 11, 5, "Key Word 1 ["));
    EXPECT_TRUE(shows("asked", 11, 41, "Key Word 2 ["));
    EXPECT_TRUE(shows("asked", 13, 5, "Esc=Cancel  F1=List"));
    EXPECT_TRUE(shows("first", 13, 33, "Help on LABELS"));
    EXPECT_TRUE(shows("first", 17, 10, "Esc=Cancel  F1=Index  F5=Next  F6=Prev  F7=Keys"));
    EXPECT_TRUE(shows("first", 13, 9, "KeyWord 1"));
    EXPECT_TRUE(shows("first", 14, 9, "LABEL"));
    EXPECT_TRUE(shows("top", 17, 10, "This is the first entry.  Press a key. "));
    EXPECT_TRUE(shows("second", 13, 33, "Help on TAPES"));
    // The message stands in the legend's place; the text stays in view.
    EXPECT_TRUE(shows("last", 17, 10, "This is the last entry.  Press a key.                  "));
    EXPECT_TRUE(shows("last", 15, 11, "About Tapes"));
    EXPECT_EQ(after, before);
}

TEST_F(KeywordSearch, AndNeedsBothWords) {
    term().press(key::F7);
    term().type("TAPE");
    term().press(key::Enter);
    term().type("label");
    term().press(key::Enter);
    term().snapshot("question");
    term().type("and");  // typing past the three characters ends the answer
    term().snapshot("found");
    term().press(key::F5);
    term().snapshot("only");
    term().type(" ");
    term().press(key::Esc);
    request("VIDUP", "", 5, 10);
    EXPECT_TRUE(shows("question", 11, 5, "Search for EITHER [\"OR\"] or BOTH [\"AND\"]?"));
    EXPECT_TRUE(shows("question", 11, 47, "[OR ]"));
    EXPECT_TRUE(shows("found", 13, 33, "Help on LABELS"));
    EXPECT_TRUE(shows("only", 17, 10, "This is the last entry.  Press a key."));
}

// The OR/AND question asks again after any other answer, Esc there starts
// over with empty words, Y after no match asks again, and OR as offered
// (with its trailing blank) finds the entries with either word.
TEST_F(KeywordSearch, TheQuestionAndTheNoMatchAnswerAskAgain) {
    term().press(key::F7);
    term().type("tape");
    term().press(key::Enter);
    term().type("print");
    term().press(key::Enter);
    term().type("xx");
    term().press(key::Enter);
    term().snapshot("askedAgain");
    term().press(key::Esc);
    term().snapshot("over");
    term().type("nothing");
    term().press(key::Enter);
    term().press(key::Enter);
    term().press(key::Enter);  // Y as offered: another search
    term().snapshot("another");
    term().type("print");
    term().press(key::Enter);
    term().type("tape");
    term().press(key::Enter);
    term().press(key::Enter);  // OR as offered
    term().snapshot("first");
    term().press(key::F5);
    term().snapshot("second");
    term().press(key::F5);
    term().snapshot("third");
    term().press(key::Esc);
    term().press(key::Esc);
    request("VIDUP", "", 5, 10);
    EXPECT_TRUE(shows("askedAgain", 11, 47, "[XXO]"));
    for (const char* snapshot : {"over", "another"}) {
        EXPECT_TRUE(shows(snapshot, 11, 4, " Key Word 1 [                    ]   Key Word 2 [                    ]  "));
        EXPECT_TRUE(shows(snapshot, 13, 5, "Esc=Cancel  F1=List"));
    }
    EXPECT_TRUE(shows("first", 13, 33, "Help on LABELS"));
    EXPECT_TRUE(shows("second", 13, 32, "Help on PRINTER"));
    EXPECT_TRUE(shows("third", 13, 33, "Help on TAPES"));
    EXPECT_EQ(after, before);
}

TEST_F(KeywordSearch, F1InAKeywordFieldPicksFromTheKeywordList) {
    term().press(key::F7);
    term().press(key::F1);
    term().snapshot("keywords");
    term().type("P");
    term().press(key::Enter);  // PRINT into the first word
    term().press(key::Enter);  // no second word
    term().snapshot("found");
    term().press(key::Esc);
    request("VIDUP", "", 5, 10);
    EXPECT_TRUE(shows("keywords", 3, 55, "╔"));
    EXPECT_TRUE(shows("keywords", 4, 56, "     Key Words"));
    EXPECT_TRUE(shows("keywords", 6, 56, "LABEL"));
    EXPECT_TRUE(shows("keywords", 7, 56, "PRINT"));
    EXPECT_TRUE(shows("keywords", 8, 56, "TAPE "));
    EXPECT_TRUE(shows("keywords", 19, 57, "Esc  Enter=Select"));
    EXPECT_TRUE(shows("found", 13, 32, "Help on PRINTER"));
}

// The keyword list opened from a search word, left or picked from, then the
// search given up: the window shows the request's own entry again.
TEST_F(KeywordSearch, TheKeywordListLeavesTheRequestsEntryInPlace) {
    term().press(key::F7);
    term().press(key::F1);
    term().press(key::Esc);  // out of the list
    term().press(key::Esc);  // out of the search
    term().snapshot("afterLeaving");
    term().press(key::F7);
    term().press(key::F1);
    term().type("P");
    term().press(key::Enter);  // PRINT picked
    term().type("NONE");
    term().press(key::Enter);
    term().type("and");  // no entry has both
    term().type("n");    // no other search
    term().snapshot("afterPicking");
    term().press(key::Esc);
    request("VIDUP", "", 5, 10);
    EXPECT_TRUE(shows("afterLeaving", 13, 33, "Help on START"));
    EXPECT_TRUE(shows("afterPicking", 13, 33, "Help on START"));
}

TEST_F(KeywordSearch, NoMatchAsksToTryAnother) {
    term().press(key::F7);
    term().type("NOTHING");
    term().press(key::Enter);
    term().press(key::Enter);
    term().snapshot("none");
    term().type("n");
    term().snapshot("shownAgain");
    term().press(key::Esc);
    request("VIDUP", "", 5, 10);
    EXPECT_TRUE(shows("none", 11, 5, "No KeyWord match.  Try Another? (Y/N): "));
    EXPECT_TRUE(shows("shownAgain", 13, 33, "Help on START"));
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace mq::test
