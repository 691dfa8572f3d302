// Stand-ins of the network debug services until the networking subsystem is built.

// The near-objects debug display: never on without the networking subsystem.
bool NetNearObjectsDebug() { return false; }
