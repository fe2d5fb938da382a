// The watermark's layer before it is turned, cut and placed: a 32-bit bitmap with alpha.
#pragma once

#include <FreeImage.h>

#include <string>

#include "settings.h"
#include "text_drawing.h"

// The block of text (tokens already expanded) in font; null without a font, or when the
// block is too large for a canvas or cannot be drawn.
FIBITMAP* BuildTextLayer(const WatermarkSettings& watermark, const TextFont* font,
                         const std::string& text);
// The watermark picture with its opacity; null when it cannot be loaded.
FIBITMAP* BuildImageLayer(const WatermarkSettings& watermark);
