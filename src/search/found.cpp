#include "search/found.h"

#include "app/pick_list.h"
#include "app/record_card.h"
#include "app/screen_helpers.h"

namespace mq {

namespace {

// Cards from the current match on, until the user leaves them. Returns how
// far the list moves on afterwards: 0 after Esc (the list starts at the match
// on the card), 31 after the end of the matches (the table is then on the
// first match).
int foundCards(State& st) {
    for (;;) {
        clearScreen();
        drawCardFrame(st, "}Found!{", 36);
        VIDVIEW(st);
        switch (applyCardNavigation(st, cardNavigationStep(st))) {
        case CardOutcome::Shown:
            continue;
        case CardOutcome::Left:
            WORK(st);
            return 0;
        case CardOutcome::End:
            return 31;
        }
    }
}

}  // namespace

void FOUND(State& st) {
    ProcScope proc{"FOUND"};
    WorkArea& area = st.main();
    pickListBackdrop();
    const ScreenImage backdrop = saveScreen();
    for (;;) {
        switch (pickFromList(st, backdrop, PickList::Match, "}Find Me!{", 35, "ESC=Exit    PageDown=Next Page")) {
        case Picked::Leave:
            area.clearFilter();
            setFormat({});
            return;
        case Picked::Record: {
            const int onward = foundCards(st);
            restoreScreen(backdrop);
            area.skip(onward);
            continue;
        }
        default:  // the next page; the match list has no extra items
            continue;
        }
    }
}

}  // namespace mq
