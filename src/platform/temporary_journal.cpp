// Per-process journals of hidden files in work, and the removal of what ended processes left.
#include "temporary_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "files.h"
#include "folder_reader.h"

namespace {

// A journal of more than this many bytes is written anew with only what is still in work.
constexpr int64_t kCompactSize = 64 * 1024;

const char kJournalEnd[] = ".journal";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Paths are kept whole: a later run starts in another folder.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return path;
  return WithTrailingSlash(cwd) + (path.compare(0, 2, "./") == 0 ? path.substr(2) : path);
}

// The only files a journal can have removed: hidden, and named as work in progress.
bool LooksLikeTemporary(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || path[0] != '/') return false;
  const std::string name = path.substr(slash + 1);
  return name.size() > 1 + 8 && name[0] == '.' && EndsWith(name, ".partial");
}

// Makes every missing level of folder, readable by the user alone.
void MakeFolders(const std::string& folder) {
  for (size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1))
    mkdir(folder.substr(0, slash).c_str(), 0700);
}

std::vector<std::string> JournalNames(const std::string& folder) {
  std::vector<std::string> names;
  FolderReader reader(folder);
  while (const char* name = reader.Next())
    if (name[0] != '.' && EndsWith(name, kJournalEnd)) names.push_back(name);
  return names;
}

// A journal is a list of records: '+' or '-', a path, a NUL byte. A record cut short by a
// kill is not complete, and its file was never made.
std::multiset<std::string> InWork(int fd) {
  std::string bytes;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    at += n;
  }
  std::multiset<std::string> paths;
  for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos;
       start = end + 1) {
    if (end - start < 2) continue;
    const std::string path = bytes.substr(start + 1, end - start - 1);
    if (bytes[start] == '+') {
      paths.insert(path);
    } else if (bytes[start] == '-') {
      const auto at = paths.find(path);
      if (at != paths.end()) paths.erase(at);
    }
  }
  return paths;
}

int64_t NowNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

}  // namespace

TemporaryJournal::TemporaryJournal(std::string folder) : folder_(std::move(folder)) {}

TemporaryJournal::~TemporaryJournal() {
  if (fd_ < 0) return;
  // Files still listed outlive this process: the journal stays for a later run.
  if (inWork_.empty()) unlink(path_.c_str());
  close(fd_);
}

void TemporaryJournal::SetFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(mutex_);
  folder_ = folder;
  unusable_ = false;
}

std::string TemporaryJournal::folder() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return folder_;
}

bool TemporaryJournal::Open() {
  if (fd_ >= 0) return true;
  if (folder_.empty() || unusable_) return false;
  MakeFolders(folder_);
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string path = folder_ + std::to_string(getpid()) + "-" +
                             std::to_string(NowNanoseconds() + attempt) + kJournalEnd;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      break;
    }
    // Between the open and the lock, a run clearing up may take the new file for the journal
    // of an ended process and remove it.
    struct stat info;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (fstat(fd, &info) == 0 && info.st_nlink > 0) {
        fd_ = fd;
        path_ = path;
        size_ = 0;
        return true;
      }
    } else {
      const bool taken = errno == EWOULDBLOCK;
      unlink(path.c_str());
      close(fd);
      // A file system without locks: a journal no one could tell alive is no use.
      if (!taken) break;
      continue;
    }
    close(fd);
  }
  unusable_ = true;
  return false;
}

void TemporaryJournal::Append(char kind, const std::string& path) {
  if (!Open()) return;
  std::string record(1, kind);
  record += path;
  record.push_back('\0');
  if (WriteAll(fd_, record.data(), record.size())) size_ += static_cast<int64_t>(record.size());
}

// Moves what is in work to a new journal and removes the old one; the new one is complete
// before the old one goes, so a reader finds every path in one of them.
void TemporaryJournal::StartAfresh() {
  const int oldFd = fd_;
  const std::string oldPath = path_;
  fd_ = -1;
  std::string records;
  for (const std::string& path : inWork_) {
    records.push_back('+');
    records += path;
    records.push_back('\0');
  }
  if (!Open() || !WriteAll(fd_, records.data(), records.size())) {
    if (fd_ >= 0) {
      unlink(path_.c_str());
      close(fd_);
    }
    fd_ = oldFd;
    path_ = oldPath;
    return;
  }
  size_ = static_cast<int64_t>(records.size());
  unlink(oldPath.c_str());
  close(oldFd);
}

void TemporaryJournal::Add(const std::string& path) {
  const std::string whole = Absolute(path);
  std::lock_guard<std::mutex> guard(mutex_);
  inWork_.insert(whole);
  Append('+', whole);
}

void TemporaryJournal::Remove(const std::string& path) {
  const std::string whole = Absolute(path);
  std::lock_guard<std::mutex> guard(mutex_);
  const auto at = inWork_.find(whole);
  if (at == inWork_.end()) return;
  inWork_.erase(at);
  if (fd_ < 0) return;
  if (inWork_.empty()) {
    // Nothing in work: the journal starts empty again, so it stays small.
    if (ftruncate(fd_, 0) == 0) {
      size_ = 0;
      return;
    }
  }
  Append('-', whole);
  if (size_ > kCompactSize) StartAfresh();
}

int TemporaryJournal::RemoveLeftovers() const {
  const std::string folder = this->folder();
  int removed = 0;
  if (folder.empty()) return removed;
  for (const std::string& name : JournalNames(folder)) {
    const std::string journal = folder + name;
    const int fd = open(journal.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    // The lock is free only when the process that kept the journal has ended. Another run
    // clearing up at the same moment may have removed the journal before this one got it.
    struct stat info;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_nlink > 0) {
      for (const std::string& path : InWork(fd)) {
        struct stat file;
        if (LooksLikeTemporary(path) && lstat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode) &&
            unlink(path.c_str()) == 0)
          ++removed;
      }
      unlink(journal.c_str());
    }
    close(fd);
  }
  return removed;
}

std::set<std::pair<dev_t, ino_t>> TemporaryJournal::LiveFiles() const {
  const std::string folder = this->folder();
  std::set<std::pair<dev_t, ino_t>> files;
  if (folder.empty()) return files;
  // A journal written anew replaces the old one between the listing and the open: list
  // again, and the new one is there.
  for (int attempt = 0; attempt < 5; ++attempt) {
    bool vanished = false;
    for (const std::string& name : JournalNames(folder)) {
      const int fd = open((folder + name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      if (fd < 0) {
        vanished |= errno == ENOENT;
        continue;
      }
      // A journal whose lock is free is that of an ended process; any other is alive, this
      // process's own included.
      if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        for (const std::string& path : InWork(fd)) {
          struct stat file;
          if (lstat(path.c_str(), &file) == 0) files.emplace(file.st_dev, file.st_ino);
        }
      }
      close(fd);
    }
    if (!vanished) break;
  }
  return files;
}

TemporaryJournal& ProcessJournal() {
  static TemporaryJournal journal;
  return journal;
}

std::string DefaultJournalFolder(const std::string& program) {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::string base;
  if (cache && cache[0] == '/')
    base = WithTrailingSlash(cache);
  else if (home && home[0] == '/')
    base = WithTrailingSlash(home) + ".cache/";
  else
    return std::string();
  return base + program + "/temporaries/";
}
