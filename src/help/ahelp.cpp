#include "help/ahelp.h"

namespace mq {
namespace {
HelpSetup g_setup;
}

int AHELP(State&, const std::string& file, double, const std::string& options, std::vector<std::string>& colours) {
    if (file.find_first_not_of(' ') == std::string::npos) return 0;
    g_setup = {file, options, colours};
    return 1;
}

void AHELP(State&, const std::string&, int, const std::string&) {}

const HelpSetup& helpSetup() { return g_setup; }

}  // namespace mq
