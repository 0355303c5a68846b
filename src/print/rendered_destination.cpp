#include "print/rendered_destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "print/rendering.h"

namespace mq::print {
namespace {

namespace fs = std::filesystem;

struct Kind {
    const char* prefix;
    Format format;
    const char* extension;  // empty: a folder
};
constexpr Kind kKinds[] = {{"pdf:", Format::Pdf, ".pdf"}, {"png:", Format::Png, ""}, {"text:", Format::Text, ".txt"}};

// The output's name as a file name: letters and digits kept, the rest "-".
std::string fileStem(const std::string& output) {
    std::string stem;
    for (unsigned char c : output) stem += std::isalnum(c) ? char(c) : '-';
    return stem.empty() ? "Print" : stem;
}

std::string timeStamp() {
    const Date date = today();
    const int seconds = int(secondsOfDay());
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d%02d%02d", date.year, date.month, date.day, seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    return text;
}

// Claims the first free name: the exclusive create or mkdir is the test, so
// two runs can never share one.
fs::path claimName(const fs::path& dir, const std::string& stem, const Kind& kind) {
    for (int counter = 1;; ++counter) {
        const fs::path path = dir / (stem + "-" + std::to_string(counter) + kind.extension);
        const bool made = *kind.extension ? [&] {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) ::close(fd);
            return fd >= 0;
        }()
                                          : ::mkdir(path.c_str(), 0755) == 0;
        if (made) return path;
        if (errno != EEXIST) throw std::runtime_error("cannot make " + path.string() + ": " + std::strerror(errno));
    }
}

class RenderedFile : public RenderedPrintJob {
public:
    RenderedFile(const fs::path& path, const RenderOptions& options) : path_(path), rendering_(options, path) {}
    ~RenderedFile() override {
        if (finished_) return;
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    void write(std::string_view bytes) override { rendering_.write(bytes); }
    void finish() override {
        rendering_.finish();
        finished_ = true;
    }

private:
    fs::path path_;
    Rendering rendering_;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<RenderedPrintJob> openRenderedDestination(const std::string& destination, const std::string& output,
                                                          bool labels) {
    for (const Kind& kind : kKinds) {
        if (destination.rfind(kind.prefix, 0) != 0) continue;
        const fs::path dir = destination.substr(std::strlen(kind.prefix));
        const fs::path path = claimName(dir.empty() ? fs::path(".") : dir, fileStem(output) + "-" + timeStamp(), kind);
        RenderOptions options;
        options.format = kind.format;
        options.labels = labels;
        try {
            return std::make_unique<RenderedFile>(path, options);
        } catch (...) {
            std::error_code ignored;
            fs::remove_all(path, ignored);
            throw;
        }
    }
    return nullptr;
}

void installRenderedDestinations() { setRenderedPrintOpener(openRenderedDestination); }

}  // namespace mq::print
