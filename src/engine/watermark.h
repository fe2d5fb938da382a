// The watermark font, loaded once by the starter of a run and shared by every file of it.
#pragma once

#include <memory>

#include "settings.h"
#include "text_drawing.h"

// The font a text watermark names, or null when it cannot be loaded (a run must not start
// then) or the watermark is not a text.
std::shared_ptr<const TextFont> LoadWatermarkFont(const WatermarkSettings& watermark);
