// Items 1 to 5: the index rebuilt on another key, kept after a restart and
// followed by every screen; F1's numbers do not depend on it.
#include "utility/utility_fixture.h"

namespace mq::test {
namespace {

struct OrderCase {
    const char* name;
    char before, letter;  // an order set first, then the item under test
    const char* key;
    std::vector<double> tapes;  // in index order
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

const OrderCase kOrders[] = {
    {"TitleOrder", 'n', 't', "TITLE", {2, 3, 1}},  {"NumberOrder", 't', 'n', "TNUM", {1, 2, 3}},
    {"ArtistOrder", 'n', 'a', "STAR", {1, 3, 2}},  {"RatingOrder", 'n', 'r', "RATE", {3, 1, 2}},
    {"CategoryOrder", 'n', 'c', "CAT", {3, 2, 1}},
};

class FileOrder : public UtilityTest, public ::testing::WithParamInterface<OrderCase> {
public:
    void SetUp() override {
        UtilityTest::SetUp();
        p.appendVideo({{"TNUM", 1.0}, {"TITLE", "Zulu"}, {"STAR", "Caine"}, {"RATE", "PG"}, {"CAT", "WA"}});
        p.appendVideo({{"TNUM", 2.0}, {"TITLE", "Alien"}, {"STAR", "Weaver"}, {"RATE", "R"}, {"CAT", "SF"}});
        p.appendVideo({{"TNUM", 3.0}, {"TITLE", "Brazil"}, {"STAR", "Pryce"}, {"RATE", "15"}, {"CAT", "CO"}});
    }
};

TEST_P(FileOrder, RebuildsTheIndexOnItsKeyForGood) {
    const OrderCase& c = GetParam();
    term().type(std::string(1, c.before));
    term().type(std::string(1, c.letter));
    runUtilities();
    EXPECT_EQ(indexKey(), c.key);
    std::vector<double> tapes;
    for (const StoredVideo& v : inIndexOrder()) tapes.push_back(v.tnum);
    EXPECT_EQ(tapes, c.tapes);
    if (perlModuleInstalled("XBase::Index")) {
        EXPECT_EQ(peerIndex().size(), 3u);
    }
}

INSTANTIATE_TEST_SUITE_P(Items, FileOrder, ::testing::ValuesIn(kOrders),
                         [](const auto& info) { return std::string(info.param.name); });

// Title Order, back to the main menu, Change Video: the pick list is in
// title order, and so it is when the program is started again. F1 still
// names the highest tape number and the first one missing.
TEST_F(UtilityTest, TitleOrderIsWhatChangeVideoListsStillAfterARestart) {
    addVideos({{1, "Zulu"}, {2, "Alien"}, {4, "Brazil"}});
    for (int run = 0; run < 2; ++run) {
        const std::string n = std::to_string(run);
        term().type("x");               // the title page
        if (run == 0) {
            term().type("u");
            term().type("t");           // Title Order
            term().press(key::Esc);
        }
        term().type("c");
        term().snapshot("list " + n);
        term().press(key::F1);
        term().snapshot("numbers " + n);
        term().type(" ");
        term().press(key::Esc);
        term().press(key::Esc);         // the program ends
        EXPECT_EQ(p.runProgram().ending, ProgramDriver::Ending::EndRun);
        st = &p.state();
        SCOPED_TRACE("run " + n);
        EXPECT_TRUE(showsAt("list " + n, 2, 11, item(2, "Alien")));
        EXPECT_TRUE(showsAt("list " + n, 3, 11, item(4, "Brazil")));
        EXPECT_TRUE(showsAt("list " + n, 4, 11, item(1, "Zulu")));
        EXPECT_TRUE(showsAt("numbers " + n, 12, 25, "Highest Number In Use....   4"));
        EXPECT_TRUE(showsAt("numbers " + n, 13, 26, "Next Missing Number....   3"));
    }
}

}  // namespace
}  // namespace mq::test
