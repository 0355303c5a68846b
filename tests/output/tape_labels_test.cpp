// Front and spine labels byte for byte for tapes of one to seven videos, the
// alignment labels, the order question with the temporary index, a visit
// from the print pause, and the clean-up.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "app/catalogue_files.h"
#include "app/colour_setup.h"
#include "output/output_fixture.h"
#include "output/outputs_menu.h"
#include "services/base/paths.h"
#include "services/table/locks.h"
#include "shell/main_program.h"
#include "support/flow/shell_script.h"
#include "support/small_disk.h"

namespace mq::test {
namespace {

std::string four(double number) {
    char text[16];
    std::snprintf(text, sizeof text, "%4.0f", number);
    return text;
}

const std::string kNine(9, ' '), kReset = "\x1B@";

struct OnLabel {
    double start;
    std::string title;
};

// The five lines of a front label, from the layout table.
std::vector<std::string> front(double tnum, const std::vector<OnLabel>& v) {
    const std::string n = four(tnum), p = pitch12();
    const auto st = [&](size_t i) { return four(v[i].start) + "  " + stored(v[i].title, 30); };
    const auto five = [&](size_t i) { return kNine + p + four(v[i].start) + " " + stored(v[i].title, 30); };
    switch (v.size()) {
        case 1: return {"        " + big(n), "", st(0), " ", ""};
        case 2: return {"        " + big(n), "", st(0), st(1), " "};
        case 3: return {"        " + big(n), "", st(0), st(1), st(2)};
        case 4: return {"        " + std::string(1, kEnlarge) + n, st(0), st(1), st(2), st(3)};
        default:
            return {five(0), five(1), big(n) + p + " " + four(v[2].start) + " " + stored(v[2].title, 30), five(3),
                    five(4)};
    }
}

std::vector<std::string> spine(double tnum, const std::vector<OnLabel>& v) {
    const std::string n = four(tnum), p = pitch12();
    const auto t = [&](size_t i) { return p + kNine + stored(v[i].title, 30); };
    const auto withNumber = [&](size_t i) { return big(n) + p + " " + stored(v[i].title, 30); };
    switch (v.size()) {
        case 1: return {" ", "", withNumber(0), " ", ""};
        case 2: return {"", t(0), big(n), t(1), " "};
        case 3: return {"", t(0), withNumber(1), t(2), " "};
        case 4: return {t(0), t(1), big(n), t(2), t(3)};
        default: return {t(0), t(1), withNumber(2), t(3), t(4)};
    }
}

using LabelMaker = std::vector<std::string> (*)(double, const std::vector<OnLabel>&);

void label(Expected& e, LabelMaker make, double tnum, const std::vector<OnLabel>& videos) {
    for (const std::string& line : make(tnum, videos)) e.line(line);
    e.line(kReset);
}

// Tapes 11, 22, 33, 44, 55 and 77 holding 1, 2, 3, 4, 5 and 7 videos.
std::vector<std::pair<double, std::vector<OnLabel>>> tapes() {
    std::vector<std::pair<double, std::vector<OnLabel>>> all;
    for (int count : {1, 2, 3, 4, 5, 7}) {
        const double tnum = count * 11;
        std::vector<OnLabel> videos;
        for (int k = 1; k <= count; ++k) videos.push_back({k * 100.0 + count, "Tape " + four(tnum) + " feature " + std::to_string(k)});
        all.emplace_back(tnum, videos);
    }
    return all;
}

class LabelTest : public OutputFlowTest {
public:
    void addTapes() {
        for (const auto& [tnum, videos] : tapes())
            for (const OnLabel& v : videos) {
                Video video;
                video.tnum = tnum;
                video.start = v.start;
                video.title = v.title;
                add(video);
            }
    }
    // The outputs menu item, the answers at the two questions, the run, Esc.
    void labels(const char* item, const std::string& answers, const std::string& typedAhead = {}) {
        term().type(item);
        term().type(answers);
        term().type(typedAhead);
        term().hold();
        term().press(key::Esc);
    }
    bool temporaryIndexOnDisk() const { return std::filesystem::exists(p.home() / "TEMP.NTX"); }
};

struct Kind {
    const char* name;
    const char* item;
    LabelMaker make;
};
void PrintTo(const Kind& c, std::ostream* os) { *os << c.name; }

class LabelLayouts : public LabelTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(LabelLayouts, OneLabelPerTapeAndFiveVideosToALabel) {
    addTapes();
    labels(GetParam().item, "NY");  // no alignment test; the table is in tape order
    EXPECT_EQ(runOutputs().ending, ProgramDriver::Ending::Returned);
    Expected e;
    for (const auto& [tnum, videos] : tapes()) {
        // The videos after the fifth continue on a further label of the same tape.
        for (size_t from = 0; from < videos.size(); from += 5)
            label(e, GetParam().make, tnum,
                  std::vector<OnLabel>(videos.begin() + static_cast<long>(from),
                                       videos.begin() + static_cast<long>(std::min(from + 5, videos.size()))));
    }
    EXPECT_EQ(printed(), e.bytes);  // six lines a label and no eject
    EXPECT_FALSE(temporaryIndexOnDisk());
}

INSTANTIATE_TEST_SUITE_P(Kinds, LabelLayouts,
                         ::testing::Values(Kind{"Front", "F", front}, Kind{"Spine", "S", spine}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelTest, FrontLabelOfOneVideo) {
    Video v;
    v.tnum = 7;
    v.start = 15;
    v.title = "Alien";
    add(v);
    labels("F", "NY");
    runOutputs();
    const std::vector<std::string> lines = printedLines(printed());
    const std::vector<std::string> expected = {"        " + big("   7"), "", "  15  " + stored("Alien", 30), " ", "", kReset};
    EXPECT_EQ(lines, expected);
}

// A tape number field holding odd bytes (here "nan", which reads as no
// number at all) still gets its label, and the run goes on to the next tape.
TEST_F(LabelTest, ATapeNumberOfOddBytesStillGetsALabel) {
    Video odd;
    odd.tnum = 4321;
    odd.title = "Odd";
    add(odd);
    Video next;
    next.tnum = 5;
    next.title = "Next";
    add(next);
    st->db.closeAll();
    const std::filesystem::path table = *hostPath(st->tablePath());
    {
        std::fstream file(table, std::ios::in | std::ios::out | std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(file), {});
        const size_t at = bytes.find("4321");
        ASSERT_NE(at, std::string::npos);
        file.seekp(static_cast<std::streamoff>(at));
        file.write(" nan", 4);
    }
    ASSERT_TRUE(openCatalogue(*st));
    labels("F", "NY");
    EXPECT_EQ(runOutputs().ending, ProgramDriver::Ending::Returned);
    const std::vector<std::string> lines = printedLines(printed());
    ASSERT_EQ(lines.size(), 12u);
    // Two labels of one video, in the catalogue's title order.
    EXPECT_EQ(lines[2], "   0  " + stored("Next", 30));
    EXPECT_EQ(lines[8], "   0  " + stored("Odd", 30));
}

std::vector<std::string> alignmentLabel(bool isFront) {
    const std::string p = pitch12(), x25(25, 'X'), x26(26, 'X'), x30(30, 'X');
    if (isFront)
        return {p + kNine + "1234 " + x25, kNine + p + "1234 " + x25, big("1234") + p + " 1234 " + x25,
                kNine + p + "1234 " + x26, kNine + p + "1234 " + x26, "\r"};
    return {p + kNine + "1234 " + x25, kNine + p + x30, big("1234") + p + " " + x30, kNine + p + x30, kNine + p + x30,
            "\r"};
}

struct Alignment {
    const char* name;
    const char* item;
    std::string answers;  // at the alignment question (each ends it)
    int testLabels;
};
void PrintTo(const Alignment& c, std::ostream* os) { *os << c.name; }

const Alignment kAlignments[] = {
    {"FrontTwice", "F", "\r\rN", 2},  // Enter keeps the Y offered
    {"SpineOnce", "S", "YN", 1},
    {"SmallYIsNo", "F", "y", 0},
    {"N", "S", "N", 0},
    {"PgUpKeepsTheYOffered", "F", "\x12N", 1},
    {"DelLeavesABlankAnswer", "S", "\x07\r", 0},
};

class AlignmentTest : public LabelTest, public ::testing::WithParamInterface<Alignment> {};

TEST_P(AlignmentTest, TestLabelsWhileTheAnswerIsACapitalY) {
    Video v;
    v.tnum = 3;
    v.title = "Brazil";
    add(v);
    term().type(GetParam().item);
    term().snapshot("question");
    term().type(GetParam().answers);
    term().snapshot("order");
    term().type("Y");
    term().hold();
    term().press(key::Esc);
    runOutputs();
    const bool isFront = std::string(GetParam().item) == "F";
    Expected e;
    for (int i = 0; i < GetParam().testLabels; ++i)
        for (const std::string& line : alignmentLabel(isFront)) e.line(line);
    label(e, isFront ? front : spine, 3, {{0, "Brazil"}});
    EXPECT_EQ(printed(), e.bytes);
    const ScreenText expected[] = {
        {"question", 11, 27, "Test Printer Alignment? Y"},
        {"question", 12, 36, "{Y or N}"},
        {"order", 11, 21, "Is The File Indexed By Tape Number? N"},
        {"order", 12, 36, "{Y or N}"},
    };
    EXPECT_SHOWN(*this, expected);
}

INSTANTIATE_TEST_SUITE_P(Answers, AlignmentTest, ::testing::ValuesIn(kAlignments),
                         [](const auto& info) { return std::string(info.param.name); });

// Tape 2's videos lie apart in title order: rec 1 "A" (tape 2), rec 2 "B"
// (tape 1), rec 3 "C" (tape 2).
class TitleOrder : public LabelTest {
public:
    void SetUp() override {
        LabelTest::SetUp();
        for (const auto& [tnum, title] : std::vector<std::pair<double, std::string>>{{2, "A"}, {1, "B"}, {2, "C"}}) {
            Video v;
            v.tnum = tnum;
            v.title = title;
            add(v);
        }
    }
    // Runs the outputs in title order; afterwards the order and record the
    // table was left with.
    void runInTitleOrder(const Filter& filter = {}) {
        run([&](State& s) {
            WorkArea& area = s.main();
            area.indexOn("TITLE", s.indexPath());
            if (filter) area.setFilter(filter);
            area.goTop();
            VIDLNL(s);
            area.clearFilter();
            area.goTop();
            firstAfter = area.str("TITLE").substr(0, 1);
            area.skip(1);
            secondAfter = area.str("TITLE").substr(0, 1);
        });
    }
    std::string firstAfter, secondAfter;
};

TEST_F(TitleOrder, WithoutTheTemporaryIndexATapeApartGetsTwoLabels) {
    labels("F", "NY");
    runInTitleOrder();
    Expected e;
    label(e, front, 2, {{0, "A"}});
    label(e, front, 1, {{0, "B"}});
    label(e, front, 2, {{0, "C"}});
    EXPECT_EQ(printed(), e.bytes);
}

TEST_F(TitleOrder, TheTemporaryIndexPutsTheTapeTogetherAndTheNormalIndexComesBack) {
    labels("F", "Nn");
    runInTitleOrder();
    Expected e;
    label(e, front, 1, {{0, "B"}});
    label(e, front, 2, {{0, "A"}, {0, "C"}});
    EXPECT_EQ(printed(), e.bytes);
    EXPECT_EQ(firstAfter + secondAfter, "AB");  // title order again
    EXPECT_FALSE(temporaryIndexOnDisk());
}

// A run that was killed left its temporary index behind, and another xBase
// program is changing a video (it holds its lock): the next run builds its
// own index all the same, where building over the old one needed the table
// to itself and ended the run with "EXCLUSIVE REQUIRED".
TEST_F(TitleOrder, ATemporaryIndexLeftBehindIsNoHindranceWhileAnotherProgramChanges) {
    std::filesystem::copy_file(p.file("VIDEO.NTX"), p.home() / "TEMP.NTX");
    const int other = ::open(p.file(st->TT).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    labels("F", "Nn");
    EXPECT_EQ(run([other](State& s) {
                  s.main().indexOn("TITLE", s.indexPath());
                  s.main().goTop();
                  ASSERT_TRUE(locks::take(other, locks::Write, locks::recordByte(1)));
                  VIDLNL(s);
              }).ending,
              ProgramDriver::Ending::Returned);
    ::close(other);
    Expected e;
    label(e, front, 1, {{0, "B"}});
    label(e, front, 2, {{0, "A"}, {0, "C"}});
    EXPECT_EQ(printed(), e.bytes);
    EXPECT_FALSE(temporaryIndexOnDisk());
}

// A catalogue whose data file is named TEMP has TEMP.NTX as its own index:
// a label run, with or without the tape-number order, leaves it as it was.
TEST_F(TitleOrder, ACatalogueNamedTempKeepsItsIndex) {
    for (const char* answers : {"NY", "NN"}) {
        SCOPED_TRACE(answers);
        labels("F", answers);
        run([&](State& s) {
            s.SS = "TEMP";
            s.main().indexOn("TITLE", s.indexPath());
            s.main().goTop();
            VIDLNL(s);
        });
        ASSERT_TRUE(temporaryIndexOnDisk());
        EXPECT_FALSE(std::filesystem::exists(p.home() / "TEMP_.NTX"));  // the run's own index is gone
        const std::vector<StoredVideo> order = inIndexOrder();
        ASSERT_EQ(order.size(), 3u);
        EXPECT_EQ(order[0].title + order[1].title + order[2].title, "ABC");
        ASSERT_TRUE(openCatalogue(*st));
    }
}

TEST_F(TitleOrder, APartlySelectedTapeCarriesTheSelectedVideosAlone) {
    labels("S", "NN");
    runInTitleOrder([](const WorkArea& a) { return a.str("TITLE")[0] != 'C'; });
    Expected e;
    label(e, spine, 1, {{0, "B"}});
    label(e, spine, 2, {{0, "A"}});
    EXPECT_EQ(printed(), e.bytes);
}

// The selection and the normal order stay for the next output: a Listing
// after labels in tape-number order prints the selected videos in title order.
TEST_F(TitleOrder, AListingAfterLabelsInTapeOrderKeepsTheSelectionAndTheNormalOrder) {
    term().type("S");
    term().type("NN");
    term().hold();
    term().type("L");
    term().hold();
    term().press(key::Esc);
    runInTitleOrder([](const WorkArea& a) { return a.str("TITLE")[0] != 'C'; });
    const std::string bytes = printed();
    const size_t listing = bytes.find("Moviquarium Listing");
    ASSERT_NE(listing, std::string::npos);
    std::string titles;
    for (const std::string& line : printedLines(bytes.substr(listing)))
        if (line.size() == 80) titles += line.substr(19, 1);
    EXPECT_EQ(titles, "AB");
}

// F1 from the pause of a label run in the temporary order: the run goes on
// in that order from where it stood.
TEST_F(TitleOrder, QuickInfoFromThePrintPauseLeavesTheRunAlone) {
    term().type("F");
    term().type("NN");
    term().type("p");           // taken with the first label: the pause before it
    term().press(key::F1);      // from the pause
    term().snapshot("quick info");
    term().type(" ");           // leaves the quick information
    term().type("x");           // resumes printing
    term().hold();
    term().press(key::Esc);
    runInTitleOrder();
    Expected e;
    label(e, front, 1, {{0, "B"}});
    label(e, front, 2, {{0, "A"}, {0, "C"}});
    EXPECT_EQ(printed(), e.bytes);
    EXPECT_TRUE(showsAt("quick info", 12, 25, "Highest Number In Use....   2"));
    EXPECT_FALSE(temporaryIndexOnDisk());
}

// Where the run looks for a P: before a label of one to four videos, after
// line 1 of a spine label of one, after the label of five.
struct PauseAt {
    const char* name;
    const char* item;
    int videos;
    std::vector<int> linesAtPauses;  // printed lines at each pause
};
void PrintTo(const PauseAt& c, std::ostream* os) { *os << c.name; }

const PauseAt kPauses[] = {
    {"FrontOfOne", "F", 1, {0, 6}},  // before the label, and after it: the key is still a p
    {"SpineOfOne", "S", 1, {1, 6}},
    {"FrontOfFour", "F", 4, {0, 6}},
    {"SpineOfFive", "S", 5, {6}},
};

class LabelPause : public LabelTest, public ::testing::WithParamInterface<PauseAt> {};

TEST_P(LabelPause, PausesWhereTheLayoutLooks) {
    for (int k = 0; k < GetParam().videos; ++k) {
        Video v;
        v.tnum = 9;
        v.title = "Feature " + std::to_string(k + 1);
        add(v);
    }
    std::vector<int> atPause;
    setKey(key::F2, [&](const std::string&, int, const std::string&) {
        atPause.push_back(static_cast<int>(printedLines(printed()).size()));
    });
    term().type(GetParam().item);
    term().type("NY");
    term().type("p");  // taken before the first tape
    for (size_t i = 0; i < GetParam().linesAtPauses.size(); ++i) {
        term().press(key::F2);
        term().type("p");  // resumes; the next look pauses again
        term().hold();
    }
    term().press(key::Esc);
    EXPECT_EQ(runOutputs().ending, ProgramDriver::Ending::Returned);
    EXPECT_EQ(atPause, GetParam().linesAtPauses);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LabelPause, ::testing::ValuesIn(kPauses),
                         [](const auto& info) { return std::string(info.param.name); });

struct Stop {
    const char* name;
    std::string keys;  // after the item letter
    int labels;
};
void PrintTo(const Stop& c, std::ostream* os) { *os << c.name; }

const Stop kStops[] = {
    {"EscAtTheAlignmentQuestion", "\x1B", 0},
    {"EscAtTheOrderQuestion", "N\x1B", 0},
    {"EscTakenBeforeTheFirstTape", "Nn\x1B", 0},
    {"EscTakenBeforeTheSecondTape", "Nnx\x1B", 1},
};

class LabelStop : public TitleOrder, public ::testing::WithParamInterface<Stop> {};

TEST_P(LabelStop, NothingMoreIsPrintedAndTheCleanUpRuns) {
    term().type("F");
    term().type(GetParam().keys);
    term().hold();
    term().press(key::Esc);
    runInTitleOrder();
    const std::string bytes = printed();
    EXPECT_EQ(static_cast<int>(printedLines(bytes).size()), 6 * GetParam().labels);
    EXPECT_EQ(bytes.find('\x0C'), std::string::npos);
    EXPECT_EQ(firstAfter + secondAfter, "AB");
    EXPECT_FALSE(temporaryIndexOnDisk());
}

INSTANTIATE_TEST_SUITE_P(Stops, LabelStop, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

// The tape-number order asked for on a data drive with no room for the
// temporary index: after the disk-full message the run ends there, as Esc
// at the question would, instead of printing the labels in no order at all.
TEST(LabelsOnAFullDrive, NothingIsPrintedOutOfOrderAndTheNormalIndexComesBack) {
    ProgramDriver p;
    const std::filesystem::path drive = p.mapDrive('D');
    SmallDisk disk(drive);
    if (!disk.mounted()) GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    p.setSetting("COLOUR.SET", "DAT", std::string("D"));
    State& st = p.state();
    loadSettings(st);
    createDataFiles(st);
    ASSERT_TRUE(openCatalogue(st));
    for (const auto& [tnum, title] : std::vector<std::pair<double, std::string>>{{2, "A"}, {1, "B"}, {2, "C"}})
        p.appendVideo({{"TNUM", tnum}, {"TITLE", title}});
    st.db.closeAll();
    pressTitleKey(p.term());
    p.term().type("LA");  // Labels&Listings, All
    p.term().act([&] { disk.fill(); });
    p.term().type("F");
    p.term().type("NN");  // no alignment test; put into tape-number order
    p.term().snapshot("full");
    p.term().act([&] { disk.free(); });
    p.term().type(" ");
    p.term().hold();
    p.term().snapshot("menu");
    p.term().press(key::Esc);
    p.term().press(key::Esc);
    EXPECT_TRUE(endedWith(p.runProgram(), 0));
    EXPECT_TRUE(shows(p.term(), "full", 11, 18, "The Disk Is Full! D:TEMP Is Left As It Was."));
    EXPECT_TRUE(shows(p.term(), "menu", 8, 16, "}Lists&Labels{"));
    closePrinter();
    EXPECT_FALSE(std::filesystem::exists(p.printerFile()) && std::filesystem::file_size(p.printerFile()) > 0);
    EXPECT_FALSE(std::filesystem::exists(drive / "TEMP.NTX"));
    Workspace db;
    WorkArea& area = db.select(1);
    ASSERT_TRUE(area.use((drive / "VIDEO.dat").string()));
    EXPECT_TRUE(area.indexMatches((drive / "VIDEO").string()));
}

}  // namespace
}  // namespace mq::test
