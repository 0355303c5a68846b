// The synopsis re-wrap over the eight lines of a record.
#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/screen_helpers.h"
#include "app/word_wrap.h"
#include "support/flow/shell_script.h"

namespace mq::test {
namespace {

using Synopsis = std::array<std::string, 8>;  // without trailing blanks

std::string words(int count, const std::string& word) {  // "word word ... word"
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? " " : "") + word;
    return text;
}

const std::string X10(10, 'x');

// The synopsis of the first record as stored, read back with a work area of
// the test's own (the run closes every table).
Synopsis stored(const ProgramDriver& p) {
    Workspace db;
    WorkArea& area = db.select(1);
    Synopsis lines;
    if (!area.use(p.file("VIDEO.dat").string())) return lines;
    for (int i = 0; i < 8; ++i) {
        const std::string line = area.str("COM" + std::to_string(i + 1));
        lines[i] = line.substr(0, line.find_last_not_of(' ') + 1);
    }
    return lines;
}
const std::string Full = words(11, "word") + " wordy";  // 60, ends inside a word
// 59 characters, the rest of "wordy" first and "surface." last: a blank
// was typed into column 60.
const std::string Surface = "ish " + words(9, "abcd") + " x surface.";
const std::string Own = words(10, "efgh") + " her own.";  // 58

struct WrapCase {
    const char* name;
    std::string rj;
    Synopsis before, after;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }
class WordWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WordWrap, RewrapsTheSynopsisInPlace) {
    ProgramDriver p;
    p.prepareCatalogue();
    std::vector<std::pair<std::string, Value>> fields;
    for (int i = 0; i < 8; ++i) fields.push_back({"COM" + std::to_string(i + 1), GetParam().before[i]});
    p.appendVideo(fields);
    p.state().RJ = GetParam().rj;
    ASSERT_EQ(p.runFlow([](State& s) { WORDWRAP(s, s.WW); }).ending, ProgramDriver::Ending::Returned);

    const Synopsis after = stored(p);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(after[i], GetParam().after[i]) << "COM" << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordWrap,
    ::testing::Values(
        WrapCase{"ShortLinesStayAsTheyAre", "Y",
                 {"A thriller on a train.", "", "Stars a dog", std::string(59, 'z')},
                 {"A thriller on a train.", "", "Stars a dog", std::string(59, 'z')}},
        WrapCase{"AWordCutAtTheLineEndIsRejoined", "N",
                 {words(10, "abcd") + " xxxx adven", "ture follows here."},
                 {words(10, "abcd") + " xxxx", "adventure follows here."}},
        WrapCase{"AWordEndingAtColumn60MovesDownBeforeTheBlank", "N",
                 {words(11, "abcd") + " wordy", " and the rest"},
                 {words(11, "abcd"), "wordy and the rest"}},
        WrapCase{"BrokenLinesAreJustifiedToColumn60ButNotTheLast", "Y",
                 {words(5, X10) + " yyyyy", "tail"},
                 {X10 + "  " + X10 + "  " + X10 + "   " + X10 + "   " + X10, "yyyyytail"}},
        WrapCase{"AnySmallYJustifies", "y",
                 {words(5, X10) + " yyyyy"},
                 {X10 + "  " + X10 + "  " + X10 + "   " + X10 + "   " + X10, "yyyyy"}},
        WrapCase{"WithoutJustifyingGapsStaySingle", "N",
                 {words(5, X10) + " yyyyy"},
                 {words(5, X10), "yyyyy"}},
        // The cut-off "wordy" joins the first word of each next line.
        WrapCase{"TheCarryPassesDownAChainOfFullLines", "N",
                 {Full, Full, Full, "end"},
                 {words(11, "word"), "wordyword" + std::string(" ") + words(10, "word"),
                  "wordyword" + std::string(" ") + words(10, "word"), "wordyend"}},
        WrapCase{"ALineWithoutBlanksIsCutAfter59Characters", "Y",
                 {std::string(60, 'q'), "rest"},
                 {std::string(59, 'q'), "qrest"}},
        WrapCase{"AWordLongerThanALineLosesNothing", "N",
                 {" " + std::string(59, 'x'), std::string(60, 'y')},
                 {"", std::string(59, 'x'), std::string(59, 'y'), "y"}},
        // A blank typed into the last column parts the words, also when the
        // line overflows with text carried into it.
        WrapCase{"ABlankAtTheLineEndStaysBetweenTheWords", "N",
                 {Full, Surface, "They limp home."},
                 {words(11, "word"), "wordyish " + words(9, "abcd") + " x", "surface. They limp home."}},
        WrapCase{"ABlankAtTheLineEndStaysDownAChain", "N",
                 {Full, Surface, Own, "the end."},
                 {words(11, "word"), "wordyish " + words(9, "abcd") + " x", "surface. " + words(10, "efgh"),
                  "her own. the end."}},
        // "Blade" ended its line before the last column: cut inside it by a
        // carry without blanks, its rest stays apart from the next line.
        WrapCase{"AShortLineCutInsideItsLastWordStaysApartFromTheNext", "N",
                 {"K " + std::string(58, 'q'), "Blade", "Night"},
                 {"K", std::string(58, 'q') + "B", "lade Night"}},
        WrapCase{"ABlankAtTheLineEndStaysWhenJustifying", "Y",
                 {Full, Surface, "They limp home."},
                 {"word word word word word  word  word  word  word  word  word",
                  "wordyish abcd abcd abcd abcd abcd  abcd  abcd  abcd  abcd  x", "surface. They limp home."}},
        WrapCase{"TheLastLineKeepsAFullLineThatFitsExactly", "N",
                 {"", "", "", "", "", "", Full, " " + words(11, "abcd")},
                 {"", "", "", "", "", "", words(11, "word"), "wordy " + words(11, "abcd")}}),
    [](const auto& info) { return std::string(info.param.name); });

