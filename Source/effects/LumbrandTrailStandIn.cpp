// Stand-in for the blade trail until the effects build it: a trail holds one sample while it emits (so it is live exactly while its blade emits) and draws nothing.
#include "Source/effects/LumbrandTrail.h"

LumbrandTrail::LumbrandTrail(OvEffectClass* cls) : OvEffectObject(cls) {}

bool LumbrandTrail::Run(float) { return true; }

void LumbrandTrail::SetEmitting(bool on) {
    emitting_ = on;
    samples_ = on ? 1u : 0u;
}

bool LumbrandTrail::IsLive() const { return samples_ != 0; }

void DrawLumbrandTrail(LumbrandTrail*, uint32_t) {}
