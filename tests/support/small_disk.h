// A small tmpfs mounted on a directory for the test's life (root only):
// a drive that fills or can be made read-only. mounted() tells whether it
// could be; a test without it skips.
#pragma once
#include <filesystem>

namespace mq::test {

class SmallDisk {
public:
    explicit SmallDisk(const std::filesystem::path& dir, long kilobytes = 256);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    // Mounted again read-only (nothing on it may be open for writing).
    bool makeReadOnly();
    // Takes every free block but those holding leaveBytes (a file of its
    // own); free() gives them back.
    void fill(long leaveBytes = 0) const;
    void free() const;

private:
    std::filesystem::path dir_;
    bool mounted_ = false;
};

}  // namespace mq::test
