// The one-column list browser the help index and keyword list run in.
#include <algorithm>

#include "services/screen.h"

namespace mq {
namespace {

void drawRows(const ListBrowser& list, size_t first, size_t current, size_t count) {
    const ScreenBatch batch;
    const int width = list.right - list.left + 1;
    for (int row = list.top + 2; row <= list.bottom; ++row) {
        const size_t at = first + static_cast<size_t>(row - list.top - 2);
        ListRow shown = at < count ? list.draw(at) : ListRow{};
        shown.text.resize(static_cast<size_t>(width), ' ');
        sayIn(row, list.left, shown.text, at == current && at < count ? ColourSlot::Enhanced : shown.colour);
    }
}

}  // namespace

size_t browseList(const ListBrowser& list, size_t start) {
    const int width = list.right - list.left + 1;
    std::string heading = list.heading;
    heading.resize(static_cast<size_t>(width), ' ');
    sayIn(list.top, list.left, heading, ColourSlot::Standard);
    sayIn(list.top + 1, list.left, rep(205, width), ColourSlot::Standard);
    const size_t page = static_cast<size_t>(std::max(1, list.bottom - list.top - 1));
    size_t current = start;
    size_t first = 0;
    BrowseStatus status = BrowseStatus::Idle;
    int code = 0;
    for (;;) {
        const size_t count = list.count();
        if (count == 0) {
            current = 0;
            if (status == BrowseStatus::Idle) status = BrowseStatus::Empty;
        } else {
            current = std::min(current, count - 1);
        }
        if (current < first) first = current;
        if (current >= first + page) first = current + 1 - page;
        drawRows(list, first, current, count);
        const BrowseAnswer answer = list.keys(status, code, current);
        if (answer == BrowseAnswer::Leave) return current;
        if (answer == BrowseAnswer::Redraw) {
            status = BrowseStatus::Idle;
            code = 0;
            continue;
        }
        code = inkey(0);
        status = BrowseStatus::Key;
        const size_t last = count == 0 ? 0 : count - 1;
        switch (code) {
            case key::Up:
                if (current == 0) status = BrowseStatus::AboveFirst;
                else --current, status = BrowseStatus::Idle;
                break;
            case key::Down:
                if (current >= last) status = BrowseStatus::BelowLast;
                else ++current, status = BrowseStatus::Idle;
                break;
            case key::PgUp:
                if (current == 0) status = BrowseStatus::AboveFirst;
                else current -= std::min(current, page), first -= std::min(first, page), status = BrowseStatus::Idle;
                break;
            case key::PgDn:
                if (current >= last) status = BrowseStatus::BelowLast;
                else current = std::min(last, current + page), first += page, status = BrowseStatus::Idle;
                break;
            case key::CtrlPgUp: current = 0, status = BrowseStatus::Idle; break;
            case key::CtrlPgDn: current = last, status = BrowseStatus::Idle; break;
            default: break;
        }
        if (count == 0 && status != BrowseStatus::Key) status = BrowseStatus::Empty;
        if (status != BrowseStatus::Key) code = 0;
    }
}

}  // namespace mq
