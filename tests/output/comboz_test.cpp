// "KomboZ": the combined criteria typed on the headless terminal, and the
// videos that pass the filter they leave (or the filter left as it was).
#include <optional>

#include "output/comboz.h"
#include "support/flow/video_flow_fixture.h"

namespace mq::test {
namespace {

// Keys as the program reads them.
const std::string PgDn = "\x03", Esc = "\x1b", Down = "\x18", Enter = "\r";

struct Cast {
    double tnum;
    std::string title, star, costar, rate, cat;
};

const Cast kCast[] = {
    {1, "Alien", "Sigourney Weaver", "Tom Skerritt", "R", "SF"},
    {2, "Aliens", "Sigourney Weaver", "Michael Biehn", "R", "SF"},
    {3, "Taxi Driver", "Jodie Foster", "Robert De Niro", "R", "DR"},
    {4, "The Searchers", "JOHN WAYNE", "Jeffrey Hunter", "PG", "WE"},
    {5, "Honeysuckle Rose", "Billy Jo Shaver", "Willie Nelson", "PG", "MU"},
    {6, "Airplane!", "Robert Hays", "Julie Hagerty", "PG", "CO"},
    {7, "Star Wars", "Mark Hamill", "Harrison Ford", "PG", "SF"},
    {8, "Say \"Hi\" (1) Again", "Ann Other", "", "G", "CO"},
};

class KomboZTest : public VideoFlowTest {
public:
    void SetUp() override {
        VideoFlowTest::SetUp();
        for (const Cast& c : kCast)
            p.appendVideo({{"TNUM", c.tnum}, {"TITLE", c.title}, {"STAR", c.star}, {"COSTAR", c.costar},
                           {"RATE", c.rate}, {"CAT", c.cat}});
        st->main().goTop();
    }

