// The help input field and the two-choice question.
#include <cctype>

#include "help/help_dialogs.h"

namespace mq::help {
namespace {

// Position 0 is never a word start, so callers handle the start of the field themselves.
bool wordStart(const std::string& t, size_t at) { return at > 0 && t[at] != ' ' && t[at - 1] == ' '; }

// The blank added at the end keeps the field at its full width.
void removeAt(std::string& t, size_t at) {
    t.erase(at, 1);
    t += ' ';
}

}  // namespace

// Edits a field whose width is the length of the text passed in, and returns text of that length.
// Input ends on a closing key or when typing fills the last cell; r.key then holds the last typed
// character, not Enter. Esc also returns the text as edited, so the caller must look at r.key. An
// empty text returns at once, with no key read.
std::string HELPREAD(Request& r, int row, int col, std::string text) {
    const size_t width = text.size();
    say(row, col, "[" + text + "]");
    size_t at = 0;
    bool insert = true;
    const std::string colours = colour();
    setCursorVisible(true);
    auto rewrite = [&] { say(row, col + 1, text); };
    while (at < width) {
        setCursor(row, col + 1 + static_cast<int>(at));
        r.key = inkey(0);
        const int k = r.key;
        if (k == key::Enter || k == key::CtrlW || k == key::F2) {
            // The three accepting keys are reported as Enter, so callers need to test only one
            // code. Esc and F3 keep their own codes.
            r.key = key::Enter;
            break;
        }
        if (k == key::Esc || k == key::F3) break;
        if (k == key::Ins) {
            insert = !insert;
        } else if (k == key::CtrlY) {
            text.assign(width, ' ');
            at = 0;
            rewrite();
        } else if (k == key::F1 && r.picking) {
            // The list leaves its choice where the request keeps the key it
            // looks up, which the help window needs again after the search.
            const std::string keptFind = r.find;
            HELPINDX(r, ListKind::Keywords);
            const std::string picked = r.find;
            r.find = keptFind;
            if (r.key == key::Esc) {
                // The list may have changed the colour, and the field goes on being drawn in the
                // current one.
                setColour(colours);
                continue;
            }
            text = picked;
            text.resize(width, ' ');
            r.key = key::Enter;
            break;
        } else if (k == key::Right) {
            // The arrow stops on the last cell, because moving past it would end the input.
            if (at + 1 < width) ++at;
        } else if (k == key::Left) {
            if (at > 0) --at;
        } else if (k == key::CtrlRight) {
            // With no further word the cursor stays where it is.
            for (size_t next = at + 1; next < width; ++next)
                if (wordStart(text, next)) {
                    at = next;
                    break;
                }
        } else if (k == key::CtrlLeft) {
            while (at > 0) {
                --at;
                if (wordStart(text, at)) break;
            }
        } else if (k == key::Del) {
            removeAt(text, at);
            rewrite();
        } else if (k == key::CtrlT) {
            // With "ab cd" and the cursor on "a", the next word starts at 3, so three characters
            // go and "cd" moves up to the cursor.
            size_t next = at + 1;
            while (next < width && !wordStart(text, next)) ++next;
            // Taken out here, as that many Del keys would take them: queued,
            // a long word would overrun the type-ahead and stay half there.
            const size_t count = (next < width ? next : width - 1) - at;
            for (size_t i = 0; i < count; ++i) removeAt(text, at);
            rewrite();
        } else if (k == key::Backspace) {
            if (at > 0) {
                removeAt(text, at - 1);
                rewrite();
                --at;
            }
        } else if (k >= 32 && k <= 126) {
            if (insert) {
                // Inserting pushes the last character out of the field. Typing AND over "OR "
                // gives "AOR", "ANO", then "AND", and the third key ends the input.
                text.insert(at, 1, static_cast<char>(k));
                text.resize(width);
            } else {
                text[at] = static_cast<char>(k);
            }
            rewrite();
            ++at;
        }
    }
    setCursorVisible(false);
    return text;
}

// Returns 1 or 2 for the choice taken and 0 for Esc, whichever choice was highlighted.
int HELPDLOG(Request& r, const std::string& question, const std::string& first, const std::string& second) {
    NestedWindow dialog(r, {11, 20, 17, 63});
    const std::string choices[2] = {first, second};
    // The hot key of a choice is its first character other than a blank, in upper case; a blank
    // choice gives 0, which no key matches.
    auto hot = [&](int i) {
        const size_t at = choices[i].find_first_not_of(' ');
        return at == std::string::npos ? 0 : std::toupper(static_cast<unsigned char>(choices[i][at]));
    };
    const int cols[2] = {28, 43};
    int current = 0;
    auto show = [&](int highlighted) {
        for (int i = 0; i < 2; ++i) sayPair(15, cols[i], choices[i], i == highlighted ? r.opt.value : r.opt.text);
    };
    show(0);
    sayPair(13, 22, question, r.opt.label);
    int code = 0;
    for (;;) {
        code = inkey(0);
        if (code == key::Enter || code == key::Esc) break;
        if (code == key::Left || code == key::Right) {
            // With two choices either arrow moves to the other one, so the highlight wraps at both
            // ends.
            current = 1 - current;
            show(current);
            continue;
        }
        // toupper is defined only for character codes and EOF, so larger key codes become -1,
        // which equals no hot key.
        const int upper = code > 0 && code < 256 ? std::toupper(code) : -1;
        if (upper == hot(0) || upper == hot(1)) {
            // If both choices begin with the same letter, the first is taken.
            current = upper == hot(0) ? 0 : 1;
            show(current);
            break;
        }
    }
    dialog.close();
    setColour(listColours(r.opt));
    return code == key::Esc ? 0 : current + 1;
}

}  // namespace mq::help
