// RedAmbientLight: the level's ambient light: a colour and the colours of
// light from above and from below. Light sets copy its fields (LightSet.h).
//
//   RedAmbientLight a; a.SetColors(top, bottom);   // colour = their average
#pragma once

#include "Graphics/scene/RedLight.h"

class RedAmbientLight : public RedLight {
public:
    RedAmbientLight() : RedLight(kLightAmbient) {}

    bool IsVisibleFrom(const RedCamera&) const override { return true; }
    bool AffectsSphere(const Vector3&, float) const override { return true; }

    // Top and bottom colours; the light's colour becomes their average.
    void SetColors(const Vector4& top, const Vector4& bottom);

    Vector4 topColour_;
    Vector4 bottomColour_;
};
