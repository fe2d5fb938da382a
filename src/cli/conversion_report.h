// Why a file did not convert, in words for the console's debug output.
#pragma once

#include <string>

#include "context.h"

// "tone mapping refused the picture", "the output file could not be put in place (No space
// left on device)", ...
std::string DescribeFailure(const ConvertStatus& status);
