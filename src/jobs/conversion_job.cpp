// The conversion of a whole input list on several threads, committed in input order.
#include "conversion_job.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <string>
#include <system_error>

#include "available_memory.h"
#include "clock.h"
#include "core_share.h"
#include "files.h"
#include "naming.h"
#include "pipeline.h"
#include "radiance_reader.h"
#include "stages.h"
#include "temporary_journal.h"

namespace {

int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Gives the output the time stamp File Timestamp asks for; failures are not reported.
void StampOutput(const AdvancedSettings& advanced, const FileJob& job) {
  switch (advanced.FileTimestamp) {
    case 1: {
      const int64_t original = FileModifiedTime(job.inputPath);
      if (original >= 0) SetFileModifiedTime(job.outputPath, original);
      break;
    }
    case 2:
      SetFileModifiedTime(job.outputPath, LocalSecondsToTime(advanced.CustomTimestamp));
      break;
    default:
      break;
  }
}

}  // namespace

int ResolveThreadCount(int threads) {
  if (threads > 0) return threads;
  return std::max(1u, std::thread::hardware_concurrency());
}

std::unique_ptr<ConversionJob> ConversionJob::Start(ConversionRequest request) {
  std::unique_ptr<ConversionJob> job(new ConversionJob(std::move(request)));
  job->Job::Start([raw = job.get()] { return raw->Run(); });
  return job;
}

ConversionJob::ConversionJob(ConversionRequest request)
    : request_(std::move(request)),
      countByPosition_(request_.shardCount > 1),
      rerenderOnCounters_(request_.settings.Watermark.DoWatermark == 1 &&
                          WatermarkUsesCounters(request_.settings.Watermark.Text)),
      counters_(request_.counters) {
  const auto& entries = request_.entries;
  const int64_t count = std::max(1, request_.shardCount);
  for (int64_t p = std::max(0, request_.shardIndex - 1); p < static_cast<int64_t>(entries.size());
       p += count)
    files_.push_back(Slot{&entries[static_cast<size_t>(p)], p, FileJob{}});

  // Every %rnd% value a run can need, drawn in input order before any file starts: the
  // values then do not depend on which thread asks first.
  randoms_.push_back(counters_.randomNumber);
  std::mt19937 generator(request_.randomSeed);
  std::uniform_int_distribution<int32_t> draw(1, 99999);
  for (size_t i = 0; i < files_.size(); ++i)
    randoms_.push_back(draw(generator));

  // Each file is rendered with the counters it gets when every file before it converts; a
  // failure before it can change them only for the name, or for a watermark that shows them.
  for (size_t i = 0; i < files_.size(); ++i) {
    FileJob& job = files_[i].job;
    job.inputPath = files_[i].entry->path;
    job.relativeFolder = files_[i].entry->relativeFolder;
    job.outputRoot = files_[i].entry->outputRoot;
    const int64_t index = countByPosition_ ? files_[i].position : static_cast<int64_t>(i);
    job.counters.counter = static_cast<int32_t>(counters_.counter + index);
    job.counters.randomNumber = randoms_[i];
  }
}

ConversionJob::~ConversionJob() {
  StopAndJoin();
}

NameCounters ConversionJob::counters() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return counters_;
}

void ConversionJob::Wake() {
  { std::lock_guard<std::mutex> guard(mutex_); }
  changed_.notify_all();
}

bool ConversionJob::RenderNext() {
  const Settings& settings = request_.settings;
  PassGate();
  size_t i;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // A renderer runs at most window_ files ahead of the commits, so a slow file does not
    // leave the output folder filling with finished temporary files.
    changed_.wait(
        lock, [&] { return !running_ || next_ >= files_.size() || next_ < committed_ + window_; });
    if (!running_ || next_ >= files_.size()) return false;
    i = next_++;
  }
  FileJob& job = files_[i].job;
  // A big file starts once the files being rendered leave it the memory it needs; with none
  // in work it starts anyway, and fails by itself if the memory is not there.
  int width = 0, height = 0;
  const int64_t need = ReadRadianceSize(job.inputPath, width, height)
                           ? ConversionMemory(width, height, settings.ToneMapping)
                           : 0;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] {
      return !running_ || renderingMemory_ == 0 || renderingMemory_ + need <= AvailableMemory();
    });
    renderingMemory_ += need;
  }
  if (settings.Advanced.KeepSubfolders)
    EnsureOutputFolder(OutputRootOf(request_.run, job), job.relativeFolder);
  {
    // Tone mapping splits a picture over the cores the files in work leave free.
    const CoreShare core = CoreShare::ForFile();
    RenderFile(settings, request_.run, job);
  }
  {
    std::lock_guard<std::mutex> guard(mutex_);
    files_[i].rendered = true;
    renderingMemory_ -= need;
  }
  changed_.notify_all();
  return true;
}

