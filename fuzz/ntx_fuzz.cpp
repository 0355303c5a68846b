// The NTX page walker on arbitrary bytes: open and verify; a file the
// verifier passed is walked both ways and searched. Nothing is written.
#include "fuzz_file.h"
#include "services/table/ntx.h"

namespace {

void walkIndex(const std::string& path) {
    try {
        mq::Ntx ntx;
        ntx.open(path, false);
        for (bool ok = ntx.first(); ok; ok = ntx.next()) (void)ntx.recno();
        for (bool ok = ntx.last(); ok; ok = ntx.prev()) (void)ntx.key();
        ntx.seek("M");
        ntx.seek(std::string(size_t(ntx.keySize()), '0'));
    } catch (const mq::FailureError&) {
        // A damaged page the verifier did not reach is refused like any other.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = mq::fuzz::writeInput("FUZZ.NTX", data, size);
    if (mq::verifyIndexFile(path, nullptr)) walkIndex(path);
    mq::fuzz::requireUnchanged(path, data, size);
    return 0;
}
