#pragma once
// Builds archive files byte by byte for tests, well-formed or not: members are
// placed after the header, and directory records may say anything.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/archive/archive.h"
#include "tests/support/file_bytes.h"
#include "tests/support/loose_files.h"

class AlfBytes {
 public:
  AlfBytes() { bytes_.assign({'A', 'L', 'F', '!', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}); }

  // Appends member data and a record pointing at it; answers the record's index.
  int Add(const std::string& name, const std::string& data) {
    const int32_t offset = static_cast<int32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return Record(name, static_cast<int32_t>(data.size()), offset);
  }

  // Appends a record that says whatever it is told; the name fills the field
  // without a NUL when it is 244 characters long.
  int Record(const std::string& name, int32_t size, int32_t offset) {
    AlfDirectoryRecord record;
    std::memset(&record, 0, sizeof record);
    record.size = size;
    record.offset = offset;
    std::memcpy(record.name, name.data(), std::min(name.size(), sizeof record.name));
    records_.push_back(record);
    return static_cast<int>(records_.size()) - 1;
  }

  // The whole file: header with the record count (or `count` when given),
  // member data, directory.
  std::string Bytes() const { return Bytes(static_cast<int32_t>(records_.size())); }
  std::string Bytes(int32_t count) const {
    std::string file(bytes_.begin(), bytes_.end());
    std::memcpy(file.data() + 4, &count, 4);
    file.append(reinterpret_cast<const char*>(records_.data()),
                records_.size() * sizeof(AlfDirectoryRecord));
    return file;
  }

 private:
  std::vector<char> bytes_;
  std::vector<AlfDirectoryRecord> records_;
};
