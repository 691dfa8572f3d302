// Stand-in for the AI's blast warning until the units' evade reaction exists: each call is recorded, nobody is warned.
#include "Source/ai/AiFireServices.h"

namespace {
BlastWarningRecord s_record;
}

void WarnUnitsOfBlast(const Vector3& point, GameObject* owner, float lastThrowTime, float* /*lastWarnTime*/) {
    ++s_record.calls;
    s_record.lastPoint = point;
    s_record.lastOwner = owner;
    s_record.lastThrowTime = lastThrowTime;
}

const BlastWarningRecord& GetBlastWarningRecord() { return s_record; }
void ResetBlastWarningRecord() { s_record = BlastWarningRecord(); }
