// The read-only memo viewer and the line layout of memo text.
#include <algorithm>

#include "services/screen.h"

namespace mq {
namespace {

constexpr int kTabWidth = 4;

// Hard lines of the text, soft line ends turned into blanks and tabs expanded.
std::vector<std::string> hardLines(std::string_view text) {
    // Starts with one empty line, so lines.back() is valid from the first character on.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool pairFollows = i + 1 < text.size() && text[i + 1] == '\n';
        // A soft line end is 0x8D followed by a line feed; 0x8D or a carriage return without the
        // line feed is kept as an ordinary character.
        if (c == 0x8D && pairFollows) {
            lines.back() += ' ';
            ++i;
        } else if (c == '\r' && pairFollows) {
            lines.emplace_back();
            ++i;
        } else if (c == '\n') {
            lines.emplace_back();
        } else if (c == '\t') {
            // Fills up to the next multiple of four, counted in the hard line before wrapping: at
            // length 5 it adds 3 blanks, at length 4 a full 4.
            lines.back().append(static_cast<size_t>(kTabWidth - lines.back().size() % kTabWidth), ' ');
        } else {
            lines.back() += static_cast<char>(c);
        }
    }
    return lines;
}

}  // namespace

// Wraps each hard line at blanks to at most width characters; a width below 1 gives no lines.
std::vector<std::string> textLines(std::string_view text, int width) {
    std::vector<std::string> out;
    if (width < 1) return out;
    const size_t w = static_cast<size_t>(width);
    for (std::string line : hardLines(text)) {
        while (line.size() > w) {
            // A blank at the width itself still lets the line hold a full word.
            const size_t blank = line.find_last_of(' ', w);
            // With no blank to break at, or only one in front, the line is cut hard at the width,
            // so each pass removes something and the loop ends.
            if (blank == std::string::npos || blank == 0) {
                out.push_back(line.substr(0, w));
                line.erase(0, w);
            } else {
                out.push_back(line.substr(0, blank));
                // The blank at the break is dropped with the part before it: at width 5, "hello
                // world" gives "hello" and leaves "world".
                line.erase(0, blank + 1);
            }
        }
        out.push_back(line);
    }
    // A text ending in a line end has no line after it.
    if (!out.empty() && out.back().empty() && !text.empty()) out.pop_back();
    // Empty text still comes back from hardLines as one empty line; clearing it makes lineCount 0.
    if (text.empty()) out.clear();
    return out;
}

int lineCount(std::string_view text, int width) { return static_cast<int>(textLines(text, width).size()); }

// The text is laid out once, before the loop; after that only the first shown line changes. Keys
// that don't scroll go to the handler, and its Leave returns that key.
int viewText(int top, int left, int bottom, int right, std::string_view text, const ViewerKeys& keys) {
    const std::vector<std::string> lines = textLines(text, right - left + 1);
    const int height = bottom - top + 1;
    // The highest first line that still fills the window: 30 lines in a height of 10 give 20, and
    // a text shorter than the window gives 0, so it can't scroll.
    const int lastFirst = std::max(0, static_cast<int>(lines.size()) - height);
    int first = 0;
    for (;;) {
        {
            const ScreenBatch batch;
            for (int row = 0; row < height; ++row) {
                const size_t at = static_cast<size_t>(first + row);
                std::string line = at < lines.size() ? lines[at] : std::string();
                // Padding to the full width overwrites what the previous position left in the row,
                // also below the end of the text.
                line.resize(static_cast<size_t>(right - left + 1), ' ');
                sayIn(top + row, left, line, ColourSlot::Standard);
            }
        }
        const int code = inkey(0);
        switch (code) {
            case key::Up: first = std::max(0, first - 1); break;
            case key::Down: first = std::min(lastFirst, first + 1); break;
            case key::PgUp: first = std::max(0, first - height); break;
            case key::PgDn: first = std::min(lastFirst, first + height); break;
            case key::Home:
            case key::CtrlPgUp: first = 0; break;
            case key::End:
            case key::CtrlPgDn: first = lastFirst; break;
            default:
                if (keys(code) == ViewerAnswer::Leave) return code;
        }
    }
}

}  // namespace mq
