// The interface shell's level-discard hook: screens, script-made elements,
// the build cursor, the GUI manager's queue, stack and error texts and the
// models handed to scripts that lie in (or were made during) a level whose
// heaps are laid out anew are forgotten untouched. Installed by the first
// screen or script-made element.
#pragma once

void EnsureShellDiscardHook();
