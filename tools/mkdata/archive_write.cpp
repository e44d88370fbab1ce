/*
 * Collects labelled entries through add and add_outside, then bytes() builds the whole archive in
 * memory, giving entries with equal data one shared block. The entry count and directory offset go
 * into the header at 16 and 24 once the data is laid out. write saves that image and a check file;
 * archive_sum reads the same offsets back to make its sums, so it and bytes() must change
 * together.
 */
#include "mkdata/archive_write.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <fstream>

namespace qmtool {

bool write_file(const std::string& path, const Bytes& data, std::string& err) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  if (!out.flush()) {
    err = path + ": cannot write";
    return false;
  }
  return true;
}

bool ArchiveWriter::check(const std::string& label, std::string& err) const {
  // A label of 38 bytes fills bytes 0 to 37 of its record; byte 38 stays zero and byte 39 holds
  // the type.
  if (label.empty() || label.size() > 38 || label.find('\0') != std::string::npos) {
    err = "label \"" + label + "\": 1 to 38 characters";
    return false;
  }
  return true;
}

bool ArchiveWriter::add(const std::string& label, Bytes data, std::string& err) {
  if (!check(label, err)) return false;
  entries_.push_back({label, 0, std::move(data)});
  return true;
}

bool ArchiveWriter::add_outside(const std::string& label, const std::string& file_name, std::string& err) {
  if (!check(label, err)) return false;
  if (file_name.empty() || file_name.size() > 900) {
    err = "outside file name of " + label + " is empty or too long";
    return false;
  }
  entries_.push_back({label, 1, outside_record(file_name)});
  return true;
}

bool ArchiveWriter::write(const std::string& path, std::string& err) const {
  const Bytes data = bytes();
  const std::string sum = file_sum_text(archive_sum(data));
  // The check file is written after the archive and is skipped when that write fails.
  return write_file(path, data, err) && write_file(path + ".sum", Bytes(sum.begin(), sum.end()), err);
}

namespace {

uint32_t le32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

FileSum archive_sum(const Bytes& archive) {
  FileSum sum;
  sum.size = archive.size();
  // Offsets are used as found, so the input must be a complete archive such as bytes() returns.
  const uint32_t count = le32(archive, 16), dir = le32(archive, 24);
  sum.parts.push_back(sum_part(0, archive.data(), 64));
  sum.parts.push_back(sum_part(dir, archive.data() + dir, 64ull * count));
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = le32(archive, dir + 64 * i + 44), size = le32(archive, dir + 64 * i + 48);
    if (!file_sum_has_part(sum, at, size)) sum.parts.push_back(sum_part(at, archive.data() + at, size));
  }
  return sum;
}

Bytes outside_record(const std::string& file_name) {
  // For a.bin this is 38 bytes: 32, the 5 of the name and a closing zero.
  Bytes rec(32 + file_name.size() + 1, 0);
  put_le32(rec, 20, 24);  // P
  put_le32(rec, 24, 32);  // Q
  std::memcpy(&rec[32], file_name.data(), file_name.size());
  return rec;
}

namespace {

uint64_t fnv1a(const Bytes& b) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t c : b) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

Bytes ArchiveWriter::bytes() const {
  Bytes out(64, 0);
  std::memcpy(out.data(), "QM_ARCHIVE", 10);
  // Entries with the same bytes share one copy: each directory record
  // points at the first.
  std::vector<std::pair<uint32_t, uint32_t>> spans;
  std::map<std::pair<size_t, uint64_t>, std::vector<size_t>> by_hash;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    std::vector<size_t>& same = by_hash[{e.data.size(), fnv1a(e.data)}];
    // Equal size and hash are not proof, so the bytes are compared before a block is shared.
    auto twin = std::find_if(same.begin(), same.end(), [&](size_t j) { return entries_[j].data == e.data; });
    if (twin != same.end()) {
      // spans needs one item per entry, in order, because the directory loop reads it by the same
      // index.
      spans.push_back(spans[*twin]);
      continue;
    }
    same.push_back(i);
    // The size is stored without padding: 20 bytes at 64 end at 84, and the next block starts at
    // 96.
    spans.push_back({uint32_t(out.size()), uint32_t(e.data.size())});
    append(out, e.data);
    while (out.size() % 16) out.push_back(0);
  }
  uint32_t dir = uint32_t(out.size());
  put_le32(out, 16, uint32_t(entries_.size()));
  put_le32(out, 24, dir);
  out.resize(dir + 64 * entries_.size(), 0);
  for (size_t i = 0; i < entries_.size(); ++i) {
    size_t at = dir + 64 * i;
    std::memcpy(&out[at], entries_[i].label.data(), entries_[i].label.size());
    out[at + 39] = entries_[i].type;
    put_le32(out, at + 44, spans[i].first);
    put_le32(out, at + 48, spans[i].second);
  }
  return out;
}

}  // namespace qmtool
