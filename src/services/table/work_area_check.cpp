// Checking an index file against the open table, for a caller that rebuilds
// what does not agree instead of failing on it.
#include <vector>

#include "services/table/work_area_impl.h"

namespace mq {

bool WorkArea::indexMatches(std::string_view indexPath, std::string* key) {
    Impl& a = *impl_;
    if (key) key->clear();
    if (!a.isOpen()) return false;
    try {
        a.commit();
        auto host = hostPath(withExtension(indexPath, ".NTX"));
        if (!host) return false;
        Ntx ntx;
        ntx.open(*host, false);
        std::string name = ntx.keyExpr();
        while (!name.empty() && name.back() == ' ') name.pop_back();
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        if (key) *key = name;
        const int field = a.dbf.fieldIndex(name);
        if (field < 0) return false;
        const FieldDef& f = a.dbf.fields()[static_cast<size_t>(field)];
        if (f.type == 'M' || ntx.keySize() != keySizeOf(f)) return false;
        ntx.verify();
        // Every record once, under the key its field gives now.
        const uint32_t count = a.dbf.count();
        std::vector<bool> seen(count + 1, false);
        uint32_t entries = 0;
        std::string expected;
        for (bool ok = ntx.first(); ok; ok = ntx.next()) {
            const uint32_t n = ntx.recno();
            if (n < 1 || n > count || (seen[n] && !ntx.unique())) return false;
            seen[n] = true;
            ntxKey(f, std::string_view(a.dbf.record(n) + a.dbf.offset(field), static_cast<size_t>(f.len)), expected);
            if (expected.compare(0, std::string::npos, ntx.key(), 0, expected.size()) != 0) return false;
            ++entries;
        }
        return ntx.unique() || entries == count;
    } catch (const FailureError&) {
        return false;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace mq
