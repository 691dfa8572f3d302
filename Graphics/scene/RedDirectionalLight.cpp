#include "Graphics/scene/RedDirectionalLight.h"

RedDirectionalLight::RedDirectionalLight() : RedLight(kLightDirectional) {
    fixedFunction_.Type = D3DLIGHT_DIRECTIONAL;
}

void RedDirectionalLight::SetDirection(const Vector3& direction) {
    direction_ = direction;
    fixedFunction_.Direction = {direction.x, direction.y, direction.z};
    projectionDirty_ = true;
}

void RedDirectionalLight::ColorChanged() {
    fixedFunction_.Diffuse = {colour_.x, colour_.y, colour_.z, colour_.w};
    fixedFunction_.Specular = fixedFunction_.Diffuse;
}
