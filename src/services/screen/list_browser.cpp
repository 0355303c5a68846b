// The one-column list browser the help index and keyword list run in.
#include <algorithm>

#include "services/screen.h"

namespace mq {
namespace {

void drawRow(const ListBrowser& list, size_t first, size_t current, size_t count, size_t at) {
    ListRow shown = at < count ? list.draw(at) : ListRow{};
    shown.text.resize(static_cast<size_t>(list.right - list.left + 1), ' ');
    sayIn(list.top + 2 + static_cast<int>(at - first), list.left, shown.text,
          at == current && at < count ? ColourSlot::Enhanced : shown.colour);
}

void drawRows(const ListBrowser& list, size_t first, size_t current, size_t count) {
    const ScreenBatch batch;
    for (int row = list.top + 2; row <= list.bottom; ++row)
        drawRow(list, first, current, count, first + static_cast<size_t>(row - list.top - 2));
}

}  // namespace

size_t browseList(const ListBrowser& list, size_t start) {
    const int width = list.right - list.left + 1;
    std::string heading = list.heading;
    heading.resize(static_cast<size_t>(width), ' ');
    sayIn(list.top, list.left, heading, ColourSlot::Standard);
    sayIn(list.top + 1, list.left, rep(205, width), ColourSlot::Standard);
    const size_t page = static_cast<size_t>(std::max(1, list.bottom - list.top - 1));
    size_t current = start, first = 0;
    BrowseStatus status = BrowseStatus::Idle;
    int code = 0;
    bool drawn = false, moved = false;
    size_t drawnFirst = 0, drawnCurrent = 0;
    for (;;) {
        size_t count = list.count();
        if (count == 0 && status != BrowseStatus::Key) status = BrowseStatus::Empty;
        const BrowseAnswer answer = list.keys(status, code, current);
        if (answer == BrowseAnswer::Leave) return current;
        // The handler may have moved the highlight or changed the rows.
        count = list.count();
        current = count == 0 ? 0 : std::min(current, count - 1);
        if (current < first) first = current;
        if (current >= first + page) first = current + 1 - page;
        // A move within the page draws only the row left and the row reached
        // (in that order), as a caller that counts drawn rows expects; a move
        // to the row already highlighted (Ctrl+PgDn on the last) draws it.
        if (!drawn || answer == BrowseAnswer::Redraw || first != drawnFirst) {
            drawRows(list, first, current, count);
        } else if (moved || current != drawnCurrent) {
            const ScreenBatch batch;
            if (current != drawnCurrent) drawRow(list, first, current, count, drawnCurrent);
            drawRow(list, first, current, count, current);
        }
        drawn = true, drawnFirst = first, drawnCurrent = current;
        code = inkey(0);
        status = BrowseStatus::Key;
        moved = false;
        const size_t last = count == 0 ? 0 : count - 1;
        auto moveTo = [&](size_t row) {
            current = row;
            status = BrowseStatus::Idle;
            moved = true;
        };
        switch (code) {
            case key::Up:
                if (current == 0) status = BrowseStatus::AboveFirst;
                else moveTo(current - 1);
                break;
            case key::Down:
                if (current >= last) status = BrowseStatus::BelowLast;
                else moveTo(current + 1);
                break;
            case key::PgUp:
                if (current == 0) status = BrowseStatus::AboveFirst;
                else moveTo(current - std::min(current, page)), first -= std::min(first, page);
                break;
            case key::PgDn:
                if (current >= last) status = BrowseStatus::BelowLast;
                else moveTo(std::min(last, current + page)), first = std::min(first + page, last);
                break;
            case key::CtrlPgUp: moveTo(0); break;
            case key::CtrlPgDn: moveTo(last); break;
            default: break;
        }
        if (status != BrowseStatus::Key) code = 0;
    }
}

}  // namespace mq
