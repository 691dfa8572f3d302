/*
 * Keeps one process-wide flag behind a plain setter and getter.
 */
#include "Source/core/LevelReadingFlagLocal.h"

namespace {
bool s_readingLevelFile = false;
}

bool IsReadingLevelFile() { return s_readingLevelFile; }
void SetReadingLevelFile(bool reading) { s_readingLevelFile = reading; }
