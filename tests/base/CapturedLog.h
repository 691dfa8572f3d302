// The captured-log helper lives in tests/support/CapturedLog.h; this name
// stays for test files written against the old place.
#pragma once

#include "support/CapturedLog.h"
