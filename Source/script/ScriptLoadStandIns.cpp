// Stand-in for the deferred Lua events until they are built: the set is
// always empty, so there is nothing to clear.
#include "Source/script/ScriptLoadServices.h"

void ClearDeferredLuaEvents() {}
