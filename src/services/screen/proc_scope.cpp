#include <vector>

#include "services/screen.h"

namespace mq {
namespace {

struct Frame {
    const char* name;
    int line = 0;
};
std::vector<Frame>& frames() {
    static std::vector<Frame> f;
    return f;
}
int g_startupLine = 0;

}  // namespace

ProcScope::ProcScope(const char* name) { frames().push_back({name}); }
ProcScope::~ProcScope() { frames().pop_back(); }

std::string currentProc() { return frames().empty() ? "<startup>" : frames().back().name; }

int currentLine() { return frames().empty() ? g_startupLine : frames().back().line; }

void setCurrentLine(int line) { (frames().empty() ? g_startupLine : frames().back().line) = line; }

}  // namespace mq
