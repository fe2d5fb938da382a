// The files of a conversion that did not convert, and the window that lists them with their
// causes.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "conversion_job.h"

class QWidget;

struct FailedFile {
  std::string path;
  std::string cause;
};

// Notes the files a conversion reports as not converted; the job reports from its own thread
// while the window reads.
class FailedFileLog {
 public:
  void Note(const FileReport& report);
  std::vector<FailedFile> files() const;

 private:
  mutable std::mutex mutex_;
  std::vector<FailedFile> files_;
};

// A modal list of files and causes over owner, until the user closes it.
void ShowFailedFiles(QWidget* owner, const std::vector<FailedFile>& files);
