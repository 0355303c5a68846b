// The record card: both forms at their columns, a full record shown whole,
// and the navigation step with and without a mouse.
#include "support/flow/video_flow_fixture.h"

namespace mq::test {
namespace {

struct NavigationCase {
    const char* name;
    int start;       // record picked from the list (1 to 3)
    int navigation;  // key at the navigation step
    int shown;       // record on the next card; 0: the end message and the list
};
void PrintTo(const NavigationCase& c, std::ostream* os) { *os << c.name; }

const NavigationCase kNavigation[] = {
    {"PageUpToPrevious", 2, key::PgUp, 1},
    {"PageUpOnFirstStays", 1, key::PgUp, 1},
    {"PageDownToNext", 2, key::PgDn, 3},
    {"PageDownOnLastEnds", 3, key::PgDn, 0},
    {"HomeToFirst", 3, key::Home, 1},
    {"EndToLast", 1, key::End, 3},
    {"LetterShowsTheSameAgain", 2, 'x', 2},
    {"F1IsNotBoundInTheSilentWait", 2, key::F1, 2},
};

class CardNavigationKeys : public VideoFlowTest, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(CardNavigationKeys, WithoutAMouse) {
    const NavigationCase& c = GetParam();
    addNumberedVideos(3);
    for (int i = 1; i < c.start; ++i) term().press(key::Down);
    term().press(key::Enter);
    term().press(key::PgDn);
    term().press(c.navigation);
    term().snapshot("next");
    term().press(key::Esc);
    if (c.shown) term().press(key::Esc);
    EXPECT_EQ(run(VIDUP).ending, ProgramDriver::Ending::Returned);
    if (c.shown) {
        EXPECT_TRUE(showsAt("next", 1, 36, "}Change{"));
        EXPECT_TRUE(showsAt("next", 4, 30, numbered(c.shown)));
        EXPECT_TRUE(paused.empty());
    } else {
        EXPECT_TRUE(showsAt("next", 21, 33, "}Video Change{"));
        ASSERT_EQ(paused.size(), 1u);
        EXPECT_EQ(paused[0].row11.substr(29, 21), "T-t-t-thats All Folks");
    }
    EXPECT_TRUE(term().tones().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, CardNavigationKeys, ::testing::ValuesIn(kNavigation),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoFlowTest, AnEmptyTitleReachedByNavigationEndsTheCards) {
    addVideos({{1, "Alien"}, {2, ""}});
    term().press(key::Enter);
    term().press(key::PgDn);
    term().press(key::PgDn);
    term().snapshot("list");
    term().press(key::Esc);
    run(VIDUP);
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0].row12.substr(28, 24), "{No More For That Input}");
    EXPECT_TRUE(showsAt("list", 21, 33, "}Video Change{"));
}

// Erased videos are not there for the card: Page Down passes over one, End
// stops at the last video left, and Page Down from it is the end.
TEST_F(VideoFlowTest, NavigationPassesOverErasedVideos) {
    addNumberedVideos(5);
    for (uint32_t recno : {2u, 5u}) {
        st->main().go(recno);
        st->main().markDeleted();
    }
    st->main().goTop();
    term().press(key::Enter);  // tape 1
    term().press(key::PgDn);
    term().press(key::PgDn);
    term().snapshot("next");
    term().press(key::PgDn);
    term().press(key::End);
    term().snapshot("end");
    term().press(key::PgDn);
    term().press(key::PgDn);
    term().snapshot("list");
    term().press(key::Esc);
    run(VIDUP);
    EXPECT_TRUE(showsAt("next", 4, 30, numbered(3)));
    EXPECT_TRUE(showsAt("end", 4, 30, numbered(4)));
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0].row11.substr(29, 21), "T-t-t-thats All Folks");
    EXPECT_TRUE(showsAt("list", 21, 33, "}Video Change{"));
}

struct MouseCase {
    char letter;  // picks the light-bar item that begins with it
    int shown;
};
void PrintTo(const MouseCase& c, std::ostream* os) { *os << "letter '" << c.letter << "'"; }

