// config.ini: the settings kept between runs of the desktop program.
#pragma once

#include "settings.h"

// Fills settings from the file at settings.ConfigPath: defaults for what it lacks, the
// desktop defaults of ResetSettings when it cannot be read (a file over kIniFileLimit
// included), and older files' values brought up to date. Reports nothing.
void LoadSettings(Settings& settings, DesktopSize desktop = {});
// Replaces the file at settings.ConfigPath with settings in one step; a file that cannot be
// written stays as it was, and nothing is reported.
void SaveSettings(const Settings& settings);
