#pragma once
// The cleanup engine's re-checks wired to the discoverers that made the findings.
#include "cleanup/CleanupRechecks.h"

namespace klarvesta {

// Running tools (RunningToolMonitor), Adobe caches and running Adobe applications
// (AdobeCacheScanner), plug-in leftovers (PluginLeftoverScanner) and the wallpaper selection
// store (AerialWallpaperScanner).
CleanupRechecks defaultCleanupRechecks();

}  // namespace klarvesta
