// The full check of an index: every page once, in key order.
#include <system_error>
#include <unordered_set>

#include "services/base/failure.h"
#include "services/table/ntx_impl.h"

namespace mq {
namespace {

class Walker {
public:
    explicit Walker(Ntx::Impl& m) : m_(m) {}

    void tree(uint32_t off, size_t depth) {
        if (depth >= ntx::kMaxDepth) m_.damage("tree deeper than any sound index (a loop)");
        const ntx::Page p = read(off, "page reached twice (a loop or a shared page)");
        if (p.leaf()) {
            if (leafDepth_ < 0) leafDepth_ = static_cast<long>(depth);
            if (leafDepth_ != static_cast<long>(depth)) m_.damage("leaves at different depths");
            if (p.count() == 0 && off != m_.hdr.root) m_.damage("empty page inside the tree");
        }
        for (int i = 0; i <= p.count(); ++i) {
            if (!p.leaf()) tree(p.child[i], depth + 1);
            if (i == p.count()) break;
            const std::string_view key = p.key(i, m_.ks());
            if (haveLast_ && key < std::string_view(last_)) m_.damage("keys out of order");
            last_.assign(key);
            haveLast_ = true;
        }
    }

    void freeList() {
        for (uint32_t off = m_.hdr.freeHead; off != 0;) {
            const ntx::Page p = read(off, "free page list loops or names a page of the tree");
            if (p.count() != 0) m_.damage("free page still holds items");
            off = p.child[0];
        }
    }

private:
    // Changed pages not yet written come from the cache; the rest straight
    // from the file, so a walk does not flood the cache.
    ntx::Page read(uint32_t off, const char* twice) {
        if (!seen_.insert(off).second) m_.damage(twice);
        if (const ntx::Page* cached = m_.cachedPage(off)) return *cached;
        ntx::Page p;
        m_.loadPage(off, p);
        return p;
    }

    Ntx::Impl& m_;
    std::unordered_set<uint32_t> seen_;
    long leafDepth_ = -1;
    std::string last_;
    bool haveLast_ = false;
};

}  // namespace

void Ntx::verify() {
    if (!isOpen()) return;
    Walker walk(*impl_);
    walk.tree(impl_->hdr.root, 0);
    walk.freeList();
}

bool verifyIndexFile(const std::filesystem::path& path, std::string* why) {
    try {
        Ntx ntx;
        ntx.open(path, false);
        ntx.verify();
        return true;
    } catch (const FailureError& e) {
        if (why) *why = e.failure.info() + ": " + e.failure.detail;
    } catch (const std::system_error& e) {
        if (why) *why = e.what();
    }
    return false;
}

}  // namespace mq
