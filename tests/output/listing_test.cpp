// The Listing and the Catalog, byte for byte: headings, video lines and
// entries, page ends with the blank fill and the notice, the eject.
#include <algorithm>
#include <cstdio>

#include "output/output_fixture.h"
#include "output/print_run.h"

namespace mq::test {
namespace {

std::string rightIn(int width, long number) {
    char text[32];
    std::snprintf(text, sizeof text, "%*ld", width, number);
    return text;
}

// --- the Listing, from its rules ---------------------------------------------

void listingHeading(Expected& e, int page) {
    for (int i = 0; i < 4; ++i) e.line();
    e.line("Page" + rightIn(10, page) + big("   Moviquarium Listing") + pitch12());
    e.line("As Of:" + kDate);
    e.line(" ");
    e.line("Tape# Start R  C               Title                           Star");
    e.line(" ");
}

std::string listingLine(const Video& v) {
    char text[128];
    std::snprintf(text, sizeof text, "%4.0f  %4.0f  %-2s %-2s  %-30s %-30s", v.tnum, v.start, v.rate.c_str(),
                  v.cat.c_str(), v.title.c_str(), v.star.c_str());
    return text;
}

std::string expectedListing(const std::vector<Video>& videos) {
    std::vector<std::string> lines;
    for (const Video& v : videos) lines.push_back(listingLine(v));
    return linePages(listingHeading, lines);
}

std::vector<Video> numberedVideos(int count) {
    std::vector<Video> videos;
    for (int n = 1; n <= count; ++n) videos.push_back(numberedVideo(n));
    return videos;
}

class ListingPages : public OutputFlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(ListingPages, PrintsThePagesByteForByte) {
    const int count = GetParam();
    addNumbered(count);
    printThenLeave("L");
    EXPECT_EQ(runOutputs().ending, ProgramDriver::Ending::Returned);
    const std::string bytes = printed();
    EXPECT_EQ(bytes, expectedListing(numberedVideos(count)));
    const std::vector<std::string> firstPage = printedLines(bytes, true);
    ASSERT_EQ(firstPage.size(), 62u);
    EXPECT_EQ(firstPage[4], "Page         1" + big("   Moviquarium Listing") + pitch12());
    EXPECT_EQ(firstPage[61], kPageNotice);
    EXPECT_EQ(firstPage[60], " ");
}

// 51: one full page and one eject; 52: a second page of one video, 51
// blank lines and the notice; 0: the heading alone and the eject.
INSTANTIATE_TEST_SUITE_P(Counts, ListingPages, ::testing::Values(1, 51, 52, 103),
                         [](const auto& info) { return std::to_string(info.param) + "Videos"; });

TEST_F(OutputFlowTest, ListingOfFiftyTwoEndsWithOneVideoFiftyOneBlanksAndTheNotice) {
    addNumbered(52);
    printThenLeave("L");
    runOutputs();
    const std::string bytes = printed();
    const std::string second = bytes.substr(bytes.find("\x0C\x0D") + 2);
    const std::vector<std::string> lines = printedLines(second, true);
    ASSERT_EQ(lines.size(), 62u);
    EXPECT_EQ(lines[9], listingLine(numberedVideo(52)));
    for (int i = 10; i < 61; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], " ") << "line " << i;
    EXPECT_EQ(lines[4].substr(0, 14), "Page         2");
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\x0C'), 2);
}

TEST_F(OutputFlowTest, EmptySelectionPrintsTheHeadingAndEjects) {
    printThenLeave("L");
    runOutputs();
    Expected e;
    listingHeading(e, 1);
    e.eject();
    EXPECT_EQ(printed(), e.bytes);
}

TEST_F(OutputFlowTest, ErasedVideosAndEmptyCodesInTheListing) {
    add({numberedVideo(1), numberedVideo(2), numberedVideo(3)});
    st->main().go(2);
    st->main().markDeleted();
    st->main().goTop();
    st->DDH = "";  // an empty code sends the byte 0
    st->CPI = "";
    printThenLeave("L");
    runOutputs();
    const std::vector<std::string> lines = printedLines(printed());
    using namespace std::string_literals;
    EXPECT_EQ(lines[4], "Page         1\x1B\0\x01   Moviquarium Listing\x1B\0\0\x1B\0"s);
    EXPECT_EQ(lines[9], listingLine(numberedVideo(1)));
    EXPECT_EQ(lines[10], listingLine(numberedVideo(3)));
}

// --- the Catalog, from its rules ------------------------------------------------

void catalogHeading(Expected& e, int page) {
    for (int i = 0; i < 4; ++i) e.line();
    e.line("Page" + rightIn(10, page) + big("   Moviquarium Catalog") + pitch12());
    e.line("As Of:" + kDate);
}

bool shows(const std::string& line) { return !line.empty() && static_cast<unsigned char>(line[0]) > ' '; }

// Captions as COLOUR.SET ships them, with their stored widths.
const std::string kU1 = "Director", kU2 = "Source", kU3 = "Year ";

std::vector<std::string> catalogEntry(const Video& v) {
    std::vector<std::string> lines = {
        "",
        "Tape Number:" + rightIn(4, static_cast<long>(v.tnum)) + "        Title:" + stored(v.title, 30),
        "Rating:" + stored(v.rate, 2) + "        " + kU3 + ":" + stored(v.user3, 5) + "       Category:" +
            stored(v.cat, 2) + "       Start:" + rightIn(4, static_cast<long>(v.start)),
        "Star:" + stored(v.star, 30) + "          CoStar:" + stored(v.costar, 29),
        kU1 + ":" + stored(v.user1, 30) + "      " + kU2 + ":" + stored(v.user2, 29),
    };
    if (shows(v.synopsis[0])) lines.push_back(std::string(29, ' ') + "Synopsis" + std::string(29, ' '));
    for (const std::string& text : v.synopsis)
        if (shows(text)) lines.push_back("    " + stored(text, 60));
    return lines;
}

// The count starts at 5 on each page; a page ends after the entry that
// brings it to 50 or more, blank lines filling it while it is at most 59.
std::string expectedCatalog(const std::vector<Video>& videos) {
    Expected e;
    int page = 1, count = 5;
    catalogHeading(e, page);
    for (size_t i = 0; i < videos.size(); ++i) {
        for (const std::string& line : catalogEntry(videos[i])) e.line(line);
        count += static_cast<int>(catalogEntry(videos[i]).size());
        const bool last = i + 1 == videos.size();
        if (count >= 50 || last) {
            for (; count <= 59; ++count) e.line(" ");
            e.line(kPageNotice);
            if (!last) {
                e.eject();
                catalogHeading(e, ++page);
                count = 5;
            }
        }
    }
    e.eject();
    return e.bytes;
}

Video withSynopsis(int n, int lines) {
    Video v = numberedVideo(n);
    v.costar = "CoStar " + std::to_string(n);
    v.user1 = "Director " + std::to_string(n);
    v.user2 = "Source";
    v.user3 = "1984";
    for (int i = 0; i < lines; ++i) v.synopsis[static_cast<size_t>(i)] = "Line " + std::to_string(i + 1) + " of the story.";
    return v;
}

TEST_F(OutputFlowTest, CatalogEntryFromLine49WithEightSynopsisLinesIsFollowedByTheNotice) {
    std::vector<Video> videos;
    for (int n = 1; n <= 7; ++n) videos.push_back(withSynopsis(n, 0));  // count 40
    videos.push_back(withSynopsis(8, 3));                                // 5 + 2 + 2: count 49
    videos.push_back(withSynopsis(9, 8));                                // 5 + 2 + 7: count 63
    videos.push_back(withSynopsis(10, 1));                               // page 2
    add(videos);
    printThenLeave("C");
    runOutputs();
    const std::string bytes = printed();
    EXPECT_EQ(bytes, expectedCatalog(videos));
    const std::vector<std::string> page = printedLines(bytes, true);
    ASSERT_EQ(page.size(), 6u + 7 * 5 + 9 + 14 + 1);  // no blank fill: the notice follows the entry
    EXPECT_EQ(page[page.size() - 2], "    " + stored("Line 8 of the story.", 60));
    EXPECT_EQ(page.back(), kPageNotice);
}

TEST_F(OutputFlowTest, CatalogSynopsisLinesThatBeginWithABlankAreLeftOut) {
    Video v = withSynopsis(1, 0);
    v.synopsis[0] = " starts with a blank";
    v.synopsis[1] = "Second line";
    v.synopsis[2] = " hidden";
    v.synopsis[3] = "Fourth line";
    add(v);
    printThenLeave("C");
    runOutputs();
    const std::string bytes = printed();
    EXPECT_EQ(bytes, expectedCatalog({v}));
    const std::vector<std::string> lines = printedLines(bytes);
    EXPECT_EQ(lines[11], "    " + stored("Second line", 60));  // no "Synopsis" heading
    EXPECT_EQ(lines[12], "    " + stored("Fourth line", 60));
    EXPECT_EQ(lines[13], " ");
}

TEST_F(OutputFlowTest, CatalogOfManyVideosBreaksPagesBetweenEntries) {
    std::vector<Video> videos;
    for (int n = 1; n <= 30; ++n) videos.push_back(withSynopsis(n, n % 9));
    add(videos);
    printThenLeave("C");
    runOutputs();
    EXPECT_EQ(printed(), expectedCatalog(videos));
}

}  // namespace
}  // namespace mq::test
