// The record pick list: one page of videos from the current record as a
// two-column light-bar menu, and the selection loop around the pages.
#pragma once
#include <string_view>

#include "app/state.h"

namespace mq {

enum class PickList {
    Entry,  // change and erase: 30 records, then "Enter Specific Video #    " and "...Title"
    Match,  // match browser: 32 records
};

// Clears the screen and fills rows 0-23 with shade 178: the list's backdrop,
// which the caller keeps with saveScreen().
void pickListBackdrop();

// Draws one page from the current record: the two column boxes, the record
// items (tape number in four, a blank, 21 title characters), the extra items
// of the entry list, and shade over every empty slot. The items are the
// pending light-bar items. Sets st.QQ to the record count plus 1 and leaves the
// table on the record after the last one listed. Returns the record count.
int pickListPage(State& st, PickList kind);

// The panel under the columns: junctions, hint, legend and the title.
void pickListPanel(State& st, std::string_view title, int titleCol, std::string_view legend);

enum class Picked {
    Leave,     // Esc
    NextPage,  // Page Down: the table stands on the next page's first record
    Record,    // the picked record is current
    ByNumber,  // "Enter Specific Video #    "
    ByTitle,   // "Enter Specific Video Title"
};

// One turn of the selection loop: restores the backdrop, wraps to the first
// record at the end of the table, draws a page and its panel and runs the menu.
Picked pickFromList(State& st, const ScreenImage& backdrop, PickList kind, std::string_view title,
                    int titleCol, std::string_view legend);

}  // namespace mq
