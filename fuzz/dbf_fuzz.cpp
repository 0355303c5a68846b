// The DBF reader on arbitrary bytes: a damaged table must be refused with a
// clean failure, never a crash, a hang or a read out of bounds.
#include "fuzz_file.h"
#include "table_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = mq::fuzz::writeInput("FUZZ.DBF", data, size);
    mq::fuzz::walkTable(path);
    mq::fuzz::requireUnchanged(path, data, size);
    return 0;
}
