// The 144 bindable keyboard codes, in the order the shell lists them.
//   for (int i = 0; i < kBindableKeyCount; ++i) code = GetBindableButtonCode(i);
#pragma once

#include <cstdint>

constexpr int kBindableKeyCount = 144;

// The n-th bindable code; 0 outside 0..143.
int GetBindableButtonCode(int n);
// Position of a code in the list; -1 when it is not bindable.
int BindableKeyIndex(int code);
