#include "table/table_fixture.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "services/table/ntx.h"

namespace mq::test {

FailureLog::FailureLog(int retries) : retries_(retries) {
    setFailureHandler([this](const Failure& f) {
        seen.push_back(f);
        if (retries_ > 0) {
            --retries_;
            return true;
        }
        return false;
    });
}

FailureLog::~FailureLog() { setFailureHandler(nullptr); }

std::vector<std::string> FailureLog::infos() const {
    std::vector<std::string> out;
    for (const auto& f : seen) out.push_back(f.info());
    return out;
}

std::vector<FieldDef> filmFields() { return {{"TNUM", 'N', 4, 0}, {"TITLE", 'C', 30, 0}, {"START", 'N', 6, 2}}; }

void makeFilmTable(const std::string& path, const std::vector<Film>& films) {
    ASSERT_TRUE(createTable(path, filmFields()));
    TableSettings settings;
    WorkArea area(1, settings);
    ASSERT_TRUE(area.use(path, OpenMode::Exclusive));
    for (const auto& f : films) {
        ASSERT_TRUE(area.appendBlank());
        ASSERT_TRUE(area.replace("TNUM", f.tnum));
        ASSERT_TRUE(area.replace("TITLE", f.title));
        if (f.deleted) area.markDeleted();
    }
    area.close();
}

std::vector<uint32_t> walkForward(WorkArea& area) {
    std::vector<uint32_t> out;
    for (area.goTop(); !area.eof() && out.size() < 10000; area.skip()) out.push_back(area.recno());
    return out;
}

std::vector<uint32_t> walkBackward(WorkArea& area) {
    std::vector<uint32_t> out;
    for (area.goBottom(); !area.bof() && !area.eof() && out.size() < 10000; area.skip(-1))
        out.push_back(area.recno());
    return out;
}

std::string trimmed(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return std::string(text);
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

::testing::AssertionResult indexAgrees(const std::string& table, const std::string& index) {
    TableSettings settings;
    WorkArea area(1, settings);
    if (!area.use(table)) return ::testing::AssertionFailure() << "table does not open";
    Ntx ntx;
    try {
        ntx.open(index, false);
        ntx.verify();
    } catch (const FailureError& e) {
        return ::testing::AssertionFailure() << "index: " << e.failure.info() << " " << e.failure.detail;
    }
    const int field = area.fieldIndex(ntx.keyExpr());
    if (field < 0) return ::testing::AssertionFailure() << "key " << ntx.keyExpr() << " is no field";
    const FieldDef def = area.fields()[static_cast<size_t>(field)];
    std::map<std::string, std::set<uint32_t>> expected;  // key -> records
    for (uint32_t r = 1; r <= area.reccount(); ++r) {
        area.go(r);
        expected[ntxKey(def, area.strView(field))].insert(r);
    }
    size_t entries = 0;
    std::string last;
    for (bool ok = ntx.first(); ok; ok = ntx.next(), ++entries) {
        if (ntx.key() < last) return ::testing::AssertionFailure() << "keys out of order";
        last = ntx.key();
        auto it = expected.find(ntx.key());
        if (it == expected.end() || !it->second.count(ntx.recno()))
            return ::testing::AssertionFailure() << "entry " << ntx.recno() << " '" << ntx.key() << "' not in table";
        if (ntx.unique() && ntx.recno() != *it->second.begin())
            return ::testing::AssertionFailure() << "unique entry is not the first record of its key";
        if (!ntx.unique()) it->second.erase(ntx.recno());
        else it->second.clear();
    }
    for (const auto& [key, recs] : expected)
        if (!recs.empty()) return ::testing::AssertionFailure() << "record " << *recs.begin() << " missing in index";
    return ::testing::AssertionSuccess() << entries << " entries";
}

}  // namespace mq::test
