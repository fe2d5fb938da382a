// The names in a folder, one at a time, with the folder closed however the reading ends.
#pragma once

#include <dirent.h>

#include <string>

class FolderReader {
 public:
  // A folder that cannot be opened reads as empty.
  explicit FolderReader(const std::string& folder) : dir_(opendir(folder.c_str())) {}
  ~FolderReader() {
    if (dir_) closedir(dir_);
  }
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  bool isOpen() const { return dir_ != nullptr; }
  // The next name, "." and ".." left out, or nullptr after the last.
  const char* Next() {
    while (const dirent* entry = dir_ ? readdir(dir_) : nullptr) {
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      return name;
    }
    return nullptr;
  }
  // The open folder's descriptor, for the calls that take a name relative to it.
  int fd() const { return dirfd(dir_); }

 private:
  DIR* dir_;
};