bool ConversionJob::WaitForFile(size_t i) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A file no renderer took before a stop request is never started.
  changed_.wait(lock, [&] { return files_[i].rendered || (!running_ && i >= next_); });
  return files_[i].rendered;
}

int32_t ConversionJob::Run() {
  const Settings& settings = request_.settings;
  // Before any renderer writes: a temporary file older than this is left from an earlier run.
  const int64_t started = RealTimeNanoseconds();
  const int threads = std::min<int>(ResolveThreadCount(request_.threads),
                                    std::max<int>(1, static_cast<int>(files_.size())));
  window_ = 2 * static_cast<size_t>(threads);
  std::vector<std::thread> renderers;
  try {
    if (!files_.empty())
      for (int t = 0; t < threads; ++t)
        renderers.emplace_back([this] {
          while (RenderNext()) {
          }
        });
  } catch (const std::system_error&) {
    // Fewer threads than asked for (a process or memory limit); with none, files are
    // rendered below, one at a time.
  }

  const NameCounters first = request_.counters;
  std::set<std::string> cleanedFolders;
  int32_t converted = 0;
  int64_t elapsed = 0, lastCommit = NowMilliseconds();
  // Outputs of one run never replace each other, whatever their names come to.
  RunOutputs written;
  for (size_t i = 0; i < files_.size(); ++i) {
    PassGate();
    // After a stop request the file in hand is finished and nothing after it is committed,
    // not even files a renderer has already finished: a run stopped at file k writes k files.
    if (!running_) break;
    FileJob& job = files_[i].job;
    Reached(static_cast<int32_t>(i + 1), job.inputPath, elapsed);
    if (renderers.empty()) RenderNext();
    if (!WaitForFile(i)) break;

    // The counters this file really takes: it was rendered with those it would take if every
    // file before it converted.
    NameCounters actual;
    actual.counter = static_cast<int32_t>(
        first.counter + (countByPosition_ ? files_[i].position : int64_t{converted}));
    actual.randomNumber = randoms_[static_cast<size_t>(converted)];
    if (job.status.ok() && rerenderOnCounters_ &&
        (actual.counter != job.counters.counter ||
         actual.randomNumber != job.counters.randomNumber)) {
      DiscardFile(job);
      job.counters = actual;
      const CoreShare core = CoreShare::ForFile();
      RenderFile(settings, request_.run, job);
    }
    job.counters = actual;
    if (job.status.ok()) {
      const std::string folder = OutputFolderOf(settings.Advanced, request_.run, job);
      if (cleanedFolders.empty()) ProcessJournal().RemoveLeftovers();
      if (cleanedFolders.insert(folder).second) RemoveStaleTemporaries(folder, started);
      ::CommitFile(settings, request_.run, job, &written);
    }

    const int64_t now = NowMilliseconds();
    if (job.status.ok()) {
      ++converted;
      // At least a second a file, for the window's estimate of the time left.
      elapsed = std::max<int64_t>(now - lastCommit, 1000);
      StampOutput(settings.Advanced, job);
    } else {
      elapsed = 0;
    }
    lastCommit = now;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      committed_ = i + 1;
      counters_.counter = static_cast<int32_t>(first.counter + converted);
      counters_.randomNumber = randoms_[static_cast<size_t>(converted)];
    }
    changed_.notify_all();
    if (request_.onFile) request_.onFile(FileReport{*files_[i].entry, job});
  }
  // Stopped: wake the renderers so they end.
  Stop();
  for (std::thread& renderer : renderers)
    renderer.join();
  return converted;
}
