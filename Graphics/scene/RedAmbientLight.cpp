/*
 * Stores an ambient light's colours in inherited fields.
 */
#include "Graphics/scene/RedAmbientLight.h"

RedAmbientLight::RedAmbientLight() : RedAmbientLight(Vector4(1, 1, 1, 1), Vector4(1, 1, 1, 1), Vector4(1, 1, 1, 1)) {}

RedAmbientLight::RedAmbientLight(const Vector4& colour, const Vector4& top, const Vector4& bottom)
    : RedLight(kLightAmbient) {
    colour_ = colour;
    topColour_ = top;
    bottomColour_ = bottom;
}

void RedAmbientLight::SetColors(const Vector4& top, const Vector4& bottom) {
    topColour_ = top;
    bottomColour_ = bottom;
    // Averaged per component, replacing any earlier colour: 1.0 above and 0.5 below give 0.75.
    colour_ = (top + bottom) * 0.5f;
}
