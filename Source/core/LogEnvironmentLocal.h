// Debug log output chosen by the environment: SK_LOG_LEVEL=<0..5> sends
// every message of at least that severity (0 verbose .. 5 fatal) to stderr
// through the user callback slot. Unset or out of range: the log stays silent.
//
//   LogInit(); ... ApplyLogEnvironment();
#pragma once

// Yields true when SK_LOG_LEVEL named a level.
bool ApplyLogEnvironment();
