// Why a file did not convert, in words for the console's lines and the window's list.
#pragma once

#include <string>

#include "context.h"

// "tone mapping refused the picture", "the output file could not be put in place (No space
// left on device)", "the picture is 40000 x 2 pixels, larger than this program accepts (32767
// pixels a side, 134217728 in all)", "the picture could not be decoded (scanline 7 of 480: the
// file ends within it)", ...
std::string DescribeFailure(const ConvertStatus& status);
