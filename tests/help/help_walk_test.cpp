// Every screen and input field of the program, walked with the keyboard: F10
// opens a window with a title from the shipped table (never the no-help
// window), and Esc gives back the identical screen.
#include <gtest/gtest.h>

#include "support/flow/program_driver.h"
#include "support/flow/shell_script.h"

namespace mq::test {
namespace {

// Nothing here looks at the screen at once. The help calls queue snapshots and keys in the
// terminal's script, and the pictures exist only after the program has run through them, so check
// and heading belong after runProgram. Snapshots are found by name, so two places must not share
// one.
class Walk {
public:
    explicit Walk(HeadlessTerminal& t) : t_(t) {}
    // F10 and Esc at the wait the keys so far lead to.
    void help(const std::string& place) {
        // The three suffixes tie this method to check and heading, which build the same names
        // again. A suffix changed here must change there too.
        t_.snapshot(place + " before");
        t_.press(key::F10);
        t_.snapshot(place + " help");
        t_.press(key::Esc);
        t_.snapshot(place + " after");
        places_.push_back(place);
    }
    void check() const {
        for (const std::string& place : places_) {
            SCOPED_TRACE(place);
            // The "after" picture is the last of the three, so reaching it means that the other
            // two were taken. A failed ASSERT leaves check at once: when the script stalls at one
            // place, the places behind it are not reported as well.
            ASSERT_TRUE(t_.reached(place + " after"));
            bool titled = false;
            // The window's place differs from request to request, so the title is looked for on
            // every row and judged once after the loop.
            for (int row = 0; row < 25; ++row) {
                const std::string help = t_.snapshotRow(place + " help", row);
                titled = titled || help.find("Help on ") != std::string::npos;
                EXPECT_EQ(help.find("No HELP"), std::string::npos);
                EXPECT_EQ(t_.snapshotRow(place + " before", row), t_.snapshotRow(place + " after", row));
                // Texts can agree while colours differ, so the attributes are compared as well.
                // The break keeps it to one failure a row.
                for (int col = 0; col < 80; ++col)
                    if (t_.snapshotAttr(place + " before", row, col) != t_.snapshotAttr(place + " after", row, col)) {
                        ADD_FAILURE() << "colour at row " << row << ", column " << col;
                        break;
                    }
            }
            EXPECT_TRUE(titled);
        }
    }
    size_t places() const { return places_.size(); }
    // The window's heading at a place.
    std::string heading(const std::string& place) const {
        for (int row = 0; row < 25; ++row) {
            const std::string help = t_.snapshotRow(place + " help", row);
            const size_t at = help.find("Help on ");
            // Two blanks end the heading, so the single blanks in "Help on MAIN MENU" stay. With
            // no two blanks behind it, find gives npos and substr takes the rest of the row.
            if (at != std::string::npos) return help.substr(at, help.find("  ", at) - at);
        }
        // An empty heading equals none in the table below, so a missing window fails the
        // comparison by the name of its place.
        return {};
    }

private:
    HeadlessTerminal& t_;
    std::vector<std::string> places_;
};

TEST(HelpWalk, EveryScreenAndInputField) {
    ProgramDriver p;
    HeadlessTerminal& t = p.term();
    Walk walk(t);
    walk.help("title page");
    t.type(" ");
    // "}Default SetUp{": ten fields, the drive letter moving on by itself.
    for (const char* field : {"SYA", "BOR", "ENH", "BAK", "US1", "US2", "US3"}) {
        walk.help(std::string("set-up ") + field);
        t.press(key::Enter);
    }
    walk.help("set-up DAT");
    t.type("C");
    walk.help("set-up FN");
    t.press(key::Enter);
    walk.help("set-up RJ");
    // PgDn leaves the form from its last field; the next stop is already the main menu.
    t.press(key::PgDn);
    walk.help("main menu");

    // "}Add{": every field of the card, then "Another?".
    t.type("a");
    for (const char* field : {"TNUM", "TITLE", "START", "RATE", "CAT", "USER3", "STAR", "COSTAR", "USER1", "USER2",
                              "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}) {
        walk.help(std::string("add ") + field);
        // Help is asked for before anything is typed, so it opens over a field still empty. Only
        // the number and the title get a value, and both are needed later: 7 answers "Video
        // Number?" and "Walked" is what the searches find.
        if (std::string(field) == "TNUM") t.type("7");
        if (std::string(field) == "TITLE") t.type("Walked");
        t.press(key::Enter);
    }
    walk.help("add Another?");
    t.type("n");

    // "Change Video": the pick list, "Video Number?", the card, "Title ?".
    t.type("c");
    walk.help("change pick list");
    t.press(key::Down);
    t.press(key::Enter);
    walk.help("Video Number?");
    t.type("7");
    t.press(key::Enter);
    walk.help("change card");
    t.press(key::Esc);
    t.press(key::Down);
    t.press(key::Down);
    t.press(key::Enter);
    walk.help("Title ?");
    t.press(key::Esc);
    t.press(key::Esc);

    // "Find!": the menu, "Feature?", the matches, KomboZ and {A}nd/{O}r.
    t.type("f");
    walk.help("find menu");
    t.type("F");
    walk.help("Feature?");
    // The search word is the start of the title typed above, in lower case. Without that card
    // there would be no match to list.
    t.type("walk");
    t.press(key::Enter);
    walk.help("Find Me! list");
    t.press(key::Esc);
    t.type("K");
    walk.help("KomboZ menu");
    t.press(key::Enter);
    walk.help("KomboZ title");
    t.type("walk");
    t.press(key::Enter);
    t.press(key::Down);
    t.press(key::Enter);
    walk.help("And/Or");
    t.type("a");
    walk.help("KomboZ star");
    t.press(key::Esc);
    t.press(key::Esc);
    t.press(key::Esc);

    // "Utilities": the menu, "}Printer SetUp{" and "Upgrade To 7.50".
    t.type("u");
    walk.help("utilities menu");
    t.type("P");
    for (const char* field : {"ELITE", "PICA", "DW", "DH", "CONDEN"}) {
        walk.help(std::string("printer ") + field);
        // CONDEN is the last field, where PgDn closes the form; Enter only moves on from the
        // others.
        t.press(std::string(field) == "CONDEN" ? key::PgDn : key::Enter);
    }
    t.type("U");
    walk.help("upgrade location");
    t.press(key::Enter);
    walk.help("upgrade file name");
    t.press(key::Enter);
    t.press(key::Esc);

    // "Erase Video": the card's "Are You Sure?", kept with N.
    t.type("e");
    t.press(key::Enter);
    walk.help("erase Are You Sure?");
    t.type("n");
    t.press(key::Esc);
    t.press(key::Esc);
    // Up to here keys were only queued. This call plays them, and an exit code of 0 shows that the
    // closing Esc keys led out of the program.
    EXPECT_TRUE(endedWith(p.runProgram(), 0));
    // 12 places up to the main menu, 19 in Add, 4 in Change, 7 in Find, 8 in Utilities and 1 in
    // Erase make 51. A stop added to the walk must be counted here.
    EXPECT_EQ(walk.places(), 51u);
    walk.check();
    // The check above accepts any title from the table. This selection pins which one belongs to a
    // place, so a window opened under the wrong key shows up. "change card" expects the tape
    // number's title, as the cursor starts in that field.
    const std::pair<const char*, const char*> headings[] = {
        {"title page", "Help on MOVIQUARIUM"},          {"set-up DAT", "Help on DATA DRIVE"},
        {"main menu", "Help on MAIN MENU"},             {"add TNUM", "Help on TAPE NUMBER"},
        {"add COM8", "Help on SYNOPSIS"},               {"add Another?", "Help on ANOTHER?"},
        {"change pick list", "Help on PICKING A VIDEO"}, {"Video Number?", "Help on VIDEO NUMBER"},
        {"change card", "Help on TAPE NUMBER"},         {"Title ?", "Help on VIDEO TITLE"},
        {"erase Are You Sure?", "Help on ARE YOU SURE?"},   {"find menu", "Help on FIND!"},
        {"Feature?", "Help on WHAT TO FIND"},           {"Find Me! list", "Help on VIDEOS FOUND"},
        {"KomboZ menu", "Help on KOMBOZ FIND!"},        {"KomboZ title", "Help on KOMBOZ CONDITION"},
        {"And/Or", "Help on AND OR"},                   {"KomboZ star", "Help on KOMBOZ CONDITION"},
        {"utilities menu", "Help on UTILITIES"},        {"printer ELITE", "Help on 12 CPI"},
        {"printer CONDEN", "Help on CONDENSED"},        {"upgrade location", "Help on LOCATION OF DATA FILES"},
        {"upgrade file name", "Help on DATA FILE NAME"},
    };
    for (const auto& [place, heading] : headings) EXPECT_EQ(walk.heading(place), heading) << place;
}

}  // namespace
}  // namespace mq::test
