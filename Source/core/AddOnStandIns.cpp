// Stand-in for the add-on table until add-on content is built: no add-on
// folder is scanned and no add-on is ever current.
#include "Source/core/AddOn.h"

void ScanAddOns() {}
bool HasCurrentAddOn() { return false; }
const char* GetCurrentAddOnFolder() { return ""; }
