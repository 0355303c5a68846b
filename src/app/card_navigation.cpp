// The navigation step after a card: which record the card shows next.
#include "app/record_card.h"
#include "mouse/mouse.h"
#include "app/screen_helpers.h"

namespace mq {

// Fills in the key in both modes but a menu choice only with the mouse on; applyCardNavigation
// accepts either.
CardNavigation cardNavigationStep(State& st) {
    CardNavigation nav;
    if (M_SET_ON(st.mouse)) {
        say(23, 33, "   ESC=Exit   ");
        // The order of the prompts fixes the choice numbers: applyCardNavigation takes 1 to 4 as
        // TOP, PREV, NEXT and END, so the two must change together.
        prompt(23, 10, "TOP");
        prompt(23, 20, "PREV");
        prompt(23, 55, "NEXT");
        prompt(23, 66, "END");
        nav.choice = menuTo(1);
        nav.key = lastKey();
    } else {
        say(23, 12, "ESC=Exit  Home=Top  PageUp=Prev  PageDown=Next  End=End");
        nav.key = inkey(0);
    }
    return nav;
}

namespace {

// Only the first four characters count, so a title that starts with four blanks is treated as
// empty.
bool emptyTitle(const WorkArea& area) { return area.str("TITLE").substr(0, 4) == "    "; }

void endMessage(State& st) {
    WIN2(st);
    say(11, 29, "T-t-t-thats All Folks");
    say(12, 28, "{No More For That Input}");
    shortPause(st);
    WORK(st);
    st.main().goTop();
}

}  // namespace

CardOutcome applyCardNavigation(State& st, const CardNavigation& nav) {
    WorkArea& area = st.main();
    if (nav.key == key::PgUp || nav.choice == 2) {
        area.skip(-1);
    } else if (nav.key == key::PgDn || nav.choice == 3) {
        area.skip(1);
    } else if (nav.key == key::Home || nav.choice == 1) {
        WORK(st);
        area.goTop();
    } else if (nav.key == key::End || nav.choice == 4) {
        WORK(st);
        area.goBottom();
    } else if (nav.key == key::Esc) {
        return CardOutcome::Left;
    }
    // Reached after an unrecognised key too, which leaves the record where it was. Past the end or
    // on an empty title, endMessage moves back to the top.
    if (area.eof() || emptyTitle(area)) {
        endMessage(st);
        return CardOutcome::End;
    }
    return CardOutcome::Shown;
}

}  // namespace mq
