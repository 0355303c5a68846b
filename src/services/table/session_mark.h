// The mark of a table whose indexes may lag behind it: made (and flushed to
// the disk) before the first change of a session reaches any file, removed
// once the table, its memo file and its indexes are all flushed. A mark that
// no live process holds, found when the table is opened, means a session was
// cut short (a kill, a power loss, a disk that filled): the indexes it lists
// are then built again from the table, which is the truth.
//
// The mark is "<table>.dirty" beside the table; it lists the index files open
// while the changes were made, one a line. Every writer holds a read lock on
// it, so a mark with a holder is never taken for a stale one. Work areas with
// different indexes share the one mark: each adds its names to the list and
// none takes out another's, so the list holds every index any of them changed.
#pragma once
#include <filesystem>
#include <set>
#include <vector>

#include "services/table/file_io.h"

namespace mq {

class SessionMark {
public:
    SessionMark() = default;
    ~SessionMark();  // lets go without removing: a closed area that did not finish leaves it
    SessionMark(const SessionMark&) = delete;
    SessionMark& operator=(const SessionMark&) = delete;

    static std::filesystem::path of(const std::filesystem::path& table);

    // Before a change: the mark is in place and on the disk, listing these
    // indexes (added to what it lists). Throws std::system_error when the
    // directory cannot be written; a mark that could not be written stays
    // held, and the next hold() writes it.
    void hold(const std::filesystem::path& table, const std::vector<std::filesystem::path>& indexes);
    bool held() const { return file_.isOpen(); }
    // After everything is flushed: removes the mark unless another writer
    // still holds it, and lets go.
    void finish();
    // Lets go, leaving the mark for the next open to act on.
    void abandon();

    // At open: the indexes a stale mark lists, taking the mark over (the
    // caller rebuilds them, then calls finish()). Empty and not held when
    // there is no mark or a live writer holds it.
    bool takeStale(const std::filesystem::path& table, std::vector<std::filesystem::path>& indexes);

private:
    void write();
    void writeOrKeep();

    io::File file_;
    std::filesystem::path path_;
    std::set<std::filesystem::path> listed_;
    bool unwritten_ = false;  // held, but its last write failed
};

}  // namespace mq
