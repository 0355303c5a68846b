#include "platform/terminal/screen_diff.h"

namespace mq {

std::vector<CellRun> changedRuns(const Cells& shown, const Cells& next) {
    std::vector<CellRun> runs;
    for (int r = 0; r < kRows; ++r) {
        const int base = r * kCols;
        for (int c = 0; c < kCols;) {
            if (shown[base + c] == next[base + c]) {
                ++c;
                continue;
            }
            int start = c;
            while (c < kCols && !(shown[base + c] == next[base + c])) ++c;
            runs.push_back({r, start, c - start});
        }
    }
    return runs;
}

std::vector<CellRun> wholeScreen() {
    std::vector<CellRun> runs;
    for (int r = 0; r < kRows; ++r) runs.push_back({r, 0, kCols});
    return runs;
}

}  // namespace mq
