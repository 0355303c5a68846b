#include "services/table.h"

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

WorkAreaGuard::~WorkAreaGuard() {
    ws_.settings().skipErased = skipErased_;
    WorkArea& a = ws_.select(area_);
    // A visit that closed or replaced the table leaves nothing to give back.
    if (!used_ || !a.used() || a.path() != path_) return;
    a.setOrder(order_);
    a.setFilter(filter_);
    a.go(eof_ ? a.reccount() + 1 : recno_);
}

}  // namespace mq
