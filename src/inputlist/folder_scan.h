// Filling the input list from folder trees and list files. The scans run on whatever thread
// calls them: they only read the file system and hand what they find to a collector.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "input_table.h"

// Called before each item an import counts (a top-level entry of the folder, an accepted
// line of the list) with its 1-based number; false stops the import there.
using ImportStep = std::function<bool(int32_t item)>;

// Files collected from folder (ending in "/") and every folder below it; the number collected.
int ScanFolder(const std::string& folder, InputCollector& collector);
// Imports the folder root: each top-level entry counts as one item.
int ImportFolder(const std::string& root, InputCollector& collector, const ImportStep& step);
// Imports the list file at path, one path per line; a line naming a folder imports its tree.
// systemError, where given, is set to the errno of a list file that could not be opened or
// read to its end, else to 0.
int ImportList(const std::string& path, InputCollector& collector, const ImportStep& step,
               int* systemError = nullptr);
// The lines of a list file as ImportList reads them back: a UTF-8 byte-order mark first,
// then each path ended by CR LF, for editors of the other system.
std::string ListFileStart();
std::string ListFileLine(const std::string& path);
// The number of line feeds in the file at path (0 when it cannot be read).
int64_t CountLineFeeds(const std::string& path);
// The number of entries directly in folder, "." and ".." not counted (0 when it cannot be
// listed).
int64_t CountFolderEntries(const std::string& folder);
