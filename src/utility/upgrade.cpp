// Item 11, Upgrade To 7.50: the records of a catalogue kept by an older
// version appended to this one, fields matched by name.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/catalogue_files.h"
#include "app/screen_helpers.h"
#include "app/video_text.h"
#include "services/base/paths.h"
#include "utility/utility_items.h"

namespace mq {
namespace {

// The older table's path: the folder as typed (the DOS way, "C:\OLDVIDS",
// through the drive letters, or the Linux way, "/home/me/old"), a
// separator, and the name with ".DAT". Backslashes are separators here.
std::string olderTable(std::string folder, const std::string& name) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    if (folder.back() != '/') folder += '/';
    return folder + name + ".DAT";
}

// The catalogue in use named as the older one would bring every video in a
// second time.
bool isTheCatalogue(State& st, const std::string& table) {
    const auto older = hostPath(table), catalogue = hostPath(st.tablePath());
    std::error_code ec;
    return older && catalogue && std::filesystem::equivalent(*older, *catalogue, ec);
}

}  // namespace

void upgradeFiles(State& st) {
    std::string folder(40, ' ');
    std::string name(8, ' ');
    WIN2(st);
    say(11, 8, "Location Of Data Files:");
    addGet(11, 32, "LOCATION", textVariable(folder));
    say(12, 28, "Data File Name:");
    addGet(12, 44, "SELECTN", textVariable(name));
    read();
    // Esc gives up, as on every other question; a folder typed before it
    // must not send the program looking for a file with no name.
    if (lastKey() == key::Esc) return;
    st.SELECTN = name;
    folder = trimRight(folder);
    if (folder.empty()) return;
    const std::string older = olderTable(folder, trimRight(name));
    if (isTheCatalogue(st, older)) {
        WIN2(st);
        sayCentred(11, "Those Are The Data Files In Use, Not Older Ones!");
        sayCentred(12, "{Nothing Was Brought In}");
        pressAnyKey();
        return;
    }
    WORK(st);
    // An older table that cannot be opened goes to the open-failure handling.
    if (appendVideosFrom(st, older))
        countTitles(st);  // the count follows the records that came in
}

}  // namespace mq
