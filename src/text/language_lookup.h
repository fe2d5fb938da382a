// The shape of a lookup into a language file, shared by the text table and the file reader.
#pragma once

#include <functional>
#include <optional>
#include <string>

// A language file's value for a key of a group, or nothing when the file lacks either. The
// table passes its names in upper case; the file's names match them regardless of letter case.
using LanguageLookup =
    std::function<std::optional<std::string>(const std::string& group, const std::string& key)>;