class CardNavigationMouse : public VideoFlowTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(CardNavigationMouse, LightBarOnTheKeyRow) {
    term().setMouse(true);
    addNumberedVideos(3);
    term().press(key::Down);
    term().press(key::Enter);  // record 2
    term().press(key::PgDn);
    term().snapshot("bar");
    term().type(std::string(1, GetParam().letter));
    term().snapshot("next");
    term().press(key::Esc);
    term().press(key::Esc);
    run(VIDUP);
    const ScreenText expected[] = {
        {"bar", 23, 10, "TOP"},  {"bar", 23, 20, "PREV"}, {"bar", 23, 33, "   ESC=Exit   "},
        {"bar", 23, 55, "NEXT"}, {"bar", 23, 66, "END"},  {"next", 4, 30, numbered(GetParam().shown)},
    };
    EXPECT_SHOWN(*this, expected);
    EXPECT_TRUE(showsAt("bar", 23, 24, std::string(9, ' ')));  // the key legend is blanked
}

INSTANTIATE_TEST_SUITE_P(Items, CardNavigationMouse,
                         ::testing::Values(MouseCase{'T', 1}, MouseCase{'P', 1}, MouseCase{'N', 3}, MouseCase{'E', 3}),
                         [](const auto& info) { return std::string(1, info.param.letter); });

// A title of 30 characters and eight synopsis lines of 60, typed on the add
// card, stored whole and shown whole by both forms.
TEST_F(VideoFlowTest, FullTitleAndSynopsisStoredAndShownWhole) {
    const std::string title = "The Thirty Character Title Abc";
    ASSERT_EQ(title.size(), 30u);
    std::vector<std::string> lines;
    for (int line = 1; line <= 8; ++line) {
        std::string text = "Line " + std::to_string(line) + " ";
        while (text.size() < 60) text += static_cast<char>('a' + text.size() % 26);
        lines.push_back(text);
    }
    // A field typed full moves on by itself; the last one ends the card.
    field("12");
    term().type(title);
    for (int i = 0; i < 8; ++i) term().press(key::Enter);  // start to the second user field
    for (const std::string& line : lines) term().type(line);
    term().snapshot("entry");
    answer('N');
    ASSERT_EQ(run(VIDADD).ending, ProgramDriver::Ending::Returned);

    Workspace db;
    WorkArea& area = db.select(1);
    st->db.closeAll();
    ASSERT_TRUE(area.use(st->tablePath()));
    area.go(1);
    EXPECT_EQ(area.str("TITLE"), title);
    for (int line = 1; line <= 8; ++line) EXPECT_EQ(area.str("COM" + std::to_string(line)), lines[line - 1]);
    area.close();

    ASSERT_TRUE(openCatalogue(*st));
    runToCard("view", VIDDEL);
    EXPECT_TRUE(showsAt("entry", 4, 30, title));
    EXPECT_TRUE(showsAt("view", 4, 21, "Feature: " + title));
    EXPECT_TRUE(showsAt("view", 2, 32, "Tape Number:   12"));
    for (int line = 1; line <= 8; ++line) {
        EXPECT_TRUE(showsAt("entry", 12 + line, 8, " " + std::string(1, ' ') + lines[line - 1] + " "));
        EXPECT_TRUE(showsAt("view", 12 + line, 9, lines[line - 1] + " "));
    }
}

