// Paths that name data from outside (scripts, level files, mission names)
// must stay inside the game's working folder.
//
//   if (!IsPathInsideWorkingFolder(path)) refuse(path);
//
// A path is inside when it is relative (no leading '/' or '\', no drive
// letter such as "C:") and none of its components, split at '/' and '\', is
// "..". Empty paths are inside (they name nothing).
#pragma once

bool IsPathInsideWorkingFolder(const char* path);
