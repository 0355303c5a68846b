#include "platform/terminal/screen_diff.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

namespace mq {
namespace {

struct DiffCase {
    const char* name;
    std::vector<int> changed;  // cell indexes row * 80 + col
    std::vector<CellRun> runs;
};
void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.name; }

class Diffs : public testing::TestWithParam<DiffCase> {};

TEST_P(Diffs, SendOnlyTheChangedCells) {
    Cells shown{}, next{};
    for (int i : GetParam().changed) next[i].ch = 'x';
    EXPECT_EQ(changedRuns(shown, next), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, Diffs,
    testing::Values(DiffCase{"Nothing", {}, {}}, DiffCase{"OneCell", {5 * 80 + 7}, {{5, 7, 1}}},
                    DiffCase{"NeighboursMakeOneRun", {81, 82, 83}, {{1, 1, 3}}},
                    DiffCase{"AGapMakesTwoRuns", {0, 1, 3}, {{0, 0, 2}, {0, 3, 1}}},
                    DiffCase{"RunsEndAtTheRowEnd", {79, 80}, {{0, 79, 1}, {1, 0, 1}}},
                    DiffCase{"TheLastCell", {24 * 80 + 79}, {{24, 79, 1}}}),
    [](const testing::TestParamInfo<DiffCase>& info) { return info.param.name; });

TEST(Diffs, AnAttributeChangeCounts) {
    Cells shown{}, next{};
    next[3].attr = 0x1F;
    EXPECT_EQ(changedRuns(shown, next), (std::vector<CellRun>{{0, 3, 1}}));
}

TEST(Diffs, TheWholeScreenIsEveryRow) {
    auto runs = wholeScreen();
    ASSERT_EQ(runs.size(), 25u);
    for (int r = 0; r < 25; ++r) EXPECT_EQ(runs[r], (CellRun{r, 0, 80}));
}

}  // namespace
}  // namespace mq
