// The numbered work areas.
#include <array>

#include "services/table.h"

namespace mq {
namespace {
constexpr int kAreas = 250;
}

struct Workspace::Impl {
    // Declared before the areas, which are handed a reference to it, so it is destroyed after
    // them.
    TableSettings settings;
    // Indexed by area number directly, 1 to 250; slot 0 stays null.
    std::array<std::unique_ptr<WorkArea>, kAreas + 1> areas;
    int current = 1;

    // Creates the area on first request. The number is not checked here, so callers must pass 1 to
    // kAreas.
    WorkArea& area(int n) {
        auto& slot = areas[static_cast<size_t>(n)];
        if (!slot) slot = std::make_unique<WorkArea>(n, settings);
        return *slot;
    }
};

Workspace::Workspace() : impl_(std::make_unique<Impl>()) {}
Workspace::~Workspace() { closeAll(); }

// A number out of range, such as 0 or 251, leaves the selection alone and returns the current
// area.
WorkArea& Workspace::select(int number) {
    if (number >= 1 && number <= kAreas) impl_->current = number;
    return impl_->area(impl_->current);
}

// Also makes the area it finds current; when all 250 hold tables, the selection stays unchanged.
WorkArea* Workspace::selectFree() {
    for (int n = 1; n <= kAreas; ++n)
        if (!impl_->areas[static_cast<size_t>(n)] || !impl_->areas[static_cast<size_t>(n)]->used()) return &select(n);
    return nullptr;  // handing back a busy area would have its table closed by the next use()
}

WorkArea& Workspace::current() { return impl_->area(impl_->current); }
int Workspace::currentNumber() const { return impl_->current; }

// The area objects survive, so references to them stay valid.
void Workspace::closeAll() {
    for (auto& area : impl_->areas)
        if (area) area->close();
    impl_->current = 1;
}

TableSettings& Workspace::settings() { return impl_->settings; }
bool Workspace::inUse() const { return impl_->settings.inUse; }
void Workspace::setInUse(bool flag) { impl_->settings.inUse = flag; }

}  // namespace mq
