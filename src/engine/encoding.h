// How the finished image is encoded: the run's format, depth and save flags, the per-file
// depth conversion, and BMP files with a colour table of exactly the used entries.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <string>

#include "context.h"
#include "formats.h"
#include "pending_file.h"
#include "settings.h"

// The OutputFormat of a run to ext with the output settings: the format's row, its depth
// setting and its save flags, found once for the whole run.
OutputFormat PrepareOutputFormat(const std::string& ext, const OutputSettings& out);
int32_t ComputeSaveFlags(const FormatEntry& format, const OutputSettings& out);
// The first allowed depth of the format at least sourceDepth, else the largest.
int32_t ResolveAutomaticDepth(const FormatEntry& format, int32_t sourceDepth);
// The depth a file of sourceDepth is written at: the format's own, or the automatic one.
int32_t OutputDepthFor(const OutputFormat& format, int32_t sourceDepth);
// Converts image to target bits a pixel as the format stores them; owns image.
FIBITMAP* ConvertToOutputDepth(FIBITMAP* image, const FormatEntry& format, int32_t target);
// Writes an 8-bit image as BMP whose colour table holds only the used entries.
bool SaveExactPaletteBmp(FIBITMAP* image, PendingFile& file, int32_t saveFlags);
// 1 + the highest palette index among the pixels of an 8-bit image.
int32_t CountUsedPaletteEntries(FIBITMAP* image);
