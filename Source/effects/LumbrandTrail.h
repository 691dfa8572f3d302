// LumbrandTrail: the running trail of a swinging blade, an effect instance
// made by a blade's trail class (LumbrandTrailClass, Source/weapons/). While
// emitting it samples the blade at the matrix it is placed at each frame;
// it stays live while it holds samples, which fade after the blade stops
// emitting, and DrawLumbrandTrail draws the fading ribbon between them.
//
//   LumbrandTrail* t = static_cast<LumbrandTrail*>(trailClass.CreateInstance());
//   t->SetEmitting(true); t->PlaceAtPoint(&bladeMatrix, false);
//   if (t->IsLive()) DrawLumbrandTrail(t, renderFlags);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffectObject.h"

class LumbrandTrail : public OvEffectObject {
public:
    explicit LumbrandTrail(OvEffectClass* cls);
    bool Run(float dt) override;
    void SetEmitting(bool on);
    bool IsEmitting() const { return emitting_; }
    // The trail still holds samples.
    bool IsLive() const;
    uint32_t GetSampleCount() const { return samples_; }

private:
    bool emitting_ = false;
    uint32_t samples_ = 0;
};

// Draws the trail's ribbon with the render flags.
void DrawLumbrandTrail(LumbrandTrail* trail, uint32_t renderFlags);
