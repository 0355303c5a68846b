// The notice of a too small terminal, broken at blanks for its width.
#include "platform/terminal/enlarge_notice.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace mq {
namespace {

std::vector<std::string> wordsOf(const std::vector<std::string>& lines) {
    std::vector<std::string> words;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        for (std::string word; in >> word;) words.push_back(word);
    }
    return words;
}

struct NoticeCase {
    int rows, cols;
    size_t lines;
};
class EnlargeNotice : public testing::TestWithParam<NoticeCase> {};

TEST_P(EnlargeNotice, BreaksOnlyAtBlanksAndFitsTheWidth) {
    const auto [rows, cols, count] = GetParam();
    const std::vector<std::string> lines = enlargeNotice(rows, cols);
    ASSERT_EQ(lines.size(), count);
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), static_cast<size_t>(cols)) << line;
        EXPECT_EQ(line.front() == ' ' || line.back() == ' ', false) << line;
    }
    const std::string size = std::to_string(cols) + " x " + std::to_string(rows) + ".";
    const std::vector<std::string> expected = wordsOf(
        {"Moviquarium needs a terminal of at least 80 x 25; this one is " + size + " Please enlarge it, or press Esc to end."});
    EXPECT_EQ(wordsOf(lines), expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, EnlargeNotice,
                         testing::Values(NoticeCase{24, 80, 2}, NoticeCase{20, 70, 2}, NoticeCase{25, 40, 3},
                                         NoticeCase{10, 20, 6}, NoticeCase{25, 79, 2}),
                         [](const auto& info) {
                             return std::to_string(info.param.cols) + "x" + std::to_string(info.param.rows);
                         });

TEST(EnlargeNotice, AtEightyByTwentyFourTheRequestToEnlargeStaysWhole) {
    const std::vector<std::string> lines = enlargeNotice(24, 80);
    EXPECT_EQ(lines[1], "Please enlarge it, or press Esc to end.");
}

TEST(EnlargeNotice, AWordWiderThanTheTerminalIsCutAndTheRowsLimitTheLines) {
    const std::vector<std::string> lines = enlargeNotice(3, 8);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Moviquar");
    EXPECT_EQ(lines[1], "ium");
    EXPECT_EQ(lines[2], "needs a");
}

TEST(ResizeRequest, AsksForAtLeastEightyByTwentyFive) {
    EXPECT_EQ(resizeRequest(24, 80), "\033[8;25;80t");
    EXPECT_EQ(resizeRequest(20, 120), "\033[8;25;120t");
    EXPECT_EQ(resizeRequest(40, 60), "\033[8;40;80t");
}

}  // namespace
}  // namespace mq
