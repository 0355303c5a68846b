// Moving through the index in key order.
#include <algorithm>
#include <cstring>

#include "services/table/ntx_impl.h"

namespace mq {
namespace {
int compareKeys(std::string_view a, std::string_view b, size_t n) { return std::memcmp(a.data(), b.data(), n); }
}  // namespace

void Ntx::Impl::push(uint32_t off, int i) {
    if (stack.size() >= ntx::kMaxDepth) damage("tree deeper than any sound index (a loop)");
    stack.emplace_back(off, i);
}

template <class Before>
void Ntx::Impl::descend(Before before) {
    invalidate();
    uint32_t off = hdr.root;
    for (;;) {
        const ntx::Page& p = page(off);
        int lo = 0, hi = p.count();
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (before(p, mid))
                lo = mid + 1;
            else
                hi = mid;
        }
        push(off, lo);
        if (p.leaf()) return;
        off = p.child[lo];
    }
}

void Ntx::Impl::descendLeft(uint32_t off) {
    for (;;) {
        const ntx::Page& p = page(off);
        push(off, 0);
        if (p.leaf()) return;
        off = p.child[0];
    }
}

void Ntx::Impl::descendRight(uint32_t off) {
    for (;;) {
        const ntx::Page& p = page(off);
        if (p.leaf()) return push(off, p.count() - 1);
        push(off, p.count());
        off = p.child[p.count()];
    }
}

// Above the bottom, the child taken is i, so item i is the next entry.
bool Ntx::Impl::settleForward() {
    while (!stack.empty()) {
        auto [off, i] = stack.back();
        if (i < page(off).count()) return standHere();
        stack.pop_back();
    }
    invalidate();
    return false;
}

// Above the bottom, the child taken is i, so item i - 1 is the entry before.
bool Ntx::Impl::settleBackward() {
    while (!stack.empty()) {
        if (stack.back().second >= 0) return standHere();
        stack.pop_back();
        if (!stack.empty()) --stack.back().second;
    }
    invalidate();
    return false;
}

bool Ntx::Impl::standHere() {
    auto [off, i] = stack.back();
    const ntx::Page& p = page(off);
    curKey.assign(p.key(i, ks()));
    curRec = p.rec[i];
    onEntry = true;
    return true;
}

void Ntx::Impl::invalidate() {
    stack.clear();
    onEntry = false;
    curKey.clear();
    curRec = 0;
}

std::string Ntx::Impl::fullKey(std::string_view key) const {
    std::string k(key.substr(0, ks()));
    k.resize(ks(), ' ');
    return k;
}

void Ntx::Impl::descendToEntry(std::string_view key, uint32_t recno) {
    descend([&](const ntx::Page& p, int i) {
        const int c = compareKeys(p.key(i, ks()), key, ks());
        return c < 0 || (c == 0 && p.rec[i] < recno);
    });
}

bool Ntx::Impl::seekEntry(std::string_view key, uint32_t recno) {
    descendToEntry(key, recno);
    return settleForward();
}

bool Ntx::first() {
    if (!isOpen()) return false;
    Impl& m = *impl_;
    return dropCursorOnFailure(m, [&] {
        m.invalidate();
        m.descendLeft(m.hdr.root);
        const bool ok = m.settleForward();
        m.trim();
        return ok;
    });
}

bool Ntx::last() {
    if (!isOpen()) return false;
    Impl& m = *impl_;
    return dropCursorOnFailure(m, [&] {
        m.invalidate();
        m.descendRight(m.hdr.root);
        const bool ok = m.settleBackward();
        m.trim();
        return ok;
    });
}

bool Ntx::next() {
    if (!valid()) return false;
    Impl& m = *impl_;
    return dropCursorOnFailure(m, [&] {
        auto [off, i] = m.stack.back();
        const ntx::Page& p = m.page(off);
        m.stack.back().second = i + 1;
        if (!p.leaf()) m.descendLeft(p.child[i + 1]);
        const bool ok = m.settleForward();
        m.trim();
        return ok;
    });
}

