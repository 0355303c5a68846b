/*
 * Turns the raw set-up values into one Options record: file names, colours, line-drawing
 * characters, switches and window places. parseOptions does the work in one pass and the small
 * helpers each decode one kind of value, sharing no state. Missing or unusable values fall back to
 * a default instead of failing. The frame and divider styles must be settled before the drawing
 * characters are looked up, since they index those tables.
 */
#include "help/help_options.h"

#include <cstdlib>

#include "help/help_text.h"

namespace mq::help {
namespace {

std::string trimmedUpper(const std::string& text) { return upperCase(trimBoth(text)); }

// The character after the first "/" + letter, or 0 when the switch is absent
// or nothing follows it.
char switchValue(const std::string& options, char letter) {
    // The first occurrence decides: in "/B1/B2" the letter B gives '1'. The letter must be upper
    // case, as the options are by then.
    const size_t at = options.find(std::string{'/', letter});
    if (at == std::string::npos || at + 2 >= options.size()) return 0;
    return options[at + 2];
}

// An absent switch arrives as 0, not '0', and so takes the default too. The result stays within 0
// to 2, as the character tables require.
int styleOf(char value, int otherwise) { return value >= '0' && value <= '2' ? value - '0' : otherwise; }

// List entries a to a+3 as whole numbers.
Window windowFrom(const std::vector<std::string>& list, size_t a) {
    // atoi turns text that is no number into 0. The caller checks the list's length first.
    auto n = [&](size_t i) { return std::atoi(list[i].c_str()); };
    return {n(a), n(a + 1), n(a + 2), n(a + 3)};
}

int sum(const Window& w) { return w.top + w.left + w.bottom + w.right; }

}  // namespace

std::string baseName(const std::string& file) {
    std::string name = trimmedUpper(file).substr(0, 8);
    // Without this return a blank name would be padded to eight underscores and no longer count as
    // empty.
    if (name.empty()) return name;
    name.resize(8, '_');
    return name;
}

Options parseOptions(const std::string& file, const std::string& options, const std::vector<std::string>& list) {
    Options o;
    o.base = baseName(file);
    if (!o.base.empty()) {
        // Six characters and a two-letter ending keep each index name at eight: "HELP.PLS" gives
        // "HELP.PXS", "HELP____" gives "HELP__XS".
        const std::string six = o.base.substr(0, 6);
        o.keyIndex = six + "XS";
        o.subjectIndex = six + "XI";
        o.keywordIndex = six + "XK";
    }
    // The list holds colours in entries 0 to 3, the editor window in 4 to 7 and the viewer window
    // in 8 to 11. A group that is not complete is ignored.
    if (list.size() > 3) {
        o.text = list[0];
        o.value = list[1];
        o.label = list[2];
        o.frameColour = list[3];
    }
    const std::string opts = trimmedUpper(options);
    o.frameStyle = styleOf(switchValue(opts, 'B'), 2);
    o.dividerStyle = styleOf(switchValue(opts, 'C'), 1);
    o.shadow = switchValue(opts, 'D') == '1';
    const char e = switchValue(opts, 'E');
    // Editing is on unless switched off, so a missing /E allows it; the other yes/no switches need
    // an explicit '1'.
    o.editing = e == 0 || e == '1';
    o.diagnostics = switchValue(opts, 'G') == '1';
    o.keywordSearch = switchValue(opts, 'K') == '1';
    o.moving = switchValue(opts, 'M') == '1';
    o.sizing = switchValue(opts, 'S') == '1';

    static const char* const kFrames[] = {"        ", "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3", "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA"};
    static const char kLeft[3][3] = {{' ', ' ', ' '}, {'\xB3', '\xC3', '\xC6'}, {'\xBA', '\xC7', '\xCC'}};
    static const char kRight[3][3] = {{' ', ' ', ' '}, {'\xB3', '\xB4', '\xB5'}, {'\xBA', '\xB6', '\xB9'}};
    static const char kFill[3] = {' ', '\xC4', '\xCD'};
    o.frame = kFrames[o.frameStyle];
    o.dividerLeft = kLeft[o.frameStyle][o.dividerStyle];
    o.dividerRight = kRight[o.frameStyle][o.dividerStyle];
    o.dividerFill = kFill[o.dividerStyle];

    // Four zeros mean that no window was given, and the default stays.
    if (list.size() > 7 && sum(windowFrom(list, 4)) > 0) o.editor = windowFrom(list, 4);
    if (list.size() > 11 && sum(windowFrom(list, 8)) > 0) {
        o.fixedViewer = true;
        o.viewer = windowFrom(list, 8);
    }
    return o;
}

std::string listColours(const Options& o) { return o.text + "," + o.value + ",,," + o.label; }

}  // namespace mq::help
