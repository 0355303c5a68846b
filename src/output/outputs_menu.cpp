/*
 * Shows the outputs menu again and again and runs the chosen output until Esc. The caller's filter
 * stays set between outputs, so several can be printed from one selection. After each run the
 * table goes back to its first record, because the Listing and the Catalog print from wherever it
 * stands.
 */
#include "output/outputs_menu.h"

#include "app/menu_boxes.h"
#include "app/screen_helpers.h"
#include "app/video_text.h"
#include "output/custom_list.h"
#include "output/listings.h"
#include "output/tape_labels.h"

namespace mq {

namespace {

int outputsMenu(State& st) {
    say(24, 0, std::string(70, ' '));
    // The frame encloses rows 9 to 13 and columns 16 to 29, room for exactly five prompts of 14
    // characters.
    shadowedBox(8, 15, 14, 30, st.FRAME, 219);
    say(8, 16, "}Lists&Labels{");
    prompt(9, 16, "Listing       ", padRight("Print Moviquarium Listing", 74));
    prompt(10, 16, "Catalog       ", padRight("Print Moviquarium Catalog", 74));
    prompt(11, 16, "Front Labels  ", padRight("Print 3 X 15/16 Labels For Video Front", 74));
    prompt(12, 16, "Spine Labels  ", padRight("Print 3 X 15/16 Labels For Video Spine", 74));
    prompt(13, 16, "Kustom List   ", padRight("uild Your Own Listing", 74));
    return menuTo(1);
}

// One output is one print run, named after it, from its choice to the
// return to the menu.
void runOutput(State& st, int choice) {
    switch (choice) {
        case 1: {
            // The scope object is destroyed only after the returned call has finished, so it spans
            // the whole output. The braces keep its declaration local to this case, as a switch
            // may not jump past it.
            const PrintRunScope run("Listing");
            return printListing(st);
        }
        case 2: {
            const PrintRunScope run("Catalog");
            return printCatalog(st);
        }
        case 3: {
            const PrintRunScope run("Front Labels", true);
            return printLabels(st, LabelKind::Front);
        }
        case 4: {
            const PrintRunScope run("Spine Labels", true);
            return printLabels(st, LabelKind::Spine);
        }
        case 5: {
            const PrintRunScope run("Kustom List");
            return CUSTOM(st);
        }
        default: return;
    }
}

}  // namespace

void VIDLNL(State& st) {
    ProcScope proc{"VIDLNL"};
    WorkArea& area = st.main();
    for (;;) {
        const int choice = outputsMenu(st);
        const ScreenImage menuScreen = saveScreen();
        if (lastKey() == key::Esc) {
            // The filter goes before goTop, so that the table ends on the first record of the
            // whole collection, not of the selection.
            area.clearFilter();
            WORK(st);
            area.goTop();
            return;
        }
        runOutput(st, choice);
        WORK(st);
        area.goTop();
        restoreScreen(menuScreen);
    }
}

}  // namespace mq
