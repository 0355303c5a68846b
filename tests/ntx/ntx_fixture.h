// Small helpers shared by the index tests: build from a list, read back in
// order, raw bytes of a file.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "services/table/ntx.h"

namespace mq::test {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

inline void buildIndex(const std::filesystem::path& path, const Entries& entries, int keySize, bool unique = false,
                       const std::string& expr = "KEY") {
    size_t at = 0;
    Ntx::build(path, expr, keySize, 0, unique, [&](NtxEntry& e) {
        if (at == entries.size()) return false;
        e.key = entries[at].first;
        e.recno = entries[at].second;
        ++at;
        return true;
    });
}

inline Entries walkForward(Ntx& ntx) {
    Entries out;
    for (bool ok = ntx.first(); ok; ok = ntx.next()) out.emplace_back(ntx.key(), ntx.recno());
    return out;
}

inline Entries walkBackward(Ntx& ntx) {
    Entries out;
    for (bool ok = ntx.last(); ok; ok = ntx.prev()) out.emplace_back(ntx.key(), ntx.recno());
    return out;
}

std::string fileBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace mq::test
