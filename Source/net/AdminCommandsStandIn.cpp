// Stand-in for the administration command interpreter until it is built: no line is an administration or option line.
#include "Source/net/AdminCommands.h"
#include "Source/net/NetSessionServices.h"

bool ExecuteAdminCommand(int, const char16_t*, bool, bool) { return false; }
bool ExecuteOptionCommand(const char16_t*, bool) { return false; }
