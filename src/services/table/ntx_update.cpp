// Keeping the tree as records come, go and change their keys.
#include <cerrno>

#include "services/base/failure.h"
#include "services/table/ntx_impl.h"

namespace mq {

void Ntx::Impl::requireWritable() {
    if (!file.isOpen() || !writable) {
        Failure f{FailureKind::OpenError, "", path.string(), "index not open for writing"};
        f.error = EACCES;
        throw FailureError(std::move(f));
    }
    if (damaged) ntx::corrupted(path, "damage found earlier");
}

void Ntx::Impl::changed() {
    ++hdr.version;
    headerDirty = true;
}

// A page one item over capacity gives its middle item to its parent and its
// upper half to a new right sibling; a new root when the old one splits.
// When the new item came last (records appended in key order) the split
// leaves the left page full instead, so appending does not leave a trail of
// half-empty pages.
void Ntx::Impl::splitUpward() {
    int inserted = stack.back().second;
    for (size_t level = stack.size(); level-- > 0;) {
        ntx::Page& p = page(stack[level].first);
        if (p.count() <= layout.maxItems) return;
        const int mid = inserted == p.count() - 1 ? p.count() - 2 : p.count() / 2;
        const std::string midKey(p.key(mid, ks()));
        const uint32_t midRec = p.rec[mid];
        ntx::Page& right = allocPage();
        right.keys.assign(p.keys, static_cast<size_t>(mid + 1) * ks());
        right.rec.assign(p.rec.begin() + mid + 1, p.rec.end());
        right.child.assign(p.child.begin() + mid + 1, p.child.end());
        p.keys.resize(static_cast<size_t>(mid) * ks());
        p.rec.resize(mid);
        p.child.resize(mid + 1);
        touch(p);
        ntx::Page& parent = level == 0 ? allocPage() : page(stack[level - 1].first);
        const int at = level == 0 ? 0 : stack[level - 1].second;
        if (level == 0) {
            parent.child.assign(1, p.off);
            hdr.root = parent.off;
        }
        parent.insertItem(at, midKey, midRec, ks());
        inserted = at;
        parent.child.insert(parent.child.begin() + at + 1, right.off);
        touch(parent);
    }
}

// A page that fell below half full borrows an item through its parent from a
// sibling that can spare one, or else merges with it (which takes an item
// from the parent, so the parent is looked at next).
void Ntx::Impl::rebalanceUpward() {
    const int half = layout.maxItems / 2;
    for (size_t level = stack.size() - 1; level > 0; --level) {
        if (page(stack[level].first).count() >= half) break;
        auto [qoff, j] = stack[level - 1];
        ntx::Page& q = page(qoff);
        if (q.count() == 0) break;  // a lone child has no sibling to share with
        const bool fromLeft = j > 0;
        const int s = fromLeft ? j - 1 : j;  // the separating item
        ntx::Page& left = page(q.child[s]);
        ntx::Page& right = page(q.child[s + 1]);
        touch(q);
        touch(left);
        touch(right);
        ntx::Page& sibling = fromLeft ? left : right;
        if (sibling.count() > half && fromLeft) {
            const int last = left.count() - 1;
            right.insertItem(0, q.key(s, ks()), q.rec[s], ks());
            right.child.insert(right.child.begin(), left.child.back());
            left.child.pop_back();
            q.setItem(s, left.key(last, ks()), left.rec[last], ks());
            left.eraseItem(last, ks());
            break;
        }
        if (sibling.count() > half) {
            left.insertItem(left.count(), q.key(s, ks()), q.rec[s], ks());
            left.child.push_back(right.child.front());
            right.child.erase(right.child.begin());
            q.setItem(s, right.key(0, ks()), right.rec[0], ks());
            right.eraseItem(0, ks());
            break;
        }
        left.insertItem(left.count(), q.key(s, ks()), q.rec[s], ks());
        left.keys += right.keys;
        left.rec.insert(left.rec.end(), right.rec.begin(), right.rec.end());
        left.child.insert(left.child.end(), right.child.begin(), right.child.end());
        q.eraseItem(s, ks());
        q.child.erase(q.child.begin() + s + 1);
        freePage(right);
    }
    for (size_t levels = 0; page(hdr.root).count() == 0 && !page(hdr.root).leaf(); ++levels) {
        if (levels == ntx::kMaxDepth) damage("tree deeper than any sound index (a loop)");
        ntx::Page& root = page(hdr.root);
        hdr.root = root.child[0];
        freePage(root);
    }
}

void Ntx::insert(std::string_view key, uint32_t recno) {
    Impl& m = *impl_;
    dropCursorOnFailure(m, [&] {
        m.requireWritable();
        const std::string k = m.fullKey(key);
        if (m.hdr.unique && seek(k)) return;
        m.descendToEntry(k, recno);
        auto [off, i] = m.stack.back();
        ntx::Page& leaf = m.page(off);
        leaf.insertItem(i, k, recno, m.ks());
        leaf.child.push_back(0);
        m.touch(leaf);
        m.splitUpward();
        m.changed();
        m.seekEntry(k, recno);
        m.trim();
    });
}

bool Ntx::erase(std::string_view key, uint32_t recno) {
    Impl& m = *impl_;
    return dropCursorOnFailure(m, [&] {
        m.requireWritable();
        const std::string k = m.fullKey(key);
        if (!find(k, recno)) return false;
        auto [off, i] = m.stack.back();
        ntx::Page& p = m.page(off);
        m.touch(p);
        if (p.leaf()) {
            p.eraseItem(i, m.ks());
            p.child.pop_back();
        } else {
            // A branch item gives way to the last entry of its left subtree.
            m.descendRight(p.child[i]);
            auto [loff, li] = m.stack.back();
            ntx::Page& leaf = m.page(loff);
            if (li < 0) m.damage("empty page inside the tree");
            p.setItem(i, leaf.key(li, m.ks()), leaf.rec[li], m.ks());
            leaf.eraseItem(li, m.ks());
            leaf.child.pop_back();
            m.touch(leaf);
        }
        m.rebalanceUpward();
        m.changed();
        m.seekEntry(k, recno);
        m.trim();
        return true;
    });
}

}  // namespace mq
