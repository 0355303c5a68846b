// The keyword search: one or two keywords, OR or AND, and the matches left
// behind as a filter for keyword browsing.
#include "help/help_dialogs.h"
#include "help/help_table.h"

namespace mq::help {
namespace {

// Both words keep this length through HELPREAD, blanks included, and the filter compares them
// whole with the keyword fields.
constexpr int kWord = 20;

// Blanks columns 4 to 75, just inside the window frame at columns 3 and 76.
void clearLine(const Request& r) { sayPair(11, 4, std::string(72, ' '), r.opt.text); }

enum class Step { Matched, Again, GiveUp };

// One round of the search; Again starts over with empty words.
Step searchOnce(Request& r) {
    clearLine(r);
    sayPair(11, 5, "Key Word 1 [" + std::string(kWord, ' ') + "]", r.opt.text);
    sayPair(11, 41, "Key Word 2 [" + std::string(kWord, ' ') + "]", r.opt.text);
    sayPair(13, 5, "Esc=Cancel  F1=List", r.opt.label);
    auto edit = [&r](int col, const std::string& text) {
        setColour(r.opt.value);
        // F1 offers the keyword list only while this is set; it is off again before the OR/AND and
        // Y/N questions.
        r.picking = true;
        r.key = 0;
        std::string out = HELPREAD(r, 11, col, text);
        r.picking = false;
        return out;
    };
    std::string first = edit(16, std::string(kWord, ' '));
    // A blank first word ends the search before the second is asked for.
    if (r.key == key::Esc || isBlank(first)) return Step::GiveUp;
    sayPair(11, 16, "[" + first + "]", r.opt.text);
    std::string second = edit(52, std::string(kWord, ' '));
    if (r.key == key::Esc) return Step::GiveUp;
    sayPair(13, 5, "Esc=Cancel         ", r.opt.label);
    clearLine(r);
    first = upperCase(first);
    second = upperCase(second);
    bool both = false;
    const bool twoWords = !isBlank(second);
    if (twoWords) {
        sayPair(11, 5, "Search for EITHER [\"OR\"] or BOTH [\"AND\"]?", r.opt.text);
        // Three characters, because HELPREAD never lengthens a field and "AND" must fit. That is
        // also why "OR" is trimmed before it is compared.
        std::string answer = "OR ";
        for (;;) {
            setColour(r.opt.value);
            answer = upperCase(HELPREAD(r, 11, 47, answer));
            // Esc at this question goes back to two empty words; Esc in a word field ends the
            // search.
            if (r.key == key::Esc) return Step::Again;
            if (answer == "AND" || trimRight(answer) == "OR") break;
        }
        both = answer == "AND";
        r.key = 0;
    }
    clearLine(r);
    setCursorVisible(true);
    std::string scanning = "Scanning for " + trimRight(first);
    if (twoWords) scanning += (both ? " and " : " or ") + second;
    sayPair(11, 5, scanning, r.opt.text);
    // A blank second word matches no keyword.
    const std::string one = first, two = twoWords ? second : std::string(kWord, '\x01');
    r.table.setFilter([one, two, both](const WorkArea& t) {
        const std::string k1 = t.str("HELPKWD1"), k2 = t.str("HELPKWD2");
        if (isBlank(k1) && isBlank(k2)) return false;
        const bool hasOne = k1 == one || k2 == one, hasTwo = k1 == two || k2 == two;
        return both ? hasOne && hasTwo : hasOne || hasTwo;
    });
    r.table.goTop();
    setCursorVisible(false);
    if (!r.table.eof()) return Step::Matched;
    r.table.clearFilter();
    r.table.goTop();
    clearLine(r);
    sayPair(11, 5, "No KeyWord match.  Try Another? (Y/N): [Y]", r.opt.text);
    setColour(r.opt.value);
    // In a field of one character a typed key ends the input at once, and Enter alone accepts the
    // "Y".
    const std::string again = HELPREAD(r, 11, 44, "Y");
    const bool yes = r.key != key::Esc && upperCase(again) == "Y";
    r.key = 0;
    return yes ? Step::Again : Step::GiveUp;
}

}  // namespace

// The outcome is left in the request. After a match browsing stays true, with the filter set and
// the table on the first match; after giving up browsing is false and the table is back on its
// earlier record.
void HELPKEYW(Request& r) {
    const uint32_t before = r.table.recno();
    r.browsing = true;
    r.win = {10, 3, 14, 76};
    HELPWOPN(r);
    divider(r.opt, 12, 3, 76);
    Step step;
    while ((step = searchOnce(r)) == Step::Again) {
    }
    if (step == Step::GiveUp) {
        r.key = 0;
        r.browsing = false;
    }
    closeWindow(r);
    if (!r.browsing) r.table.go(before);
}

}  // namespace mq::help
