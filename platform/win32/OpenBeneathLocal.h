// Opening a path beneath the working folder only: symlinks may be followed
// while they stay inside; a path that is absolute, has a ".." component, or
// passes a link leading out fails with EXDEV. openat2 with RESOLVE_BENEATH
// where the kernel has it, else a walk of the components (each opened with
// O_NOFOLLOW; a link is followed only when its target lies beneath the
// working folder). Internal to the platform file layer.
//
//   int fd = OpenBeneathWorkingFolder("data/_lvl_pc/core.lvl", O_RDONLY | O_CLOEXEC, 0, true);
#pragma once

#include <sys/types.h>

// `flags` and `mode` as open(2) takes them; -1 with errno on failure.
// `useOpenat2` false takes the component walk (for tests).
int OpenBeneathWorkingFolder(const char* relative, int flags, mode_t mode, bool useOpenat2);
