#include "platform/terminal/enlarge_notice.h"

#include <algorithm>
#include <sstream>

#include "services/screen/terminal.h"

namespace mq {

namespace {

// Appends the text to the lines, broken at blanks to fit the width.
void wrapInto(std::vector<std::string>& lines, const std::string& text, size_t width) {
    std::string line;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        while (line.size() > width) {  // only a word wider than the terminal
            lines.push_back(line.substr(0, width));
            line.erase(0, width);
        }
    }
    if (!line.empty()) lines.push_back(line);
}

}  // namespace

std::vector<std::string> enlargeNotice(int rows, int cols) {
    const size_t width = static_cast<size_t>(std::max(cols, 1));
    std::vector<std::string> lines;
    wrapInto(lines, "Moviquarium needs a terminal of at least 80 x 25; this one is " + std::to_string(cols) + " x " +
                        std::to_string(rows) + ".", width);
    wrapInto(lines, "Please enlarge it, or press Esc to end.", width);
    if (static_cast<int>(lines.size()) > rows) lines.resize(static_cast<size_t>(std::max(rows, 0)));
    return lines;
}

std::string resizeRequest(int rows, int cols) {
    return "\033[8;" + std::to_string(std::max(rows, kRows)) + ";" + std::to_string(std::max(cols, kCols)) + "t";
}

}  // namespace mq
