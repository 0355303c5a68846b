#include "help/ahelp.h"

namespace mq {

int AHELP(State& st, const std::string& file, double, const std::string& options, std::vector<std::string>& colours) {
    if (file.find_first_not_of(' ') == std::string::npos) return 0;
    st.help = {file, options, colours};
    return 1;
}

void AHELP(State&, const std::string&, int, const std::string&) {}

}  // namespace mq
