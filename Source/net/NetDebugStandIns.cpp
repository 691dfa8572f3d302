// Stand-ins of the network debug services until the networking subsystem is built.
#include "Source/net/NetServices.h"

// The near-objects debug display: never on without the networking subsystem.
bool NetNearObjectsDebug() { return false; }
