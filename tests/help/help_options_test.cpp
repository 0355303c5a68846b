// The options text, the colour-and-geometry list and the file names of the
// help set-up call.
#include <gtest/gtest.h>

#include <ostream>

#include "help/help_options.h"

namespace mq::help {
namespace {

// Checks how parseOptions turns a file name, a text of switches and a list of colours and
// positions into an Options value, along with the helpers baseName and listColours. Two
// parameterised tables cover the switches and the frame and divider characters; single tests cover
// names, colours and windows. The tests share no changing state, so their order does not matter.
// Much of what they pin down is the defaults that apply when a value is absent or out of range.
struct OptionCase {
    const char* name;
    const char* options;
    int frame, divider;
    bool shadow, editing, moving, sizing, keywords, diagnostics;
};
// GoogleTest finds this by argument-dependent lookup and shows a failing case by its name; without
// it the struct would be printed as raw bytes.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class Switches : public ::testing::TestWithParam<OptionCase> {};

// A switch is a slash, a letter in either case and one character as its value. B and C take a
// style number; the other letters are on for 1 and off for the other values tried here.
TEST_P(Switches, ReadAsTheFirstOccurrenceWithAValue) {
    const OptionCase& c = GetParam();
    const Options o = parseOptions("HELP.PLS", c.options, {});
    EXPECT_EQ(o.frameStyle, c.frame);
    EXPECT_EQ(o.dividerStyle, c.divider);
    EXPECT_EQ(o.shadow, c.shadow);
    EXPECT_EQ(o.editing, c.editing);
    EXPECT_EQ(o.moving, c.moving);
    EXPECT_EQ(o.sizing, c.sizing);
    EXPECT_EQ(o.keywordSearch, c.keywords);
    EXPECT_EQ(o.diagnostics, c.diagnostics);
}

// With no switches the frame is style 2, the divider style 1, and editing alone is on. A final /E
// has no value, so it counts as absent and editing stays on, while /EX has a value other than 1
// and turns it off. In /D0/D1/B0/B1 the first of each pair wins: no shadow, frame 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Switches,
    ::testing::Values(OptionCase{"TheProgramsOwn", "/B2/C1/D1/E0/s0/m0", 2, 1, true, false, false, false, false, false},
                      OptionCase{"NoSwitches", "", 2, 1, false, true, false, false, false, false},
                      OptionCase{"EAtTheEndWithoutValue", "/B1/E", 1, 1, false, true, false, false, false, false},
                      OptionCase{"EWithOtherValue", "/EX", 2, 1, false, false, false, false, false, false},
                      OptionCase{"StyleOutOfRange", "/B7/C9", 2, 1, false, true, false, false, false, false},
                      OptionCase{"LowerCaseLetters", "/s1/m1/k1/g1/d1", 2, 1, true, true, true, true, true, true},
                      OptionCase{"FirstOccurrenceCounts", "/D0/D1/B0/B1", 0, 1, false, true, false, false, false, false},
                      OptionCase{"OnlyOneMeansOn", "/D2/MY/S1", 2, 1, false, true, false, true, false, false},
                      OptionCase{"BlanksAroundTrimmed", "  /c2/b1  ", 1, 2, false, true, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct FrameCase {
    int frame, divider;
    const char* frameString;
    char left, right, fill;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << "frame " << c.frame << ", divider " << c.divider; }
class Frames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(Frames, CharactersForEachStyle) {
    const FrameCase& c = GetParam();
    // Frame 1 with divider 2 gives /B1/C2, so the characters are reached through the parser, as a
    // caller would reach them.
    const Options o = parseOptions("HELP.PLS", "/B" + std::to_string(c.frame) + "/C" + std::to_string(c.divider), {});
    EXPECT_EQ(o.frame, c.frameString);
    EXPECT_EQ(o.dividerLeft, c.left);
    EXPECT_EQ(o.dividerRight, c.right);
    EXPECT_EQ(o.dividerFill, c.fill);
}

// Byte escapes keep these strings independent of the encoding of the source file.
const char* const kSingle = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
const char* const kDouble = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

// The fill depends on the divider style alone, the two ends on both styles. With divider 0 the
// ends repeat a character of the frame string, \xB3 or \xBA; with frame 0 they are blank even when
// the fill is not, as the case with divider 2 shows.
INSTANTIATE_TEST_SUITE_P(Cases, Frames,
                         ::testing::Values(FrameCase{0, 0, "        ", ' ', ' ', ' '},
                                           FrameCase{0, 2, "        ", ' ', ' ', '\xCD'},
                                           FrameCase{1, 0, kSingle, '\xB3', '\xB3', ' '},
                                           FrameCase{1, 1, kSingle, '\xC3', '\xB4', '\xC4'},
                                           FrameCase{1, 2, kSingle, '\xC6', '\xB5', '\xCD'},
                                           FrameCase{2, 0, kDouble, '\xBA', '\xBA', ' '},
                                           FrameCase{2, 1, kDouble, '\xC7', '\xB6', '\xC4'},
                                           FrameCase{2, 2, kDouble, '\xCC', '\xB9', '\xCD'}),
                         [](const auto& info) {
                             // Test names allow no blanks or commas, so the text from PrintTo
                             // could not serve here.
                             return "Frame" + std::to_string(info.param.frame) + "Divider" +
                                    std::to_string(info.param.divider);
                         });

TEST(HelpNames, BaseNameAndIndexNames) {
    const Options plain = parseOptions(" help ", "", {});
    EXPECT_EQ(plain.base, "HELP____");
    EXPECT_EQ(plain.keyIndex, "HELP__XS");
    EXPECT_EQ(plain.subjectIndex, "HELP__XI");
    EXPECT_EQ(plain.keywordIndex, "HELP__XK");
    const Options program = parseOptions("HELP.PLS", "", {});
    EXPECT_EQ(program.base, "HELP.PLS");
    EXPECT_EQ(program.keyIndex, "HELP.PXS");
    EXPECT_EQ(program.subjectIndex, "HELP.PXI");
    EXPECT_EQ(program.keywordIndex, "HELP.PXK");
    EXPECT_EQ(parseOptions("   ", "", {}).base, "");
    EXPECT_EQ(baseName("averylongname.txt"), "AVERYLON");
}

TEST(HelpColours, MoreThanThreeEntriesReplaceTheDefaults) {
    // Three entries are ignored altogether, not merged into the defaults.
    const Options three = parseOptions("HELP.PLS", "", {"R/W", "G/W", "B/W"});
    EXPECT_EQ((std::vector<std::string>{three.text, three.value, three.label, three.frameColour}),
              (std::vector<std::string>{"N/W", "W+/N", "N/W", "W+/W"}));
    const Options four = parseOptions("HELP.PLS", "", {"N/W", "W+/B", "B/W", "W+/W"});
    EXPECT_EQ((std::vector<std::string>{four.text, four.value, four.label, four.frameColour}),
              (std::vector<std::string>{"N/W", "W+/B", "B/W", "W+/W"}));
    // The list has five places: text, value, two left empty, then label. The frame colour is not
    // part of it.
    EXPECT_EQ(listColours(four), "N/W,W+/B,,,B/W");
}

TEST(HelpWindows, EditorAndFixedViewerFromTheList) {
    // Entries five to eight are the editor's top, left, bottom and right; four zeros mean no
    // choice and give the default window.
    const std::vector<std::string> zeros{"a", "b", "c", "d", "0", "0", "0", "0"};
    EXPECT_EQ(parseOptions("HELP.PLS", "", zeros).editor, (Window{4, 8, 20, 72}));
    const std::vector<std::string> editor{"a", "b", "c", "d", "2", "3", "18", "70"};
    EXPECT_EQ(parseOptions("HELP.PLS", "", editor).editor, (Window{2, 3, 18, 70}));
    EXPECT_FALSE(parseOptions("HELP.PLS", "", editor).fixedViewer);
    std::vector<std::string> viewer = editor;
    // Entries nine to twelve place the viewer, and their presence is what makes it fixed: the same
    // list without them leaves fixedViewer false.
    for (const char* n : {"5", "10", "15", "60"}) viewer.push_back(n);
    const Options o = parseOptions("HELP.PLS", "", viewer);
    EXPECT_TRUE(o.fixedViewer);
    EXPECT_EQ(o.viewer, (Window{5, 10, 15, 60}));
}

}  // namespace
}  // namespace mq::help
