// The DBF reader on arbitrary bytes: a damaged table must be refused with a
// clean failure, never a crash, a hang or a read out of bounds.
#include "fuzz_file.h"
#include "table_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mq::fuzz::walkTable(mq::fuzz::writeInput("FUZZ.DBF", data, size));
    return 0;
}
