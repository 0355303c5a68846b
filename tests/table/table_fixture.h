// Shared helpers of the engine tests: a small film table, a failure recorder,
// the records of an area read back in its order, raw file bytes.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/table.h"
#include "support/temp_dir.h"

namespace mq::test {

// Installs a handler that records every failure and gives up (or retries a
// given number of times first); removes it at the end.
class FailureLog {
public:
    explicit FailureLog(int retries = 0);
    ~FailureLog();
    std::vector<Failure> seen;
    std::vector<std::string> infos() const;

private:
    int retries_;
};

struct Film {
    int tnum;
    std::string title;
    bool deleted = false;
};

// TNUM N4, TITLE C30, START N4 2, with the films in record order.
std::vector<FieldDef> filmFields();
void makeFilmTable(const std::string& path, const std::vector<Film>& films);

// Record numbers of the visible records, walking forward from the top, and
// backward from the bottom.
std::vector<uint32_t> walkForward(WorkArea& area);
std::vector<uint32_t> walkBackward(WorkArea& area);
std::string trimmed(std::string_view text);

std::string fileBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// Every index entry of an index file, checked against its table: each live
// record exactly once (unique: each distinct key once), keys ascending,
// each key equal to its record's field.
::testing::AssertionResult indexAgrees(const std::string& table, const std::string& index);

}  // namespace mq::test
