// The notice a terminal smaller than the 80 x 25 screen shows instead of it.
#pragma once
#include <string>
#include <vector>

namespace mq {

// The notice for a terminal of rows x cols, its two sentences broken at blanks into lines of at
// most cols characters (a word longer than a line is cut); as many lines as
// the terminal has rows.
std::vector<std::string> enlargeNotice(int rows, int cols);

// The xterm window-size request for a terminal of rows x cols: at least
// 80 x 25, a larger side kept as it is.
std::string resizeRequest(int rows, int cols);

}  // namespace mq
