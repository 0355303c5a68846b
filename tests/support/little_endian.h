// Numbers read straight from the bytes of a file's layout (DBF, NTX, DBT
// store them least significant byte first), for tests that look at a file
// without the engine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace mq::test {

inline uint32_t u32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

inline uint16_t u16(const std::string& bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

}  // namespace mq::test
