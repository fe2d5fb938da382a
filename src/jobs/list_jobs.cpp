// The jobs that fill the input list from a folder tree or a list file, and the list export.
#include "list_jobs.h"

#include <cerrno>

#include "files.h"
#include "folder_scan.h"

ImportJob::ImportJob(const InputList& list, std::string root) : collector_(list, std::move(root)) {}

ImportJob::~ImportJob() {
  StopAndJoin();
}

std::unique_ptr<ImportJob> ImportJob::StartFolder(const InputList& list, std::string root) {
  return Launch(list, root, [root](InputCollector& collector, const ImportStep& step, int&) {
    return ImportFolder(root, collector, step);
  });
}

std::unique_ptr<ImportJob> ImportJob::StartList(const InputList& list, std::string path) {
  return Launch(list, list.InputRoot,
                [path](InputCollector& collector, const ImportStep& step, int& systemError) {
                  return ImportList(path, collector, step, &systemError);
                });
}

std::unique_ptr<ImportJob> ImportJob::Launch(const InputList& list, std::string root,
                                             Import import) {
  std::unique_ptr<ImportJob> job(new ImportJob(list, std::move(root)));
  job->Job::Start([raw = job.get(), import = std::move(import)] {
    int systemError = 0;
    const int found = import(
        raw->collector_, [raw](int32_t item) { return raw->Step(item); }, systemError);
    raw->systemError_ = systemError;
    raw->Step(0);
    return found;
  });
  return job;
}

bool ImportJob::Step(int32_t item) {
  {
    std::lock_guard<std::mutex> guard(foundMutex_);
    for (InputEntry& entry : collector_.found())
      found_.push_back(std::move(entry));
  }
  collector_.found().clear();
  if (item == 0) return false;  // the end: only the hand-over
  PassGate();
  if (!running_) return false;
  Reached(item, std::string(), 0);
  return true;
}

std::vector<InputEntry> ImportJob::TakeFound() {
  std::lock_guard<std::mutex> guard(foundMutex_);
  std::vector<InputEntry> taken;
  taken.swap(found_);
  return taken;
}

ExportJob::ExportJob(std::vector<std::string> rows, std::string path)
    : rows_(std::move(rows)), path_(std::move(path)) {}

ExportJob::~ExportJob() {
  StopAndJoin();
}

std::unique_ptr<ExportJob> ExportJob::Start(std::vector<std::string> rows, std::string path) {
  std::unique_ptr<ExportJob> job(new ExportJob(std::move(rows), std::move(path)));
  job->Job::Start([raw = job.get()] { return raw->Run(); });
  return job;
}

int32_t ExportJob::Run() {
  std::string text = ListFileStart();
  int32_t written = 0;
  for (const std::string& row : rows_) {
    PassGate();
    if (!running_) break;
    Reached(++written, row, 0);
    text += ListFileLine(row);
  }
  if (WriteWholeFile(path_, text.data(), text.size())) return written;
  systemError_ = errno;
  return 0;
}
