#include "Graphics/scene/RedAmbientLight.h"

void RedAmbientLight::SetColors(const Vector4& top, const Vector4& bottom) {
    topColour_ = top;
    bottomColour_ = bottom;
    colour_ = (top + bottom) * 0.5f;
}