    // What COMBOZ left: INC, SELECTN, and the tapes that pass the filter in
    // force (nullopt: no filter).
    struct Result {
        double inc = 0;
        std::string selectn;
        std::optional<std::vector<double>> passing;
    };
    // Runs COMBOZ over the keys typed, with the given filter in force before.
    Result runKomboZ(const std::string& keys, std::optional<double> tapeFilter = std::nullopt) {
        term().type(keys);
        Result result;
        EXPECT_EQ(run([&](State& s) {
                      WorkArea& area = s.main();
                      if (tapeFilter)
                          area.setFilter([tape = *tapeFilter](const WorkArea& a) { return a.num("TNUM") == tape; });
                      COMBOZ(s);
                      result.inc = s.INC;
                      if (const auto* text = std::get_if<std::string>(&s.SELECTN)) result.selectn = *text;
                      if (!area.hasFilter()) return;
                      result.passing.emplace();
                      for (area.goTop(); !area.eof(); area.skip(1)) result.passing->push_back(area.num("TNUM"));
                  }).ending,
                  ProgramDriver::Ending::Returned);
        EXPECT_EQ(term().pending(), 0u) << "keys left unread";
        return result;
    }
};

using Tapes = std::vector<double>;

struct ComboCase {
    const char* name;
    std::string keys;  // menu letters, connector answers and entries, then PgDn or Esc
    std::optional<double> before;  // a filter on this tape in force before
    double inc;
    std::optional<Tapes> passing;  // nullopt: no filter in force afterwards
    std::string selectn = "";
};

void PrintTo(const ComboCase& c, std::ostream* os) { *os << c.name; }

const ComboCase kCombos[] = {
    // (Title and Star) or Category, not Title and (Star or Category).
    {"TitleAndStarOrCategory", "Talien\r" "Sasig\r" "KoWE" + PgDn, {}, 99, Tapes{1, 2, 4}, "WE"},
    // Star or (Title and Rating), not (Star or Title) and Rating.
    {"StarOrTitleAndRating", "Smark\r" "Totaxi\r" "RaR\r" + PgDn, {}, 99, Tapes{3, 7}, "R"},
    {"StarOrTitleAndRatingNoneOfTheAnd", "Smark\r" "Totaxi\r" "RaPG" + PgDn, {}, 99, Tapes{7}},
    {"AndOnly", "Ksf" "Ra" "PG" + PgDn, {}, 99, Tapes{7}},
    {"OrOnly", "Kdr" "Kowe" "Komu" + PgDn, {}, 99, Tapes{3, 4, 5}},
    // A prefix in any letter case, never a part further on.
    {"StarPrefixNotSubstring", "SJO\r" + PgDn, {}, 99, Tapes{3, 4}, "JO"},
    {"StarPrefixInSmallLetters", "Sjo\r" + PgDn, {}, 99, Tapes{3, 4}, "JO"},
    {"CoStarPrefix", "Cro\r" + PgDn, {}, 99, Tapes{3}},
    // The field's trailing blanks are part of it: "R " begins with "R".
    {"OneLetterRatingIsAPrefix", "RR\r" + PgDn, {}, 99, Tapes{1, 2, 3}},
    // 31 characters typed: longer than the title, so never its beginning.
    {"EntryLongerThanTheField", "Thoneysuckle rose" + std::string(14, ' ') + "x" + PgDn, {}, 99, Tapes{}},
    // Nothing the user types is evaluated: quotes and brackets are text.
    {"QuotesAndBracketsLiteral", "Tsay \"hi\" (1)\r" + PgDn, {}, 99, Tapes{8}, "SAY \"HI\" (1)"},
    {"ExpressionTypedIsText", "T\") .OR. .T. .OR. (\"\r" + PgDn, {}, 99, Tapes{}},
    {"QuoteAloneIsText", "T'\r" + PgDn, {}, 99, Tapes{}},
    // A leading blank refuses the entry; the two-character fields take " X".
    {"LeadingBlankRefused", "T alien\r" + PgDn, 3, 99, std::nullopt},
    {"BlankThenLetterAccepted", "R P" + PgDn, {}, 99, Tapes{}, " P"},
    {"BlankEntryRefused", "T\r" "Talien\r" + PgDn, {}, 99, Tapes{1, 2}},
    // Esc in the entry after the connector: the connector goes with the item,
    // so the next condition joins with its own.
    {"EscAfterConnectorDropsIt", "Talien\r" "So" + Esc + "Kasf" + PgDn, {}, 99, Tapes{1, 2}},
    {"EscAfterConnectorThenPgDn", "Talien\r" "So" + Esc + PgDn, {}, 99, Tapes{1, 2}, "ALIEN"},
    // The connector question takes A or O only: any other answer and Esc ask again.
    {"ConnectorAsksAgain", "Talien\r" "Sx" + Esc + "z" "A" "sig\r" + PgDn, {}, 99, Tapes{1, 2}},
    // Keys with no use (Tab, Ins, Del, Backspace, Ctrl+B) choose nothing on the
    // menu and answer nothing at the connector question; PgUp and Ctrl+W
    // choose the highlighted item, as Enter does.
    {"KeysWithNoUseChooseNothing", "\t\x16\x07\x08\x02" "Talien\r" "S" "\t\x07\x08\x02" "a" "sig\r" + PgDn, {}, 99,
     Tapes{1, 2}},
    {"PgUpAndCtrlWChooseTheHighlightedItem", "\x12" "alien\r" "\x17" "a" "aliens\r" + PgDn, {}, 99, Tapes{2}},
    // A fifth item after four conditions: no question, no dialog.
    {"FifthItemIgnored", "Kdr" "Kowe" "Komu" "Koco" "C" "T" + PgDn, {}, 99, Tapes{3, 4, 5, 6, 8}, "CO"},
    // The second and third free fields: Source and Year, below the letters.
    {"SecondFreeField", Down + Down + Down + Down + Down + Down + Enter + "x\r" + PgDn, {}, 99, Tapes{}, "X"},
    // PgDn with nothing accepted: the whole collection, whatever was in force.
    {"PgDnWithNothing", PgDn, 3, 99, std::nullopt},
    // Esc cancels, also after conditions were accepted: the filter as it was.
    {"EscAtTheStart", Esc, 3, 55, Tapes{3}},
    {"EscAfterConditions", "Talien\r" "Kosf" + Esc, 3, 55, Tapes{3}, "SF"},
    {"EscWithNoFilterBefore", "Talien\r" + Esc, {}, 55, std::nullopt, "ALIEN"},
};

class Combination : public KomboZTest, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(Combination, FilterLeftInForce) {
    const ComboCase& c = GetParam();
    const Result got = runKomboZ(c.keys, c.before);
    EXPECT_EQ(got.inc, c.inc);
    EXPECT_EQ(got.passing, c.passing);
    if (!c.selectn.empty()) {
        EXPECT_EQ(got.selectn, c.selectn);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Combination, ::testing::ValuesIn(kCombos),
                         [](const auto& info) { return std::string(info.param.name); });

int shade219At(HeadlessTerminal& t, const std::string& snapshot, int row, int col, int n) {
    return t.snapshotText(snapshot, row, col, n) == shown(rep(219, n));
}

TEST_F(KomboZTest, HintPanelMenuAndShadows) {
    term().snapshot("menu");
    term().press(key::Down);
    term().snapshot("second");
    runKomboZ(Esc);
    const ScreenText expected[] = {
        {"menu", 1, 28, "\xC9" + rep(205, 47) + "\xBB"},
        {"menu", 2, 29, "   Highlight Option With \x18 Or \x19 And Press \x11\xD9"},
        {"menu", 3, 29, "Or Enter The First Letter Of The Option Desired"},
        {"menu", 4, 29, std::string(14, ' ') + "ESC=Exit PageDown=Done" + std::string(11, ' ')},
        {"menu", 5, 28, "\xC8" + rep(205, 47) + "\xBC"},
        {"menu", 11, 17, "\xC9" + rep(205, 8) + "\xBB"},
        {"menu", 12, 18, "Title   "},
        {"menu", 13, 18, "Star    "},
        {"menu", 14, 18, "CoStar  "},
        {"menu", 15, 18, "Kategory"},
        {"menu", 16, 18, "Rating  "},
        {"menu", 17, 18, "Director"},
        {"menu", 18, 18, "Source  "},
        {"menu", 19, 18, "Year    "},
        {"menu", 20, 17, "\xC8" + rep(205, 8) + "\xBC"},
        // Two blanks between the colon and "With" before any name is chosen.
        {"menu", 24, 0, "KomboZed:  With 4 Left"},
        {"second", 24, 0, "KomboZed:  With 4 Left"},
    };
    EXPECT_SHOWN(*this, expected);
    for (int row = 2; row <= 5; ++row) EXPECT_TRUE(shade219At(term(), "menu", row, 77, 2)) << row;
    EXPECT_TRUE(shade219At(term(), "menu", 6, 29, 50));
    for (int row = 11; row <= 20; ++row) EXPECT_TRUE(shade219At(term(), "menu", row, 27, 2)) << row;
    EXPECT_TRUE(shade219At(term(), "menu", 21, 18, 11));
    EXPECT_NE(term().snapshotAttr("menu", 12, 18), term().snapshotAttr("menu", 13, 18));  // highlight on Title
}

TEST_F(KomboZTest, NamesAndCriteriaLeftOnTheMessageLine) {
    term().type("Talien\r");
    term().snapshot("one");
    term().type("Sa");
    term().press(key::Esc);
    term().snapshot("dropped");
    term().type("Kasf");
    term().snapshot("two");
    term().type("Ra");
    term().type(" \r");  // refused
    term().snapshot("refused");
    runKomboZ(PgDn);
    const ScreenText expected[] = {
        {"one", 24, 0, "KomboZed: Title  With 3 Left"},
        {"dropped", 24, 0, "KomboZed: Title  With 3 Left"},
        {"two", 24, 0, "KomboZed: Title Category  With 2 Left"},
        {"refused", 24, 0, "KomboZed: Title Category  With 2 Left"},
    };
    EXPECT_SHOWN(*this, expected);
}

TEST_F(KomboZTest, FreeFieldNamesKeepTheirCaptions) {
    term().type("Dx\r");
    term().type("Y");
    term().type("o1\r");
    term().snapshot("names");
    runKomboZ(PgDn);
    EXPECT_TRUE(showsAt("names", 24, 0, "KomboZed: Director Year   With 2 Left"));
}

// Each item's question, centred with its entry, and the entry one column on.
struct DialogCase {
    const char* name;
    std::string keys;  // to the item
    std::string prompt;
    int promptCol, entryCol, entryWidth;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

const DialogCase kDialogs[] = {
    {"Title", "T", "What Is The Desired Title?", 11, 38, 31},
    {"Star", "S", "Who Is The Desired Star?", 12, 37, 31},
    {"CoStar", "C", "Who Is The Desired CoStar?", 11, 38, 31},
    {"Kategory", "K", "What Is The Desired Category?", 24, 54, 2},
    {"Rating", "R", "What Is The Desired Rating?", 25, 53, 2},
    {"Director", "D", "What Is The Desired Director?", 10, 40, 31},
    {"Source", Down + Down + Down + Down + Down + Down + Enter, "What Is The Desired Source?", 11, 39, 30},
    {"Year", "Y", "What Is The Desired Year ?", 24, 51, 5},
};

class Dialog : public KomboZTest, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(Dialog, PromptAndEntryColumns) {
    const DialogCase& c = GetParam();
    term().type(c.keys);
    term().snapshot("dialog");
    runKomboZ(Esc + Esc);
    EXPECT_TRUE(showsAt("dialog", 11, c.promptCol, c.prompt));
    EXPECT_TRUE(showsAt("dialog", 12, 33, "{ESC To Exit}"));
    EXPECT_TRUE(showsAt("dialog", 11, c.entryCol - 1, " "));
    const uint8_t entry = term().snapshotAttr("dialog", 11, c.entryCol);
    EXPECT_NE(entry, term().snapshotAttr("dialog", 11, c.entryCol - 1));
    EXPECT_EQ(entry, term().snapshotAttr("dialog", 11, c.entryCol + c.entryWidth - 1));
    EXPECT_NE(entry, term().snapshotAttr("dialog", 11, c.entryCol + c.entryWidth));
}

INSTANTIATE_TEST_SUITE_P(Items, Dialog, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

// Captions of other widths: the question is still centred with its entry.
TEST_F(KomboZTest, OtherCaptionWidthsStayCentred) {
    term().type("D");
    term().snapshot("first");
    term().press(key::Esc);
    term().type("B");
    term().snapshot("third");
    term().press(key::Esc);
    term().press(key::Esc);
    EXPECT_EQ(run([](State& s) {
                  s.U1 = "Dir";
                  s.U3 = "Box";
                  COMBOZ(s);
              }).ending,
              ProgramDriver::Ending::Returned);
    EXPECT_TRUE(showsAt("first", 11, 12, "What Is The Desired Dir? "));    // (80 - 24 - 31) / 2
    EXPECT_TRUE(showsAt("third", 11, 25, "What Is The Desired Box? "));  // (80 - 24 - 6) / 2
    EXPECT_TRUE(showsAt("third", 24, 0, "KomboZed:  With 4 Left"));
}

TEST_F(KomboZTest, ConnectorQuestion) {
    term().type("Talien\r");
    term().type("S");
    term().snapshot("question");
    term().type("x");
    term().snapshot("again");
    term().press(key::Esc);
    term().snapshot("after Esc");
    runKomboZ("a" + Esc + Esc);
    const ScreenText expected[] = {
        {"question", 11, 33, "{A}nd/{O}r?"},
        {"question", 11, 45, " "},
        {"question", 12, 35, "{A or O}"},
        {"again", 11, 33, "{A}nd/{O}r?"},
        // Asked again, the field holds the answer given last; blank only the first time.
        {"again", 11, 45, "x"},
        {"after Esc", 11, 33, "{A}nd/{O}r?"},
        {"after Esc", 11, 45, "x"},
    };
    EXPECT_SHOWN(*this, expected);
    EXPECT_NE(term().snapshotAttr("question", 11, 45), term().snapshotAttr("question", 11, 44));
}

}  // namespace
}  // namespace mq::test
