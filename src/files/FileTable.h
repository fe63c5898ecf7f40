#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "seams/HostFiles.h"

namespace varko {

// One open file of the table.
struct OpenFile {
  int number = 0;
  FileAccess access = FileAccess::ReadWrite;
  HostHandle handle = -1;
  bool characterDevice = false;
  // Bytes written to a character device since the open: its length.
  std::int64_t deviceByteCount = 0;
  // The prepared path under which the file was opened.
  std::string path;
  // Where the prepared path led on the host: the name that the host's own tools know it by.
  std::string hostPath;

  // A new file of the command line, made beside the path it is to have: put there by its close
  // once whole, and removed by every other end.
  struct Destination {
    std::string path;
    bool replace = false;
  };
  std::optional<Destination> destination;
};

// The table of open files, at most one per number, and the host calls that reach them.
class FileTable {
 public:
  explicit FileTable(HostFiles& host) : host_(host) {}
  // Closes the handles still open, without a word: the run's ends close them properly before.
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  HostFiles& host() { return host_; }

  bool isOpen(int number) const { return files_.contains(number); }
  // The entry of an open number; nullptr for a free one.
  OpenFile* find(int number);
  // The numbers in use, in ascending order.
  std::vector<int> openNumbers() const;

  // Throws std::bad_alloc when there is no room for the entry.
  void enter(OpenFile file);
  // Takes the entry out of the table; its handle is the caller's to close.
  std::optional<OpenFile> leave(int number);

 private:
  HostFiles& host_;
  std::map<int, OpenFile> files_;
};

}  // namespace varko
