// Writes the finished image in the run's output format, mending what the libraries write
// wrongly for a few formats.
#pragma once

#include <FreeImage.h>

#include <cstdint>
#include <string>

#include "context.h"
#include "settings.h"

// Writes image, already at bitsPerPixel, to path in format. May change the image's pixels
// (the caller releases it afterwards). False when the file could not be written; a partial
// file may then be left at path for the caller to remove.
bool WriteOutputFile(FIBITMAP* image, const std::string& path, const OutputFormat& format,
                     int32_t bitsPerPixel, const OutputSettings& out);
