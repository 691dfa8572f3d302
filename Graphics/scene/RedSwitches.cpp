// The renderer's hooks (nothing to do at start-up, load or unload) and switches.
#include "Graphics/scene/RedSwitches.h"

void RedStartupHook() {}
void RedLoadHook() {}
void RedUnloadHook() {}
bool RedExitSwitch() { return false; }
bool RedLogSwitch() { return true; }
