/*
 * Pins down how an attribute byte becomes foreground, background, text effects and a colour pair
 * number at three colour depths. One table feeds textStyle and compares its result field by field,
 * and a second checks which depth colourDepth picks from the colours and pairs a terminal offers.
 * The last tests run all 256 attributes through textStyle to check the pair numbering. The tests
 * share no state, so they can run in any order.
 */
#include "platform/terminal/colour_mapping.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include <set>

namespace mq {
namespace {

// fg and bg are terminal colour numbers, where the red and blue bits trade places against the
// attribute's: background 1 of 0x1F is expected as 4, and foreground 14 of 0x4E as 11.
struct StyleCase {
    uint8_t attr;
    ColourDepth depth;
    short fg, bg;
    bool bold, blink, reverse;
};
void PrintTo(const StyleCase& c, std::ostream* os) { *os << "attr " << std::hex << int(c.attr) << " depth " << int(c.depth); }

class Styles : public testing::TestWithParam<StyleCase> {};

TEST_P(Styles, ShowTheAttributeOnTheTerminal) {
    const StyleCase& c = GetParam();
    TextStyle s = textStyle(c.attr, c.depth, 256);
    // Without colours fg and bg are not compared, so the zeros in the kMono rows claim nothing.
    if (c.depth != ColourDepth::None) {
        EXPECT_EQ(s.fg, c.fg);
        EXPECT_EQ(s.bg, c.bg);
    }
    EXPECT_EQ(s.bold, c.bold);
    EXPECT_EQ(s.blink, c.blink);
    EXPECT_EQ(s.reverse, c.reverse);
}

constexpr auto k16 = ColourDepth::Sixteen, k8 = ColourDepth::Eight, kMono = ColourDepth::None;

const char* depthName(ColourDepth depth) {
    return depth == k16 ? "With16Colours" : depth == k8 ? "With8Colours" : "WithoutColours";
}

// With eight colours a bright foreground drops to its base colour plus bold: 0x4E gives 3 and bold
// instead of 11. Without colours a non-black background shows as reverse, so 0x1F is bold and
// reversed while 0x8F is only bold and blinking.
INSTANTIATE_TEST_SUITE_P(
    Terminal, Styles,
    testing::Values(StyleCase{0x07, k16, 7, 0, false, false, false},   // light grey on black
                    StyleCase{0x1F, k16, 15, 4, false, false, false},  // bright white on blue
                    StyleCase{0x1F, k8, 7, 4, true, false, false},     // bright shown bold
                    StyleCase{0x70, k16, 0, 7, false, false, false},   // black on light grey
                    StyleCase{0x4E, k16, 11, 1, false, false, false},  // yellow on red
                    StyleCase{0x4E, k8, 3, 1, true, false, false},
                    StyleCase{0x31, k16, 4, 6, false, false, false},   // blue on cyan
                    StyleCase{0x25, k16, 5, 2, false, false, false},   // magenta on green
                    StyleCase{0x08, k16, 8, 0, false, false, false},   // dark grey
                    StyleCase{0x8E, k16, 11, 0, false, true, false},   // blinking yellow
                    StyleCase{0xF0, k16, 0, 7, false, true, false},    // bit 7 blinks, background stays grey
                    StyleCase{0x07, kMono, 0, 0, false, false, false},
                    StyleCase{0x70, kMono, 0, 0, false, false, true},
                    StyleCase{0x1F, kMono, 0, 0, true, false, true},
                    StyleCase{0x8F, kMono, 0, 0, true, true, false}),
    [](const auto& info) {
        char attr[8];
        std::snprintf(attr, sizeof attr, "%02X", info.param.attr);
        // The depth has to be in the name: 0x1F occurs at all three depths, and test names within
        // a suite must be unique.
        return std::string("Attr") + attr + depthName(info.param.depth);
    });

struct DepthCase {
    bool hasColours;
    int colours, pairs;
    ColourDepth depth;
};
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.colours << " colours, " << c.pairs << " pairs"; }

class Depths : public testing::TestWithParam<DepthCase> {};

TEST_P(Depths, FollowWhatTheTerminalOffers) {
    const DepthCase& c = GetParam();
    EXPECT_EQ(colourDepth(c.hasColours, c.colours, c.pairs), c.depth);
}

// Colours and pairs must both suffice: 16 colours with only 64 pairs fall back to eight, and 8
// colours with 16 pairs to none.
INSTANTIATE_TEST_SUITE_P(Terminal, Depths,
                         testing::Values(DepthCase{true, 256, 65536, k16}, DepthCase{true, 16, 256, k16},
                                         DepthCase{true, 8, 64, k8}, DepthCase{true, 16, 64, k8},
                                         DepthCase{false, 0, 0, kMono}, DepthCase{true, 8, 16, kMono}),
                         [](const auto& info) {
                             if (!info.param.hasColours) return std::string("NoColours");
                             return std::to_string(info.param.colours) + "Colours" + std::to_string(info.param.pairs) +
                                    "Pairs";
                         });

// Every attribute gets a pair of its own colours, and the terminal's default
// pair 0 is left alone while there are enough pairs.
void expectOnePairPerColourCombination(ColourDepth depth, int pairs, int highestPair, bool usesPairZero) {
    std::set<short> used;
    std::set<std::pair<short, short>> combos;
    for (int a = 0; a < 256; ++a) {
        TextStyle s = textStyle(static_cast<uint8_t>(a), depth, pairs);
        EXPECT_LE(s.pair, highestPair);
        used.insert(s.pair);
        combos.insert({s.fg, s.bg});
        for (int b = 0; b < 256; ++b) {
            TextStyle t = textStyle(static_cast<uint8_t>(b), depth, pairs);
            if (t.pair == s.pair) {
                EXPECT_TRUE(t.fg == s.fg && t.bg == s.bg) << a << " " << b;
            }
        }
    }
    // The inner loop showed that one pair never stands for two combinations; equal counts then
    // show that no combination has two pairs.
    EXPECT_EQ(used.size(), combos.size());
    EXPECT_EQ(used.count(0) == 1, usesPairZero);
}

// 16 foregrounds times 8 backgrounds make 128 combinations; the blink bit adds none.
TEST(Pairs, SixteenColoursUsePairsOneTo128) { expectOnePairPerColourCombination(k16, 256, 128, false); }
TEST(Pairs, EightColoursWithRoomUsePairsOneTo64) { expectOnePairPerColourCombination(k8, 256, 64, false); }
// The 64 combinations need all the numbers 0 to 63, so pair 0 cannot be spared here.
TEST(Pairs, EightColoursInSixtyFourPairsGiveGreyOnBlackPairZero) {
    expectOnePairPerColourCombination(k8, 64, 63, true);
    EXPECT_EQ(textStyle(0x07, k8, 64).pair, 0);
}

}  // namespace
}  // namespace mq
