// The free-space test before the items that rewrite the table or its index.
#include <cctype>

#include "app/screen_helpers.h"
#include "utility/utility_items.h"

namespace mq {
namespace {

// Drives A to D are tested (the drive number 1 to 4); any other is not.
bool testedDrive(const std::string& drive) {
    if (drive.empty()) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
    return letter >= 'A' && letter <= 'D';
}

// Right-aligned in six characters; a larger shortfall is shown whole rather
// than as stars, since the user needs the number.
std::string sixWide(long long bytes) {
    std::string text = std::to_string(bytes);
    if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
    return text;
}

}  // namespace

bool roomForCopy(State& st) {
    if (!testedDrive(st.DD)) return true;
    const WorkArea& area = st.main();
    const long long needed =
        static_cast<long long>(area.recordSize()) * area.reccount() + area.headerSize() + 1;
    const long long free = freeSpace(st.tablePath());
    if (free < 0 || free >= needed) return true;  // a drive not ready is the open's to report
    WIN2(st);
    say(11, 23, "You Do Not Have Enough Disk Space!");
    sayCentred(12, "(I Need " + sixWide(needed - free) + " Bytes More Free To Do That)");
    pressAnyKey();
    return false;
}

}  // namespace mq
