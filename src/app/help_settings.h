// The help settings made once by the set-up call: colours, frame and divider
// characters, the switches of the options text, the windows and the names of
// the help files. Kept in the program-wide state (HELPOPTN).
#pragma once
#include <string>

namespace mq::help {

struct Window {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const Window&) const = default;
};

struct Options {
    // Colour pairs.
    std::string text = "N/W";     // help text, list lines, the no-help message
    std::string value = "W+/N";   // keyword values, input fields, highlight bar
    std::string label = "N/W";    // titles, labels, key legends, messages
    std::string frameColour = "W+/W";
    int frameStyle = 2, dividerStyle = 1;
    std::string frame;  // eight characters: top-left, top, top-right, right, bottom-right, bottom, bottom-left, left
    char dividerLeft = ' ', dividerRight = ' ', dividerFill = ' ';
    bool shadow = false;         // /D
    bool editing = true;         // /E
    bool moving = false;         // /M
    bool sizing = false;         // /S
    bool keywordSearch = false;  // /K
    bool diagnostics = false;    // /G
    // Base name B and the files named from it.
    std::string base, keyIndex, subjectIndex, keywordIndex;
    Window editor{4, 8, 20, 72};
    bool fixedViewer = false;
    Window viewer;
};

}  // namespace mq::help
