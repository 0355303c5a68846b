// The criteria: each one's dialog, what it selects for the outputs, and its
// no-match message.
#include <ostream>

#include "app/screen_helpers.h"
#include "output/criteria.h"
#include "output/output_fixture.h"

namespace mq::test {
namespace {

// Runs the criteria menu, VIDCRIT, on a small fixed collection and checks what it shows and
// prints. Each test queues its keys and snapshots in the order the program will meet them, and
// only then starts the run, so the keys must include an Esc for every menu still open at the end.
// Three tables drive the bulk of it: entries that find videos, entries that find none, and the
// look of the dialogs. The single tests after them cover number entry, refused entries and the way
// through KomboZ.
Video film(double tnum, const char* title, const char* star, const char* costar, const char* rate, const char* cat,
           const char* user1, const char* user2, const char* user3) {
    Video v;
    v.tnum = tnum;
    v.title = title;
    v.star = star;
    v.costar = costar;
    v.rate = rate;
    v.cat = cat;
    v.user1 = user1;
    v.user2 = user2;
    v.user3 = user3;
    return v;
}

// The expected tape lists below depend on these values. "Rock" stands at the start of two titles
// and inside a third, which tells a search anywhere from a prefix test; tape 2 has its rating and
// category in small letters; and no tape has number 7, which the miss table relies on.
const std::vector<Video> kFilms = {
    film(1, "Rocky", "Sylvester Stallone", "Talia Shire", "PG", "DR", "John Avildsen", "Cable", "1976"),
    film(2, "The Rock", "Sean Connery", "Nicolas Cage", "r", "ac", "Michael Bay", "Tape", "1996"),
    film(5, "Alien", "Sigourney Weaver", "Tom Skerritt", "R", "SF", "Ridley Scott", "Cable", "1979"),
    film(10, "Aliens", "Sigourney Weaver", "Michael Biehn", "R", "SF", "James Cameron", "DVD", "1986"),
    film(12, "Rock Star", "Mark Wahlberg", "Jennifer Aniston", "R", "DR", "Stephen Herek", "Cable", "2001"),
};

const std::string kRange = std::string(8, '\x18');  // eight times Down, from Artist to Range

// Keys that open a criterion's dialog from the criteria menu.
void open(HeadlessTerminal& t, const std::string& item) {
    // Range shares its first letter with Rating, and the letter picks Rating, so Range is reached
    // with the arrows and Enter.
    if (item == "Range") {
        for (int i = 0; i < 8; ++i) t.press(key::Down);
        t.press(key::Enter);
    } else {
        t.type(item);
    }
}

// Reads the tape numbers back from a printed listing, in printed order and with repeats kept, so
// comparing the result checks the order as well as the selection.
std::vector<int> printedTapes(const std::string& bytes) {
    std::vector<int> tapes;
    for (const std::string& line : printedLines(bytes))
        if (line.size() == 80 && line.rfind("Tape#", 0) != 0) tapes.push_back(std::stoi(line.substr(0, 4)));
    return tapes;
}

struct Hit {
    const char* name;
    const char* item;  // the letter, or "Range"
    const char* entry;  // the keys typed in the dialog
    std::vector<int> tapes;
};
// Found by gtest through the namespace of Hit; without it a failing case would be reported as raw
// bytes instead of its name.
void PrintTo(const Hit& c, std::ostream* os) { *os << c.name; }

// Text is sought in any letter case. "rock" finds Rocky, The Rock and Rock Star, so the title may
// hold it anywhere, and "weav" finds tapes 5 and 10 through the star. The range from 5 to 10 takes
// both of its ends.
const Hit kHits[] = {
    {"ArtistInStarOrCoStar", "A", "weav\r", {5, 10}},
    {"ArtistBlankThenLetter", "A", " s\r", {1, 5}},  // only where the S follows a blank
    {"TitleAnywhere", "T", "rock\r", {1, 2, 12}},
    {"Number", "N", "10\r", {10}},
    {"RatingPrefixInAnyCase", "R", "r\r", {2, 5, 10, 12}},  // the first one stored in small letters
    {"CategoryInSmallLetters", "C", "AC\r", {2}},
    {"FirstFreeField", "D", "cam\r", {10}},
    {"SecondFreeField", "S", "cable\r", {1, 5, 12}},
    {"ThirdFreeField", "Y", "1979\r", {5}},
    {"RangeInclusive", "Range", "5\r10\r", {5, 10}},
};

class CriterionHit : public OutputFlowTest, public ::testing::WithParamInterface<Hit> {};

TEST_P(CriterionHit, TheListingPrintsTheSelection) {
    add(kFilms);
    open(term(), GetParam().item);
    term().type(GetParam().entry);
    term().snapshot("outputs");
    term().type("L");
    term().hold();
    term().press(key::Esc);  // the outputs menu
    term().snapshot("criteria again");
    term().press(key::Esc);
    // Starts as true, so a run that ends before the lambda reads the filter fails the last check
    // as well.
    bool filtered = true;
    EXPECT_EQ(run([&](State& s) {
                  VIDCRIT(s);
                  // Read after VIDCRIT returns: the criterion's filter must not outlive the menu.
                  filtered = s.main().hasFilter();
              }).ending,
              ProgramDriver::Ending::Returned);
    EXPECT_EQ(printedTapes(printed()), GetParam().tapes);
    EXPECT_TRUE(showsAt("outputs", 8, 16, "}Lists&Labels{"));
    EXPECT_TRUE(showsAt("criteria again", 6, 11, "}Criteria{"));
    EXPECT_FALSE(filtered);
}

// The case name becomes part of the test name, so it has to be unique in the table and free of
// blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Criteria, CriterionHit, ::testing::ValuesIn(kHits),
                         [](const auto& info) { return std::string(info.param.name); });

struct Miss {
    const char* name;
    const char* item;
    const char* entry;
    std::string message;
    std::string second;
};
void PrintTo(const Miss& c, std::ostream* os) { *os << c.name; }

// 23 characters, which centring puts at (80 - 23) / 2 = 28. The two messages with a blank added
// have 24 and start at 28 too.
const std::string kBack = "{Returning To Criteria}";

// Typed text comes back in capitals, and numbers are right-aligned in four columns, hence the run
// of blanks before the 7. A range from 10 to 5 is not turned round: it selects nothing.
const Miss kMisses[] = {
    {"Artist", "A", "zz\r", "Can't Find That Star/CoStar: ZZ", kBack},
    {"Title", "T", "zz\r", "Can't Find That Title: ZZ", kBack},
    {"Number", "N", "7\r", "Can't Find That Number:    7", kBack},
    {"Rating", "R", "g\r", "Nothing For That Rating: G", kBack + " "},
    {"Category", "C", "x\r", "Nothing In That Category: X", kBack + " "},
    {"FirstFreeField", "D", "zz\r", "Can't Find That Director: ZZ", kBack},
    {"SecondFreeField", "S", "zz\r", "Can't Find That Source: ZZ", kBack},
    {"ThirdFreeField", "Y", "1800\r", "Can't Find That Year: 1800", kBack},
    {"RangeTenToFive", "Range", "10\r5\r", "Can't Find That Range:   10 to    5", kBack},
};

class CriterionMiss : public OutputFlowTest, public ::testing::WithParamInterface<Miss> {};

TEST_P(CriterionMiss, MessageThenTheCriteriaMenu) {
    add(kFilms);
    open(term(), GetParam().item);
    term().type(GetParam().entry);
    term().snapshot("miss");
    // Answers "Press any key"; the Esc further down is then left for the criteria menu.
    term().type(" ");
    term().snapshot("criteria again");
    term().press(key::Esc);
    EXPECT_EQ(run(VIDCRIT).ending, ProgramDriver::Ending::Returned);
    const std::string& message = GetParam().message;
    EXPECT_TRUE(showsAt("miss", 11, centreCol(message), message));
    EXPECT_TRUE(showsAt("miss", 12, 28, GetParam().second));
    EXPECT_TRUE(showsAt("miss", 24, 0, "Press any key to continue..."));
    EXPECT_TRUE(showsAt("criteria again", 6, 11, "}Criteria{"));
    EXPECT_TRUE(showsAt("criteria again", 11, 4, "      \xBA"));  // the message window is gone
    // A miss goes straight back to the criteria, so no output is ever reached.
    EXPECT_EQ(printed(), "");
}

INSTANTIATE_TEST_SUITE_P(Criteria, CriterionMiss, ::testing::ValuesIn(kMisses),
                         [](const auto& info) { return std::string(info.param.name); });

struct Dialog {
    const char* name;
    const char* item;
    std::vector<ScreenText> shown;
};
void PrintTo(const Dialog& c, std::ostream* os) { *os << c.name; }

// The column follows from prompt, one blank and field centred as one block. Rating: 7 + 1 + 2 = 10
// characters, so (80 - 10) / 2 = 35.
const Dialog kDialogs[] = {
    {"Artist", "A", {{"dialog", 11, 18, "Star/CoStar? Q"}, {"dialog", 12, 33, "{ESC To Exit}"}}},
    {"Title", "T", {{"dialog", 11, 21, "Title? Q"}}},
    {"Rating", "R", {{"dialog", 11, 35, "Rating? Q"}}},
    {"Category", "C", {{"dialog", 11, 34, "Category? Q"}}},
    {"FirstFreeField", "D", {{"dialog", 11, 20, "Director? Q"}}},
    {"SecondFreeField", "S", {{"dialog", 11, 21, "Source? Q"}}},
    {"ThirdFreeField", "Y", {{"dialog", 11, 34, "Year? Q"}}},
};

class CriterionDialog : public OutputFlowTest, public ::testing::WithParamInterface<Dialog> {};

TEST_P(CriterionDialog, PromptAndFieldCentredTogether) {
    add(kFilms);
    open(term(), GetParam().item);
    // The typed letter makes the start of the entry field visible in the snapshot, right after the
    // prompt and its blank.
    term().type("Q");
    term().snapshot("dialog");
    term().press(key::Esc);  // nothing changes
    term().snapshot("criteria again");
    term().press(key::Esc);
    EXPECT_EQ(run(VIDCRIT).ending, ProgramDriver::Ending::Returned);
    EXPECT_SHOWN(*this, GetParam().shown);
    EXPECT_TRUE(showsAt("criteria again", 11, 4, "      \xBA"));
}

INSTANTIATE_TEST_SUITE_P(Criteria, CriterionDialog, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OutputFlowTest, NumberAndRangeDialogs) {
    add(kFilms);
    term().type("N");
    term().snapshot("number");
    term().press(key::Esc);
    open(term(), "Range");
    term().snapshot("range");
    // One Esc in the first field leaves the whole range dialog; the next one leaves the menu.
    term().press(key::Esc);
    term().press(key::Esc);
    EXPECT_EQ(run(VIDCRIT).ending, ProgramDriver::Ending::Returned);
    // The range fields open with 0 and 9999 already in them. The first stands at 47: the prompt's
    // column 29, its 17 characters and a blank.
    const ScreenText expected[] = {
        {"number", 11, 31, "Video Number?"}, {"number", 12, 33, "{ESC To Exit}"},
        {"range", 11, 29, "From Tape Number?"}, {"range", 11, 47, "   0"},
        {"range", 12, 30, "To Tape Number?"},   {"range", 12, 46, "9999"},
    };
    EXPECT_SHOWN(*this, expected);
}

// Entries that are not taken go back to the menu without a message.
TEST_F(OutputFlowTest, BlankEntriesAndZeroAreNotTaken) {
    add(kFilms);
    // A leading blank refuses a title or a rating, though the artist dialog accepts one. "R r"
    // needs no Enter, because the second character fills the field.
    for (const char* keys : {"T x\r", "N0\r", "R r", "A\r"}) {
        term().type(keys);
        // The snapshots are named after the keys, so the list in the checking loop below has to
        // stay the same as this one.
        term().snapshot(std::string("after ") + keys);
    }
    term().press(key::Esc);
    EXPECT_EQ(run(VIDCRIT).ending, ProgramDriver::Ending::Returned);
    for (const char* keys : {"T x\r", "N0\r", "R r", "A\r"})
        EXPECT_TRUE(showsAt(std::string("after ") + keys, 6, 11, "}Criteria{")) << keys;
    EXPECT_EQ(printed(), "");
}

TEST_F(OutputFlowTest, RPicksRatingNeverRange) {
    term().type("R");
    term().snapshot("dialog");
    term().press(key::Esc);
    term().press(key::Esc);
    run(VIDCRIT);
    EXPECT_TRUE(showsAt("dialog", 11, 35, "Rating?"));
}

// KomboZ finished with PgDn: its prefix test selects, and the outputs
// follow at once.
TEST_F(OutputFlowTest, KomboZSelectionGoesToTheOutputs) {
    add(kFilms);
    term().type("K");
    term().type("T");
    // The first condition has no connector question before it, so the entry can follow the item
    // letter directly.
    term().type("rock\r");
    term().press(key::PgDn);
    term().snapshot("outputs");
    term().type("L");
    term().hold();
    term().press(key::Esc);
    term().press(key::Esc);
    EXPECT_EQ(run(VIDCRIT).ending, ProgramDriver::Ending::Returned);
    EXPECT_TRUE(showsAt("outputs", 8, 16, "}Lists&Labels{"));
    EXPECT_EQ(printedTapes(printed()), (std::vector<int>{1, 12}));  // not "The Rock"
}

// The outputs start at the first video that passes the combination, wherever
// the table stood before: on a video the combination excludes (the first one),
// or at the end after a criterion that found nothing.
TEST_F(OutputFlowTest, KomboZOutputsStartAtItsFirstVideo) {
    add(kFilms);
    // Both rounds share one run. The second first looks for a title that is not there, and its
    // final blank dismisses the message.
    for (const char* before : {"", "Tzz\r "}) {
        term().type(before);
        term().type("K");
        term().type("T");
        term().type("alien\r");
        term().press(key::PgDn);
        term().type("L");
        term().hold();
        term().press(key::Esc);  // the outputs menu
    }
    term().press(key::Esc);
    EXPECT_EQ(run(VIDCRIT).ending, ProgramDriver::Ending::Returned);
    // Tapes 5 and 10 once for each round, since the printed bytes of the whole run are read
    // together.
    EXPECT_EQ(printedTapes(printed()), (std::vector<int>{5, 10, 5, 10}));
}

// KomboZ cancelled (the combined criteria's answer 55) goes back to the menu
// and prints nothing.
TEST_F(OutputFlowTest, KomboZCancelledReturnsToTheMenu) {
    add(kFilms);
    term().type("K");
    term().press(key::Esc);  // on the KomboZ menu
    term().press(key::Esc);  // on the criteria menu
    EXPECT_EQ(run(VIDCRIT).ending, ProgramDriver::Ending::Returned);
    EXPECT_EQ(printed(), "");
}

}  // namespace
}  // namespace mq::test
