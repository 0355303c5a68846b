// Which cells changed between the screen the terminal shows and the next one,
// so only those are sent.
#pragma once
#include <vector>

#include "services/screen/terminal.h"

namespace mq {

struct CellRun {
    int row, col, length;  // consecutive changed cells within one row
    bool operator==(const CellRun&) const = default;
};

std::vector<CellRun> changedRuns(const Cells& shown, const Cells& next);
std::vector<CellRun> wholeScreen();  // every row, for a full redraw

}  // namespace mq
