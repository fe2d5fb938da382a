// The jobs that fill the input list from a folder tree or a list file, and the one that
// writes the list to a file.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "folder_scan.h"
#include "input_table.h"
#include "job.h"

// Files found by an import, for the list's owner to add on its own thread (AddInputEntries).
// The result count is the number of files found.
class ImportJob : public Job {
 public:
  // Imports the folder root (ending in "/"): each of its top-level entries is one item.
  static std::unique_ptr<ImportJob> StartFolder(const InputList& list, std::string root);
  // Imports the list file at path: each line naming something that exists is one item.
  static std::unique_ptr<ImportJob> StartList(const InputList& list, std::string path);
  ~ImportJob() override;

  // The files found since the last call, in the order found: a window adds them as rows while
  // the job runs.
  std::vector<InputEntry> TakeFound();
  // Once the job has ended: the errno of a list file that could not be read, else 0.
  int systemError() const { return systemError_; }

 private:
  using Import = std::function<int(InputCollector&, const ImportStep&, int& systemError)>;

  ImportJob(const InputList& list, std::string root);
  static std::unique_ptr<ImportJob> Launch(const InputList& list, std::string root, Import import);
  // Hands what the collector found to TakeFound, then publishes the item reached.
  bool Step(int32_t item);

  InputCollector collector_;
  std::mutex foundMutex_;
  std::vector<InputEntry> found_;
  std::atomic<int> systemError_{0};
};

// Writes rows to a list file: UTF-8 with a byte-order mark, each row followed by CR LF. The
// file is written beside its place and renamed into it, so a failure leaves an existing list
// file as it was; a stopped export keeps the rows written so far. The result count is the
// number of rows written, 0 when the file could not be written.
class ExportJob : public Job {
 public:
  static std::unique_ptr<ExportJob> Start(std::vector<std::string> rows, std::string path);
  ~ExportJob() override;

  // Once the job has ended: the errno of a file that could not be written, else 0.
  int systemError() const { return systemError_; }

 private:
  ExportJob(std::vector<std::string> rows, std::string path);
  int32_t Run();

  std::vector<std::string> rows_;
  std::string path_;
  std::atomic<int> systemError_{0};
};
