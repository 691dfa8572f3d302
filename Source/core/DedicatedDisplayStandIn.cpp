// Stand-in for the dedicated server's display until it is built: it records the title builds and updates; nothing is shown.
#include "Source/core/DedicatedDisplay.h"

namespace {
DedicatedDisplayRecord s_record;
}

void BuildDedicatedTitle() { ++s_record.titlesBuilt; }
void UpdateDedicatedDisplay(float realDt) {
    ++s_record.updates;
    s_record.lastDt = realDt;
}
DedicatedDisplayRecord GetDedicatedDisplayRecord() { return s_record; }
void ResetDedicatedDisplayRecord() { s_record = DedicatedDisplayRecord(); }
