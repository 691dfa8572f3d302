// Stand-in for the aimer's firing until aiming is built: always on target, one barrel, no chain of aimers.
#include "Source/ai/Aimer.h"

#include "base/VectorMath.h"

bool Aimer::CanFire() const { return true; }

void Aimer::GetFiringFrame(Matrix4* out) const {
    const Vector3 up(0.0f, 1.0f, 0.0f);
    MakeFrameFromForward(out, direction_, up, firePoint_);
}

bool Aimer::AdvanceBarrel(Aimer** slot, bool fired) {
    if (fired) ++barrelsFired_;
    barrel_ = 0;
    if (slot != nullptr && GetNextInChain() != nullptr) *slot = GetNextInChain();
    return true;
}

int32_t Aimer::GetBarrelCount() const { return 1; }
Aimer* Aimer::GetNextInChain() const { return nullptr; }
