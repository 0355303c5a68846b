#include "services/table/table_writer.h"

#include <cstring>
#include <system_error>

#include "services/table/dbf.h"

namespace mq {
namespace fs = std::filesystem;

TableWriter::TableWriter(fs::path target, fs::path memoTarget, std::vector<FieldDef> fields, uint8_t codePageMark)
    : target_(std::move(target)), memoTarget_(std::move(memoTarget)), fields_(std::move(fields)),
      codePageMark_(codePageMark) {
    int offset = 1;
    for (const auto& f : fields_) {
        if (f.type == 'M') memoOffsets_.push_back(offset);
        offset += f.len;
    }
    recordSize_ = static_cast<size_t>(offset);
    headerSize_ = dbfHeader(fields_, 0).size();
    tmp_ = io::tempBeside(target_);
    if (!out_.open(tmp_, io::File::Create)) throw std::system_error(errno, std::generic_category(), tmp_.string());
    try {
        if (!memoOffsets_.empty() && !memoTarget_.empty()) {
            memoTmp_ = io::tempBeside(memoTarget_);
            Dbt::create(memoTmp_);
            std::string why;
            if (!memo_.open(memoTmp_, true, &why)) throw std::system_error(errno, std::generic_category(), why);
        }
        buffer_.reserve(64 * 1024);
    } catch (...) {
        // No destructor runs for a writer that was never made: its new files
        // (the memo file's header found no room on the drive) go here.
        removeNewFiles();
        throw;
    }
}

void TableWriter::removeNewFiles() {
    out_.close();
    memo_.close();
    std::error_code ec;
    fs::remove(tmp_, ec);
    if (!memoTmp_.empty()) fs::remove(memoTmp_, ec);
    for (const auto& move : extra_) fs::remove(move.first, ec);
}

TableWriter::~TableWriter() {
    if (journaled_) {  // the journal owns the new files now
        out_.close();
        memo_.close();
        return;
    }
    removeNewFiles();
}

void TableWriter::add(const char* rec, const Dbt* memoSource) {
    const size_t at = buffer_.size();
    buffer_.append(rec, recordSize_);
    if (memo_.isOpen()) {
        for (int off : memoOffsets_) {
            char* field = buffer_.data() + at + off;
            const long block = memoBlock(std::string_view(field, 10));
            std::string text;
            if (block > 0 && memoSource && memoSource->read(static_cast<uint32_t>(block), text) && !text.empty()) {
                const std::string n = std::to_string(memo_.write(text));
                std::memset(field, ' ', 10);
                std::memcpy(field + 10 - n.size(), n.data(), n.size());
            } else {
                std::memset(field, ' ', 10);
            }
        }
    }
    ++count_;
    if (buffer_.size() + recordSize_ > buffer_.capacity()) flushBuffer();
}

void TableWriter::flushBuffer() {
    if (buffer_.empty()) return;
    out_.writeAt(buffer_.data(), buffer_.size(), headerSize_ + written_);
    written_ += buffer_.size();
    buffer_.clear();
}

void TableWriter::finish() {
    buffer_.push_back(0x1A);
    flushBuffer();
    const std::string header = dbfHeader(fields_, count_, codePageMark_);
    out_.writeAt(header.data(), header.size(), 0);
    // Both new files are on the disk before the journal names them: from
    // then on a power cut is finished from them, whatever they hold.
    out_.sync();
    out_.close();
    if (memo_.isOpen()) memo_.sync();
    memo_.close();
}

void TableWriter::alsoReplace(fs::path tmp, fs::path target) { extra_.emplace_back(std::move(tmp), std::move(target)); }

void TableWriter::commit() {
    std::vector<FileMove> moves{{tmp_, target_}};
    if (!memoTmp_.empty()) moves.emplace_back(memoTmp_, memoTarget_);
    moves.insert(moves.end(), extra_.begin(), extra_.end());
    writeJournal(moves);
    journaled_ = moves.size() > 1;  // a single file is renamed into place: nothing to finish later
    applyJournal(moves);
}

}  // namespace mq
