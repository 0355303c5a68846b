#include "services/table.h"

#include <exception>
#include <optional>

namespace mq {

WorkAreaGuard::WorkAreaGuard(Workspace& ws)
    : ws_(ws), area_(ws.currentNumber()), skipErased_(ws.settings().skipErased) {
    const WorkArea& a = ws.current();
    used_ = a.used();
    path_ = used_ ? a.path() : std::string();
    recno_ = a.recno();
    eof_ = a.eof();
    order_ = a.order();
    filter_ = a.filter();
}

// Giving back moves the table, which writes what it holds back (a record
// just appended): on a full disk that fails again. The handlers' answer may
// end the run, which must leave here as an exception, not abort the program;
// while one is already on its way out, a second one would.
WorkAreaGuard::~WorkAreaGuard() noexcept(false) {
    std::optional<FailureHandlerScope> unwinding;
    if (std::uncaught_exceptions() > 0) unwinding.emplace([](const Failure&) { return false; });
    ws_.settings().skipErased = skipErased_;
    WorkArea& a = ws_.select(area_);
    // A visit that closed or replaced the table leaves nothing to give back.
    if (!used_ || !a.used() || a.path() != path_) return;
    a.setOrder(order_);
    a.setFilter(filter_);
    a.go(eof_ ? a.reccount() + 1 : recno_);
}

}  // namespace mq
