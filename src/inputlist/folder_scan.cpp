// Filling the input list from folder trees and list files.
#include "folder_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <set>
#include <utility>
#include <vector>

#include "files.h"
#include "folder_reader.h"
#include "text_decoding.h"
#include "unicode.h"

namespace {

struct FolderEntry {
  std::string name;
  bool isFolder;
};

// The entries of folder sorted by name, so imports and the counters that follow them come
// out the same on every run. A folder that cannot be listed has none.
std::vector<FolderEntry> ListEntries(const std::string& folder) {
  std::vector<FolderEntry> entries;
  FolderReader reader(folder);
  while (const char* name = reader.Next())
    entries.push_back({name, IsFolder(folder + name)});
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

using FolderId = std::pair<dev_t, ino_t>;

bool IdOf(const std::string& folder, FolderId& id) {
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

// Walks folder depth first. walking holds the folders on the current path, so a symbolic
// link back into one of them is not followed again (it would never end).
int Scan(const std::string& folder, std::set<FolderId>& walking, InputCollector& collector) {
  FolderId id;
  if (!IdOf(folder, id) || !walking.insert(id).second) return 0;
  int added = 0;
  for (const FolderEntry& entry : ListEntries(folder))
    added += entry.isFolder ? Scan(folder + entry.name + "/", walking, collector)
                            : collector.Add(folder + entry.name);
  walking.erase(id);
  return added;
}

}  // namespace

int ScanFolder(const std::string& folder, InputCollector& collector) {
  std::set<FolderId> walking;
  return Scan(folder, walking, collector);
}

int ImportFolder(const std::string& root, InputCollector& collector, const ImportStep& step) {
  std::set<FolderId> walking;
  FolderId rootId;
  if (IdOf(root, rootId)) walking.insert(rootId);
  int added = 0, handled = 0;
  for (const FolderEntry& entry : ListEntries(root)) {
    if (!step(++handled)) break;
    added += entry.isFolder ? Scan(root + entry.name + "/", walking, collector)
                            : collector.Add(root + entry.name);
  }
  return added;
}

int ImportList(const std::string& listPath, InputCollector& collector, const ImportStep& step,
               int* systemError) {
  if (systemError) *systemError = 0;
  errno = 0;
  std::ifstream in(listPath, std::ios::binary);
  int added = 0, accepted = 0;
  if (!in) {
    if (systemError) *systemError = errno != 0 ? errno : EIO;
    return 0;
  }
  LineReader lines(in);
  std::string line;
  while (lines.Next(line)) {
    const std::string path = Trim(line, " ");
    // A NUL byte ends a path for the system: "a.hdr<NUL>.hdr" would pass as a.hdr and be
    // written out under a name made from the whole line.
    if (path.empty() || path.find('\0') != std::string::npos || !PathExists(path)) continue;
    if (!step(++accepted)) break;
    added += IsFolder(path) ? ScanFolder(WithTrailingSlash(path), collector) : collector.Add(path);
  }
  if (systemError) *systemError = lines.error();
  return added;
}

std::string ListFileStart() {
  return "\xEF\xBB\xBF";
}

std::string ListFileLine(const std::string& path) {
  return path + "\r\n";
}

int64_t CountLineFeeds(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> block(64 * 1024);
  int64_t count = 0;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    count += std::count(block.data(), block.data() + in.gcount(), '\n');
  }
  return count;
}

int64_t CountFolderEntries(const std::string& folder) {
  int64_t count = 0;
  FolderReader reader(folder);
  while (reader.Next())
    ++count;
  return count;
}
