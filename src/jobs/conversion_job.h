// The conversion of a whole input list: files convert on several threads at once and are
// committed (named, put in place, stamped, reported) one after the other in input order, so
// the outcome is the same whatever the number of threads. A stop request commits the file in
// hand and none after it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "context.h"
#include "input_table.h"
#include "job.h"
#include "settings.h"

// A file as it is committed.
struct FileReport {
  const InputEntry& entry;
  const FileJob& job;  // job.status tells whether it converted and, if not, why
};

struct ConversionRequest {
  Settings settings;
  RunContext run;
  std::vector<InputEntry> entries;
  NameCounters counters;    // the values the first converted file takes
  uint32_t randomSeed = 0;  // the %rnd% values of the files after the first are drawn from it
  int threads = 0;          // files converting at once; 0: one for each core
  // Only the entries at positions shardIndex - 1, + shardCount, ... convert; with more than
  // one shard %n% numbers a file's position in the whole list, so shards never share a name.
  int shardIndex = 1, shardCount = 1;
  // Called on the job's thread as each file is committed, in input order.
  std::function<void(const FileReport&)> onFile;
};

class ConversionJob : public Job {
 public:
  static std::unique_ptr<ConversionJob> Start(ConversionRequest request);
  ~ConversionJob() override;

  // The counters the next file would take; after the job, those the next run starts from.
  NameCounters counters() const;
  // The number of entries the job converts (its shard of the list).
  int32_t fileCount() const { return static_cast<int32_t>(files_.size()); }

 private:
  explicit ConversionJob(ConversionRequest request);
  int32_t Run();
  // Renders the next file not yet taken; false when none is left or the job stops.
  bool RenderNext();
  bool WaitForFile(size_t i);
  void Wake() override;

  struct Slot {
    const InputEntry* entry;
    int64_t position;  // in the whole list
    FileJob job;
    bool rendered = false;
  };

  ConversionRequest request_;
  std::vector<Slot> files_;
  std::vector<int32_t> randoms_;  // %rnd% of the k-th converted file
  bool countByPosition_;
  bool rerenderOnCounters_;  // the watermark shows %n% or %rnd%
  size_t window_ = 1;        // files rendered ahead of the oldest not yet committed

  mutable std::mutex mutex_;  // guards the fields below and every slot's job and rendered flag
  std::condition_variable changed_;
  size_t next_ = 0;              // the next file a renderer takes
  size_t committed_ = 0;         // files committed so far
  int64_t renderingMemory_ = 0;  // the estimated memory of the files being rendered
  NameCounters counters_;
};

// Files that convert at once for a thread setting (0: one for each core).
int ResolveThreadCount(int threads);
