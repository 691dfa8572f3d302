// Whether a level file is being read: the window procedure ignores WM_CLOSE
// meanwhile. The level loader sets it around its reads.
#pragma once

bool IsReadingLevelFile();
void SetReadingLevelFile(bool reading);