int Ntx::upcoming(int k, uint32_t* out) const {
    if (!valid() || k <= 0) return 0;
    Impl& m = *impl_;
    const auto [off, i] = m.stack.back();
    const ntx::Page& p = m.page(off);
    if (!p.leaf()) return 0;
    int written = 0;
    // On entering a leaf, the next one's bytes are asked for: it is read
    // (below) while this one still has a few entries to go.
    if (i == 0 && m.stack.size() >= 2) {
        const auto [upOff, upItem] = m.stack[m.stack.size() - 2];
        const ntx::Page* up = m.peekPage(upOff);
        if (up && upItem < up->count()) m.expectPage(up->child[static_cast<size_t>(upItem) + 1]);
    }
    for (int at = i == 0 ? 1 : k; at <= k && i + at < p.count(); ++at) out[written++] = p.rec[static_cast<size_t>(i + at)];
    // Entering a page asks for all of it at once, too late for its first
    // few records; the entry after the page and the first ones of the next
    // leaf are asked for while this page has this many entries to go.
    constexpr int kLead = 8;
    if (i != std::max(p.count() - kLead, 0) || written == k) return written;
    for (size_t level = m.stack.size() - 1; level-- > 0;) {
        const auto [upOff, upItem] = m.stack[level];
        const ntx::Page* up = m.peekPage(upOff);
        if (!up) return written;
        if (upItem >= up->count()) continue;  // the last child of its page: the next entry lies higher up
        out[written++] = up->rec[static_cast<size_t>(upItem)];
        const ntx::Page* next = m.peekPage(up->child[static_cast<size_t>(upItem) + 1]);
        for (size_t depth = 0; next && !next->leaf() && depth < ntx::kMaxDepth; ++depth)
            next = m.peekPage(next->child[0]);
        for (int at = 0; next && next->leaf() && written < k && at < next->count(); ++at)
            out[written++] = next->rec[static_cast<size_t>(at)];
        return written;
    }
    return written;
}

bool Ntx::prev() {
    if (!valid()) return false;
    Impl& m = *impl_;
    return dropCursorOnFailure(m, [&] {
        auto [off, i] = m.stack.back();
        const ntx::Page& p = m.page(off);
        if (p.leaf())
            m.stack.back().second = i - 1;
        else
            m.descendRight(p.child[i]);
        const bool ok = m.settleBackward();
        m.trim();
        return ok;
    });
}

bool Ntx::seek(std::string_view key) {
    if (!isOpen()) return false;
    Impl& m = *impl_;
    return dropCursorOnFailure(m, [&] {
        const std::string_view k = key.substr(0, m.ks());
        m.descend([&](const ntx::Page& p, int i) { return compareKeys(p.key(i, m.ks()), k, k.size()) < 0; });
        const bool found = m.settleForward() && compareKeys(m.curKey, k, k.size()) == 0;
        m.trim();
        return found;
    });
}

// Equal keys normally lie in record order, so the direct descent finds the
// entry; an index written elsewhere may hold them in any order, hence the
// walk over the equal keys when it misses.
bool Ntx::find(std::string_view key, uint32_t recno) {
    if (!isOpen()) return false;
    Impl& m = *impl_;
    return dropCursorOnFailure(m, [&] {
        const std::string k = m.fullKey(key);
        bool found = m.seekEntry(k, recno) && m.curKey == k && m.curRec == recno;
        if (!found && seek(k)) {
            while (valid() && m.curKey == k && m.curRec != recno) next();
            found = valid() && m.curKey == k;
        }
        if (!found) m.invalidate();
        m.trim();
        return found;
    });
}

bool Ntx::valid() const { return impl_ && impl_->onEntry; }
const std::string& Ntx::key() const { return impl_->curKey; }
uint32_t Ntx::recno() const { return impl_->curRec; }

}  // namespace mq
