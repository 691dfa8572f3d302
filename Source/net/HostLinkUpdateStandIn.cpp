// Stand-in for the host-endpoint link until peer host endpoints exchange updates: no update goes to or comes from one.
#include "Source/net/NetObjectUpdates.h"

bool IsHostLinkUpdate() { return false; }
