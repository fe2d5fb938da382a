// Writes the finished image in the run's output format, mending what the libraries write
// wrongly for a few formats.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <string>

#include "context.h"
#include "pending_file.h"
#include "settings.h"

// Encodes image, already at bitsPerPixel, in format into file. May change the image's pixels
// (the caller releases it afterwards). False when the encoder refused the image or a write
// failed; file.error() then tells the system's reason, and refusal, where given, what a writer
// of ours refused (an icon that is not square).
bool EncodeOutputFile(FIBITMAP* image, PendingFile& file, const OutputFormat& format,
                      int32_t bitsPerPixel, const OutputSettings& out,
                      std::string* refusal = nullptr);
// EncodeOutputFile into a file put at path only once complete (ReplaceFileWith).
bool WriteOutputFile(FIBITMAP* image, const std::string& path, const OutputFormat& format,
                     int32_t bitsPerPixel, const OutputSettings& out);
