// The record card: the full-screen view of one video, as the entry form
// VIDCARD (an input for every field) or the display form VIDVIEW (plain
// text), inside the card frame the calling flow draws; and the navigation
// step the change flow and the match browser share.
#pragma once
#include <functional>
#include <string_view>

#include "app/state.h"

namespace mq {

// Layouts for setFormat(): each paints the card for the current record of the
// main work area; VIDCARD also adds the inputs, in the order of the table.
void VIDCARD(State& st);
void VIDVIEW(State& st);
Layout entryForm(State& st);    // VIDCARD as a layout
Layout displayForm(State& st);  // VIDVIEW as a layout

// Box over rows 1-24, the caller's title on its top edge at titleCol, the
// dividers LINE1 on rows 3, 5, 7, 10 and 22. The screen is not cleared.
void drawCardFrame(State& st, std::string_view title, int titleCol);

// What the user asked for after a card was shown: the last key and, with a
// mouse, the light-bar choice (1 TOP, 2 PREV, 3 NEXT, 4 END, 0 none).
struct CardNavigation {
    int key = 0;
    int choice = 0;
};
// Row 23 key line (or the mouse light-bar) and a silent wait: F1 and F10 do
// not react here.
CardNavigation cardNavigationStep(State& st);

enum class CardOutcome {
    Shown,  // show the card again for the record now current
    Left,   // Esc: the caller leaves the card
    End,    // past the last record or on an empty record: the end message was
            // shown and the table is back on its first record
};
// Moves as the navigation asked and tells whether the card goes on.
CardOutcome applyCardNavigation(State& st, const CardNavigation& nav);

// The pause that keeps a message on the screen without waiting for a key;
// st.pauseObserver sees each one.
void shortPause(State& st);

}  // namespace mq
