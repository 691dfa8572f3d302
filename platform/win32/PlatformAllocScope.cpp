#include "platform/win32/PlatformAllocScope.h"

namespace {
thread_local int t_depth = 0;
}  // namespace

PlatformAllocScope::PlatformAllocScope() { ++t_depth; }
PlatformAllocScope::~PlatformAllocScope() { --t_depth; }
bool PlatformAllocScope::Active() { return t_depth > 0; }
