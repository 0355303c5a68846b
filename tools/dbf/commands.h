// The commands of moviquarium-dbf. Each writes its result to out and ends
// with a ToolError when it cannot.
#pragma once
#include <ostream>
#include <string>

namespace mq::dbftool {

void info(const std::string& file, std::ostream& out);

enum class DumpFormat { Json, Csv };
void dump(const std::string& file, bool withDeleted, DumpFormat format, std::ostream& out);

void buildIndex(const std::string& file, const std::string& field, const std::string& indexFile, bool unique);
void listKeys(const std::string& indexFile, const std::string& file, std::ostream& out);

}  // namespace mq::dbftool
