// Stand-ins of the network debug services until the networking subsystem is built.
#include "Source/net/NetEntry.h"
#include "Source/net/NetServices.h"

// The near-objects debug display is on in the mode the command line gave.
bool NetNearObjectsDebug() { return GetNetNearObjectsMode() != 0; }
