// Settings at their console defaults, as a value a test owns.
#pragma once

#include "settings.h"

// Every setting at its console default.
inline Settings DefaultSettings() {
  Settings defaults;
  ResetSettings(defaults, true);
  return defaults;
}
