// The console conversion run: checks, debug echo of the settings, import, conversion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "context.h"
#include "settings.h"

// What the command line asked of a run besides the settings.
struct ConsoleRequest {
  std::vector<std::string> inputs;  // files, list files and folders, as given, in order
  std::string outputFolder;         // as given, or empty
  std::string extension;            // as given, or empty for the first output format
  bool quiet = false;
  bool debug = false;
  int threads = 0;  // files converting at once; 0: one for each core
  int shardIndex = 1, shardCount = 1;
  NameCounters counters;
  uint32_t randomSeed = 0;  // of the run's %rnd% values after the first
};

// Runs the conversion the command line asked for and returns the process exit code:
// 0 every imported file converted, 1 an error line or nothing imported, 2 a file failed.
int RunConsoleConversion(const Settings& settings, const ConsoleRequest& request);
