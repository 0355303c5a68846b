// The synopsis re-wrap. The record card's editor moves to the next line when
// one is full, so words end up cut at line ends; this rejoins them and breaks
// every full line at its last blank, optionally justifying the broken lines.
#include <array>
#include <cctype>

#include "app/screen_helpers.h"
#include "app/word_wrap.h"

namespace mq {
namespace {

constexpr size_t kWidth = 60;
constexpr int kLines = 8;
using Lines = SynopsisLines;

size_t trimmedLength(const std::string& text) {
    const size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? 0 : last + 1;
}

std::string trimRight(const std::string& text) { return text.substr(0, trimmedLength(text)); }

std::string trimLeft(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string fitted(std::string text) {
    text.resize(kWidth, ' ');
    return text;
}

// Widens the gaps between words from right to left, one blank per gap per
// sweep, until the text ends exactly at the last column. Positions count
// from 1 as on the card.
void justify(std::string& line) {
    line = fitted(line);
    const size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return;
    const auto gapAt = [&](long pos) {  // a blank between words, 1-based
        const size_t i = static_cast<size_t>(pos - 1);
        return i > first && i < trimmedLength(line) && line[i] == ' ';
    };
    bool hasGap = false;
    for (long pos = 1; pos <= static_cast<long>(kWidth); ++pos) hasGap = hasGap || gapAt(pos);
    if (!hasGap) return;
    long pos = kWidth;
    while (trimmedLength(line) < kWidth) {
        while (pos > 0 && !gapAt(pos)) --pos;
        if (pos <= 0) {
            pos = kWidth;
            continue;
        }
        line.insert(static_cast<size_t>(pos - 1), 1, ' ');
        line.resize(kWidth);
        pos -= 3;
        if (pos <= 0) pos = kWidth;
    }
}

}  // namespace

bool rewrapSynopsis(Lines& lines, bool justifying) {
    Lines out = lines;
    for (std::string& line : out) line = fitted(line);
    int target = 0;
    std::string carried = trimmedLength(out[0]) == kWidth ? out[0] : std::string();
    bool endsAtBlank = false;  // the carried text stopped at a blank, not inside a word
    for (int pass = 1; pass <= kLines - 1; ++pass) {
        // One break a pass: a rest still longer than a line goes on to the
        // next line instead of overwriting the one just written.
        if (trimmedLength(carried) > kWidth - 1) {
            size_t p = carried.find_last_of(' ', kWidth - 1);  // 0-based: position p+1
            p = p == std::string::npos ? kWidth - 1 : p;
            out[target] = fitted(carried.substr(0, p));
            endsAtBlank = carried.back() == ' ';
            carried = trimRight(carried.substr(p));
            if (justifying) justify(out[target]);
        }
        ++target;
        // Only a line typed up to its last column runs on into the next
        // one; a blank at a line end parts two words, wherever the next
        // line begins, so one blank stays between them.
        carried = trimLeft(carried);
        if (!carried.empty() && endsAtBlank && out[target][0] != ' ') carried += ' ';
        carried += out[target];
        endsAtBlank = false;
        if (trimmedLength(carried) < kWidth) {
            out[target] = fitted(carried);
            carried.clear();
        }
    }
    // The last line has no next line to pass a full text on to: it keeps
    // whatever fits in it exactly.
    if (!carried.empty()) {
        if (trimmedLength(carried) > kWidth) return false;
        out[target] = fitted(carried);
    }
    lines = out;
    return true;
}

namespace {

void tellSynopsisTooLong(State& st) {
    const ScreenImage kept = saveScreen();
    BEEP(st);
    WIN2(st);
    sayCentred(11, "The Synopsis Is Too Long To Re-Wrap Into Eight Lines!");
    sayCentred(12, "{Nothing Was Changed - Please Shorten The Text}");
    setCursor(23, 1);
    pressAnyKey();
    restoreScreen(kept);
}

}  // namespace

void WORDWRAP(State& st, const std::string& WW) {
    ProcScope proc{"WORDWRAP"};
    // WW names the first line ("COM1"); the others follow by number.
    size_t digits = WW.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(WW[digits - 1]))) --digits;
    const std::string base = WW.substr(0, digits);
    const int first = digits < WW.size() ? std::stoi(WW.substr(digits)) : 1;
    const auto name = [&](int i) { return base + std::to_string(first + i); };

    WorkArea& area = st.main();
    Lines lines;
    for (int i = 0; i < kLines; ++i) lines[i] = fitted(area.str(name(i)));
    const Lines before = lines;
    if (!rewrapSynopsis(lines, st.RJ == "Y" || st.RJ == "y")) {
        tellSynopsisTooLong(st);
        return;
    }
    for (int i = 0; i < kLines; ++i)
        if (lines[i] != before[i]) area.replace(name(i), lines[i]);
}

}  // namespace mq
