// Stand-in for the AI gunners' aiming error until the AI steering is built: each query is recorded and the error is zero.
#include "Source/ai/AiFireServices.h"

namespace {
AimErrorRecord s_record;
}

void GetAimError(Vector3* offset, Controllable* aimer, const Vector3& /*aimPoint*/, GameObject* target,
                 const WeaponClass* /*weaponClass*/) {
    ++s_record.calls;
    s_record.lastAimer = aimer;
    s_record.lastTarget = target;
    if (offset != nullptr) *offset = Vector3(0.0f, 0.0f, 0.0f);
}

const AimErrorRecord& GetAimErrorRecord() { return s_record; }
void ResetAimErrorRecord() { s_record = AimErrorRecord(); }
