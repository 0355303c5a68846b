#include "support/small_disk.h"

#include <sys/mount.h>

#include <fstream>
#include <string>

namespace mq::test {

SmallDisk::SmallDisk(const std::filesystem::path& dir, long kilobytes) : dir_(dir) {
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
}

void SmallDisk::fill(long leaveBytes) const {
    std::ofstream filler(dir_ / "FILLER", std::ios::binary);
    const std::string block(4096, 'x');
    const auto room = [this] { return static_cast<long>(std::filesystem::space(dir_).available); };
    while (room() > leaveBytes && filler.write(block.data(), block.size())) filler.flush();
}

void SmallDisk::free() const { std::filesystem::remove(dir_ / "FILLER"); }

bool SmallDisk::makeReadOnly() { return ::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

}  // namespace mq::test
