// Writes an archive that the game's label file system reads: a 64-byte
// header, the entries' data, then the directory of 64-byte records.
#pragma once
#include "mkdata/bytes.h"
#include "platform/file_sum.h"

namespace qmtool {

class ArchiveWriter {
 public:
  // False with a message for an empty or over-long label (38 characters).
  bool add(const std::string& label, Bytes data, std::string& err);
  // An entry whose data names an outside file, read at load time instead.
  bool add_outside(const std::string& label, const std::string& file_name, std::string& err);
  Bytes bytes() const;
  // The archive, and beside it its check file "<path>.sum" (archive_sum).
  bool write(const std::string& path, std::string& err) const;
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string label;
    uint8_t type;
    Bytes data;
  };
  bool check(const std::string& label, std::string& err) const;
  std::vector<Entry> entries_;
};

// What the game checks an archive against: its size, and a digest of its
// header, of its directory and of each entry's data (entries that share
// their bytes share one part).
FileSum archive_sum(const Bytes& archive);

// The outside-file record of a type-1 entry: the u32 at 20 points at a
// u32 that points at the name.
Bytes outside_record(const std::string& file_name);

}  // namespace qmtool
