/*
 * Keeps open files in a map by number, where a pointer from find stays valid until that entry
 * leaves, whatever other files come and go.
 */
#include "files/FileTable.h"

namespace varko {

FileTable::~FileTable() {
  for (const auto& [number, file] : files_) host_.close(file.handle);
}

OpenFile* FileTable::find(int number) {
  const auto entry = files_.find(number);
  return entry == files_.end() ? nullptr : &entry->second;
}

std::vector<int> FileTable::openNumbers() const {
  std::vector<int> numbers;
  numbers.reserve(files_.size());
  for (const auto& entry : files_) numbers.push_back(entry.first);
  return numbers;
}

void FileTable::enter(OpenFile file) {
  const int number = file.number;
  // Replacing an entry does not close its handle, so the number must be free beforehand.
  files_.insert_or_assign(number, std::move(file));
}

std::optional<OpenFile> FileTable::leave(int number) {
  // Once extracted, the entry is out of the destructor's reach.
  auto node = files_.extract(number);
  if (node.empty()) return std::nullopt;
  return std::move(node.mapped());
}

}  // namespace varko
