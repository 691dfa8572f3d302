// The error a return to the shell carries: a join error that ends a mission
// (the online code's SetJoinError) schedules the return with its code and
// message key; the shell reads what it brought.
//
//   ReturnToShellWithError(7, "ifs.mp.joinerrors.connectlost");
//   int code; uint32_t key; if (GetShellReturnError(&code, &key)) ...
//
// Main thread only.
#pragma once

#include <cstdint>

// Stores the code and the key's name hash (that of the lost-connection text
// when the key is null); above 7 the online state is reset; a hosted session
// stops.
void ReturnToShellWithError(int code, const char* key);
// False when no return carried an error since the last clear.
bool GetShellReturnError(int* code, uint32_t* keyHash);
void ClearShellReturnError();
