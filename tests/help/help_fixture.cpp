#include "help_fixture.h"

#include "shell/main_program.h"

namespace mq::test {

void HelpTest::SetUp() {
    st = &p.state();
    setUpHelp(*st);
}

void HelpTest::setUp(const std::string& options) { AHELP(*st, "HELP.PLS", 0, options, st->HCOLOR); }

void HelpTest::useEntries(const std::vector<help::SourceEntry>& entries, const std::string& options) {
    ASSERT_TRUE(help::writeHelpTable(p.home(), entries));
    setUp(options);
}

void HelpTest::request(const std::string& proc, const std::string& var, int row, int col) {
    setFailureHandler([this](const Failure&) {
        ++failures;
        return false;
    });
    setColour("W/B,N/W");
    say(2, 2, "The screen under the help window");
    sayIn(3, 2, "an input field", ColourSlot::Enhanced);
    setCursor(row, col);
    setCursorVisible(true);
    before = term().screenText();
    try {
        AHELP(*st, proc, 0, var);
    } catch (const ScriptExhausted&) {
        ADD_FAILURE() << "the request waited for more keys";
    }
    after = term().screenText();
    setFailureHandler({});
}

::testing::AssertionResult HelpTest::shows(const std::string& snapshot, int row, int col, const std::string& text) {
    if (!term().reached(snapshot)) return ::testing::AssertionFailure() << "snapshot " << snapshot << " never reached";
    int cells = 0;
    for (unsigned char c : text) cells += (c & 0xC0) != 0x80;
    const std::string got = term().snapshotText(snapshot, row, col, cells);
    if (got == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " col " << col << ": \"" << got << "\", row is \""
                                         << term().snapshotRow(snapshot, row) << "\"";
}

help::SourceEntry entry(const std::string& key, const std::string& title, const std::string& text,
                        const std::string& subject) {
    help::SourceEntry e;
    e.key = help::sourceKey(key);
    e.title = title;
    e.text = text;
    e.subject = subject;
    return e;
}

std::string linesOfText(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += (i > 1 ? "\r\n" : "") + std::string("Line ") + std::to_string(i);
    return text;
}

void expectSameEntries(const std::vector<help::SourceEntry>& a, const std::vector<help::SourceEntry>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("entry " + std::to_string(i) + " " + a[i].key);
        EXPECT_EQ(a[i].key, b[i].key);
        EXPECT_EQ(a[i].title, b[i].title);
        EXPECT_EQ(a[i].subject, b[i].subject);
        EXPECT_EQ(a[i].keyword1, b[i].keyword1);
        EXPECT_EQ(a[i].keyword2, b[i].keyword2);
        EXPECT_EQ(a[i].referred, b[i].referred);
        EXPECT_EQ(a[i].text, b[i].text);
        EXPECT_EQ(std::vector<int>({a[i].top, a[i].left, a[i].rows, a[i].cols}),
                  std::vector<int>({b[i].top, b[i].left, b[i].rows, b[i].cols}));
    }
}

}  // namespace mq::test
