#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <set>
#include <string>

#include "platform/headless/headless_terminal.h"
#include "support/child_process.h"

namespace mq::test {
namespace {

struct GlyphCase {
    int code;
    const char* utf8;
};
void PrintTo(const GlyphCase& c, std::ostream* os) { *os << "code " << c.code; }

class Cp437Glyph : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Cp437Glyph, ShowsAsItsUnicodeCharacter) {
    EXPECT_EQ(cp437ToUtf8(static_cast<uint8_t>(GetParam().code)), GetParam().utf8) << GetParam().code;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Cp437Glyph,
    ::testing::Values(GlyphCase{0, " "}, GlyphCase{1, "☺"}, GlyphCase{3, "♥"}, GlyphCase{7, "•"}, GlyphCase{8, "◘"},
                      GlyphCase{10, "◙"}, GlyphCase{13, "♪"}, GlyphCase{16, "►"}, GlyphCase{17, "◄"},
                      GlyphCase{24, "↑"}, GlyphCase{25, "↓"}, GlyphCase{26, "→"}, GlyphCase{27, "←"},
                      GlyphCase{31, "▼"}, GlyphCase{'A', "A"}, GlyphCase{'~', "~"}, GlyphCase{127, "⌂"},
                      GlyphCase{130, "é"}, GlyphCase{176, "░"}, GlyphCase{177, "▒"}, GlyphCase{178, "▓"},
                      GlyphCase{186, "║"}, GlyphCase{187, "╗"}, GlyphCase{188, "╝"}, GlyphCase{200, "╚"},
                      GlyphCase{201, "╔"}, GlyphCase{202, "╩"}, GlyphCase{205, "═"}, GlyphCase{217, "┘"},
                      GlyphCase{219, "█"}, GlyphCase{225, "ß"}, GlyphCase{254, "■"}, GlyphCase{255, "\u00A0"}),
    [](const auto& info) { return "Code" + std::to_string(info.param.code); });

TEST(Cp437, UpperHalfMatchesPythonsCodec) {
    const ChildRun python = runChild(
        {"/usr/bin/python3", "-c",
         "import sys; sys.stdout.buffer.write(bytes(range(128, 256)).decode('cp437').encode('utf-8'))"},
        std::filesystem::temp_directory_path());
    ASSERT_EQ(python.exitCode, 0) << python.err;
    const std::string& expected = python.out;
    std::string bytes;
    for (int b = 128; b < 256; ++b) bytes += static_cast<char>(b);
    EXPECT_EQ(cp437ToUtf8(bytes), expected);
}

TEST(Cp437, EveryCodeShowsAPrintableCharacterOfItsOwn) {
    std::set<std::string> seen;
    for (int b = 1; b < 256; ++b) {
        const std::string s = cp437ToUtf8(static_cast<uint8_t>(b));
        ASSERT_FALSE(s.empty());
        const auto lead = static_cast<unsigned char>(s[0]);
        EXPECT_FALSE(lead < 0x20 || lead == 0x7F) << "code " << b << " shows as a control character";
        if (b != 0x20) {
            EXPECT_TRUE(seen.insert(s).second) << "code " << b << " shares its character";
        }
    }
}

TEST(Cp437, RowIsEightyCharactersOfText) {
    HeadlessTerminal t;
    Cells cells{};
    cells[0].ch = 201;
    cells[79].ch = 187;
    t.present(cells, 0, 0, true);
    EXPECT_EQ(t.row(0), "╔" + std::string(78, ' ') + "╗");
    EXPECT_EQ(t.text(0, 78, 5), " ╗");  // off the edge reads as nothing
}

}  // namespace
}  // namespace mq::test

namespace mq::test {
namespace {

// What the export writes as Unicode comes back as the same bytes, the glyphs
// of the control codes included; plain ASCII stays itself.
TEST(Cp437, EveryByteButTheAsciiControlsComesBackFromItsCharacter) {
    for (int b = 1; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        EXPECT_EQ(utf8ToCp437(cp437ToUtf8(static_cast<uint8_t>(b))), std::string(1, byte)) << b;
    }
    EXPECT_EQ(utf8ToCp437("a\tb\r\n"), "a\tb\r\n");
}

}  // namespace
}  // namespace mq::test
