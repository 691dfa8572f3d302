// RedAmbientLight: the level's ambient light: a colour and the colours of
// light from above and from below. Light sets copy its fields (LightSet.h).
// Visible from everywhere, affects everything, draws no outline.
//
//   RedAmbientLight a(colour, top, bottom);
//   a.SetColors(top, bottom);   // colour = their average
#pragma once

#include "Graphics/scene/RedLight.h"

class RedAmbientLight : public RedLight {
public:
    // Colour, top and bottom all (1, 1, 1, 1).
    RedAmbientLight();
    RedAmbientLight(const Vector4& colour, const Vector4& top, const Vector4& bottom);

    bool IsVisibleFrom(const RedCamera&) const override { return true; }
    bool AffectsSphere(const Vector3&, float) const override { return true; }

    void SetColor(const Vector4& colour) { colour_ = colour; }
    // Top and bottom colours; the light's colour becomes their average.
    void SetColors(const Vector4& top, const Vector4& bottom);
};