// Every label of both forms at its row and column; each value starts where
// the entry form's input starts, the two numbers in four columns.
TEST_F(VideoFlowTest, BothFormsPlaceEveryLabelAndValue) {
    st->U1 = "Director";
    st->U2 = "Source";
    st->U3 = "Year ";
    p.appendVideo({{"TNUM", 7.0}, {"TITLE", std::string("Alien")}, {"START", 123.0}, {"RATE", std::string("R")},
                   {"CAT", std::string("SF")}, {"USER3", std::string("1979")},
                   {"STAR", std::string("Sigourney Weaver")}, {"COSTAR", std::string("Tom Skerritt")},
                   {"USER1", std::string("Ridley Scott")}, {"USER2", std::string("MGM")}});
    st->main().goTop();
    runToCard("entry", VIDUP);
    ASSERT_TRUE(openCatalogue(*st));
    runToCard("view", VIDDEL);
    const struct {
        int row, col;
        std::string label, value;
    } items[] = {
        {2, 32, "Tape Number:", "   7"},       {4, 21, "Feature:", "Alien"},
        {6, 5, "Start:", " 123"},              {6, 25, "Rating:", "R"},
        {6, 43, "Category:", "SF"},            {6, 63, "Year :", "1979"},
        {8, 1, "Starring:", "Sigourney Weaver"}, {8, 42, "CoStar:", "Tom Skerritt"},
        {9, 1, "Director:", "Ridley Scott"},   {9, 42, "Source:", "MGM"},
    };
    for (const auto& i : items) {
        const int valueCol = i.col + static_cast<int>(i.label.size()) + 1;
        EXPECT_TRUE(showsAt("entry", i.row, i.col, i.label + " " + i.value)) << i.label;
        EXPECT_TRUE(showsAt("view", i.row, i.col, i.label + " " + i.value)) << i.label;
        EXPECT_TRUE(showsAt("view", i.row, valueCol, i.value)) << i.label;
    }
    for (const char* form : {"entry", "view"}) EXPECT_TRUE(showsAt(form, 11, 36, "Synopsis")) << form;
}

TEST_F(VideoFlowTest, ShortUserCaptionsKeepTheInputsInPlace) {
    st->U3 = "Box  ";  // as COLOUR.SET holds it
    st->U1 = "Shelf";  // even when trimmed somewhere on the way
    p.appendVideo({{"TNUM", 1.0}, {"TITLE", std::string("Alien")}, {"USER3", std::string("VHS")},
                   {"USER1", std::string("Top left")}});
    st->main().goTop();
    runToCard("card", VIDUP);
    EXPECT_TRUE(showsAt("card", 6, 63, "Box  :"));
    EXPECT_TRUE(showsAt("card", 6, 70, "VHS"));
    EXPECT_TRUE(showsAt("card", 9, 1, "Shelf   :"));
    EXPECT_TRUE(showsAt("card", 9, 11, "Top left"));
}


// Labels, the display form and the list's items in the standard colour; the
// entry form's inputs and the highlighted item in the input colour.
TEST_F(VideoFlowTest, CardAndListColours) {
    addVideos({{1, "Alien"}, {2, "Brazil"}});
    term().snapshot("list");
    runToCard("entry", VIDUP);
    ASSERT_TRUE(openCatalogue(*st));
    runToCard("view", VIDDEL);
    const uint8_t standard = parseColourPair(st->S + "/" + st->B);
    const uint8_t input = parseColourPair(st->E + "/" + st->BAC);
    ASSERT_NE(standard, input);
    const struct {
        const char* snapshot;
        int row, col;
        uint8_t attr;
    } cells[] = {
        {"entry", 2, 32, standard}, {"entry", 2, 45, input},    {"entry", 4, 21, standard},
        {"entry", 4, 30, input},    {"entry", 6, 12, input},    {"entry", 9, 50, input},
        {"entry", 11, 36, standard}, {"entry", 13, 8, standard}, {"entry", 13, 10, input},
        {"entry", 20, 69, input},   {"view", 2, 45, standard},  {"view", 4, 30, standard},
        {"view", 13, 9, standard},  {"list", 2, 11, input},     {"list", 3, 11, standard},
        {"list", 4, 11, standard},  {"list", 6, 11, standard},
    };
    for (const auto& c : cells)
        EXPECT_EQ(term().snapshotAttr(c.snapshot, c.row, c.col), c.attr) << c.snapshot << " " << c.row << "," << c.col;
}

}  // namespace
}  // namespace mq::test