// A synopsis typed straight on, as the card's editor takes it: each line
// full to its last column before the next begins, wherever the blanks fall.
SynopsisLines typedStraightOn(const std::string& text) {
    SynopsisLines lines;
    for (size_t i = 0; i < lines.size(); ++i)
        if (i * 60 < text.size()) lines[i] = text.substr(i * 60, 60);
    return lines;
}

std::vector<std::string> wordsOf(const SynopsisLines& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + " ";
    std::istringstream in(all);
    std::vector<std::string> found;
    for (std::string word; in >> word;) found.push_back(word);
    return found;
}

TEST(WordWrapModel, ASynopsisTypedStraightOnKeepsItsWords) {
    std::mt19937 random(17);
    const std::string letters = "abcdefghijklmnopqrstuvwxyz.,'";
    int rewrapped = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const size_t length = 60 + random() % 360;
        while (text.size() < length) {
            if (!text.empty()) text += ' ';
            for (size_t n = 1 + random() % 12; n > 0; --n) text += letters[random() % letters.size()];
        }
        text.resize(std::min<size_t>(text.size(), 7 * 60));
        const bool justifying = round % 2 == 1;
        SynopsisLines lines = typedStraightOn(text);
        const SynopsisLines typed = lines;
        if (!rewrapSynopsis(lines, justifying)) {
            EXPECT_EQ(lines, typed);  // left as typed
            continue;
        }
        ++rewrapped;
        std::vector<std::string> expected;
        std::istringstream in(text);
        for (std::string word; in >> word;) expected.push_back(word);
        ASSERT_EQ(wordsOf(lines), expected) << "typed: " << text << (justifying ? " (justified)" : "");
        for (const std::string& line : lines) ASSERT_EQ(line.size(), 60u);
    }
    EXPECT_GT(rewrapped, 2500);
}

TEST(WordWrapOverflow, TextThatDoesNotFitIsKeptAsTypedAndTheUserIsTold) {
    ProgramDriver p;
    p.prepareCatalogue();
    std::vector<std::pair<std::string, Value>> fields;
    for (int i = 1; i <= 8; ++i) fields.push_back({"COM" + std::to_string(i), Full});
    p.appendVideo(fields);
    say(11, 4, "the card underneath");
    p.term().snapshot("told");
    p.term().type(" ");
    ASSERT_EQ(p.runFlow([](State& s) { WORDWRAP(s, s.WW); }).ending, ProgramDriver::Ending::Returned);

    for (const std::string& line : stored(p)) EXPECT_EQ(line, Full);
    EXPECT_TRUE(shows(p.term(), "told", 11, 13, "The Synopsis Is Too Long To Re-Wrap Into Eight Lines!"));
    EXPECT_TRUE(shows(p.term(), "told", 12, 16, "{Nothing Was Changed - Please Shorten The Text}"));
    ASSERT_EQ(p.term().tones().size(), 4u);
    EXPECT_EQ(p.term().tones()[0].frequency, 434);
    EXPECT_EQ(p.term().tones()[3].frequency, 132);
    EXPECT_EQ(p.term().text(11, 4, 19), "the card underneath");  // the screen is back
}

}  // namespace
}  // namespace mq::test
