// Icon themes: ZIP archives in the gfx folder beside the program, each with a theme.cfg that
// names its images, replacing the built-in pictures they provide.
#pragma once

#include <map>
#include <string>

#include "settings_record.h"
#include "theme_images.h"

// Theme name (the archive's file name without ".zip") -> display name.
using ThemeTable = std::map<std::string, std::string>;

// The folder the themes are looked for in, ending in "/": "gfx/" beside the program, as in a
// build, or the installed share/lumaport/gfx/ beside the program's bin folder.
std::string ThemeFolder();
// The same for a program in programFolder (ending in "/").
std::string ThemeFolderFor(const std::string& programFolder);

// The value of key in [section] of an INI text with CR LF line ends, as themes write it:
// section and key matched in any letter case, the key as the start of a line; empty when
// either is missing. This is not config.ini's reader on purpose: theme files have always been
// read by these looser rules (a line that merely begins with the key matches, a value ends at
// a second '='), and themes made against them would lose their names under the stricter ones.
std::string IniValue(const std::string& text, const std::string& section, const std::string& key);

// The Name of [Theme] in the first 255 bytes of the theme's theme.cfg; the theme name itself
// when its archive cannot be read.
std::string ThemeDisplayName(const std::string& folder, const std::string& name);

// Every archive of folder ("*.zip"), by theme name.
ThemeTable EnumerateThemes(const std::string& folder);

// Replaces the requested sets of images with those the theme named by settings' UI Theme
// provides, toolbar icons at the UI Size; when that theme's archive is gone, the last theme of
// table is used and stored in UI Theme. Images the theme lacks keep what they had.
void LoadThemeImages(ThemeImages& images, Settings& settings, const std::string& folder,
                     const ThemeTable& table, bool buttons, bool menuIcons, bool toolbarIcons);
