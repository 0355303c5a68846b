// The Options, Criteria and outputs menus on the screen: boxes, shadows,
// items, messages, first-letter picks, and what Esc leaves behind.
#include "app/screen_helpers.h"
#include "output/chose.h"
#include "output/criteria.h"
#include "output/output_fixture.h"
#include "output/outputs_menu.h"

namespace mq::test {
namespace {

std::string pad(const std::string& text, size_t width) { return stored(text, width); }

TEST_F(OutputFlowTest, OptionsMenu) {
    term().snapshot("options");
    term().press(key::Down);
    term().snapshot("criteria item");
    term().press(key::Esc);
    EXPECT_EQ(run(CHOSE).ending, ProgramDriver::Ending::Returned);
    const ScreenText expected[] = {
        {"options", 6, 10, "\xC9}Options{\xBB"},  // the title on the top edge
        {"options", 7, 11, "All      "},
        {"options", 8, 11, "Criteria "},
        {"options", 9, 10, "\xC8" + rep(205, 9) + "\xBC"},
        {"options", 7, 21, rep(177, 2)},
        {"options", 9, 21, rep(177, 2)},
        {"options", 10, 11, rep(177, 12)},
        {"options", 24, 0, pad("Print Out All Albums", 64)},
        {"criteria item", 24, 0, pad("Print For Specific Criteria", 64)},
    };
    EXPECT_SHOWN(*this, expected);
    EXPECT_EQ(term().snapshotText("options", 10, 10, 1), " ");  // the shadow starts one column in
}

TEST_F(OutputFlowTest, OutputsMenuAndItsMessages) {
    st->main().goTop();
    say(24, 0, std::string(80, 'z'));
    const char* const messages[] = {"Print Moviquarium Listing", "Print Moviquarium Catalog",
                                    "Print 3 X 15/16 Labels For Video Front",
                                    "Print 3 X 15/16 Labels For Video Spine", "uild Your Own Listing"};
    for (int i = 0; i < 5; ++i) {
        term().snapshot("item " + std::to_string(i + 1));
        term().press(key::Down);
    }
    term().press(key::Esc);
    EXPECT_EQ(runOutputs().ending, ProgramDriver::Ending::Returned);
    const ScreenText expected[] = {
        {"item 1", 8, 15, "\xC9}Lists&Labels{\xBB"},
        {"item 1", 9, 16, "Listing       "},
        {"item 1", 10, 16, "Catalog       "},
        {"item 1", 11, 16, "Front Labels  "},
        {"item 1", 12, 16, "Spine Labels  "},
        {"item 1", 13, 16, "Kustom List   "},
        {"item 1", 14, 15, "\xC8" + rep(205, 14) + "\xBC"},
        {"item 1", 9, 31, rep(219, 2)},
        {"item 1", 14, 31, rep(219, 2)},
        {"item 1", 15, 16, rep(219, 17)},
        {"item 1", 24, 74, "zzzzzz"},  // the message covers 74 columns
    };
    EXPECT_SHOWN(*this, expected);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(showsAt("item " + std::to_string(i + 1), 24, 0, pad(messages[i], 74)));
    // Esc: the working notice, the filter gone, the first record.
    EXPECT_TRUE(showsAt("", 11, 23, "          Working ... "));
}

TEST_F(OutputFlowTest, EscOnTheOutputsMenuClearsTheFilter) {
    addNumbered(3);
    term().press(key::Esc);
    bool filtered = true;
    double first = 0;
    run([&](State& s) {
        s.main().setFilter([](const WorkArea& a) { return a.num("TNUM") == 2; });
        s.main().goTop();
        VIDLNL(s);
        filtered = s.main().hasFilter();
        first = s.main().num("TNUM");
    });
    EXPECT_FALSE(filtered);
    EXPECT_EQ(first, 1);
}

TEST_F(OutputFlowTest, TheMenuComesBackAfterAnOutputWithTheHighlightOnTheFirstItem) {
    addNumbered(2);
    term().type("C");
    term().hold();
    term().snapshot("again");
    term().press(key::Esc);
    runOutputs();
    EXPECT_TRUE(showsAt("again", 24, 0, pad("Print Moviquarium Listing", 74)));
    EXPECT_TRUE(showsAt("again", 8, 16, "}Lists&Labels{"));
    EXPECT_EQ(term().snapshotText("again", 11, 36, 8), "        ");  // the Printing window is gone
}

TEST_F(OutputFlowTest, CriteriaMenu) {
    const char* const items[] = {"Artist    ", "Title     ", "Number    ", "Rating    ", "Category  ",
                                 "Director  ", "Source    ", "Year      ", "Range     ", "KomboZ    "};
    const std::string messages[] = {
        pad("Print Only For Specific Star/CoStar", 74),
        pad("Print Only For Specific Title", 74),
        pad("Print Only For Specific Tape Number", 74),
        pad("Print Only For Specific Rating", 74),
        pad("Print Only For Specific Category", 74),
        "Print Only For Specific Director" + std::string(31, ' '),
        "Print Only For Specific Source" + std::string(29, ' '),
        "Print Only For Specific Year" + std::string(28, ' '),
        pad("Print Only For Specific Range Of Numbers (Inclusive)", 74),
        pad("Print For Combination Of Criteria", 74),
    };
    say(24, 0, std::string(80, 'z'));
    for (int i = 0; i < 10; ++i) {
        term().snapshot("item " + std::to_string(i));
        term().press(key::Down);
    }
    term().press(key::Esc);
    EXPECT_EQ(run(VIDCRIT).ending, ProgramDriver::Ending::Returned);
    for (int i = 0; i < 10; ++i) {
        const std::string snap = "item " + std::to_string(i);
        EXPECT_TRUE(showsAt("item 0", 7 + i, 11, items[i]));
        EXPECT_TRUE(showsAt(snap, 24, 0, messages[i]));
        EXPECT_TRUE(showsAt("item 0", 7 + i, 22, rep(177, 2)));
    }
    const ScreenText expected[] = {
        {"item 0", 6, 10, "\xC9}Criteria{\xBB"},
        {"item 0", 18, 11, rep(177, 13)},
        {"item 0", 24, 74, "zzzzzz"},
    };
    EXPECT_SHOWN(*this, expected);
    // Row 24 was blanked from column 0 to 69 before the menu: the shorter
    // free-field messages leave blanks behind them, not the old text.
    EXPECT_TRUE(showsAt("item 7", 24, 56, std::string(14, ' ')));
}

}  // namespace
}  // namespace mq::test
