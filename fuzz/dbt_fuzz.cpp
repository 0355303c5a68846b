// The DBT reader on arbitrary bytes: a sound table whose memo fields name
// blocks 1 to 4 and 100, over a memo file made of the input.
#include <fstream>

#include "fuzz_file.h"
#include "services/table.h"
#include "table_walk.h"

namespace {

// The table is written by hand (its memo pointers must not depend on the
// memo file), once per run.
std::string memoTable() {
    static const std::string path = [] {
        std::string header(32, '\0');
        header[0] = char(0x83);
        header[1] = 126, header[2] = 1, header[3] = 1;
        const char blocks[][11] = {"         1", "         2", "         3", "         4", "       100", "          "};
        const int records = sizeof blocks / sizeof blocks[0];
        header[4] = char(records);
        header[8] = char(32 + 2 * 32 + 1);  // header length
        header[10] = char(1 + 4 + 10);      // record length
        auto field = [](const char* name, char type, int len) {
            std::string d(32, '\0');
            d.replace(0, std::char_traits<char>::length(name), name);
            d[11] = type;
            d[16] = char(len);
            return d;
        };
        std::string file = header + field("TNUM", 'N', 4) + field("NOTES", 'M', 10) + "\r";
        for (int r = 0; r < records; ++r) file += std::string(" ") + "   " + char('1' + r) + blocks[r];
        file += '\x1a';
        std::string p = (mq::fuzz::fuzzDirectory() / "MEMO.DBF").string();
        std::ofstream(p, std::ios::binary) << file;
        return p;
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string table = memoTable();
    std::string memo = mq::fuzz::writeInput("MEMO.DBT", data, size);
    mq::fuzz::walkTable(table);
    mq::fuzz::requireUnchanged(memo, data, size);
    return 0;
}
