// Stand-in for the entity light: it records class, range, colour, matrix and switch; no renderer light or beam yet.
#include <new>

#include "Source/posts/EntityLight.h"

namespace {
int s_liveLights = 0;
}  // namespace

EntityLight::EntityLight() { ++s_liveLights; }

EntityLight::EntityLight(uint32_t classNameHash) : classNameHash_(classNameHash) { ++s_liveLights; }

EntityLight::~EntityLight() { --s_liveLights; }

void EntityLight::TurnOn() { isOn_ = true; }

void EntityLight::TurnOff() { isOn_ = false; }

void EntityLight::SetColor(uint32_t color) { color_ = color; }

void EntityLight::SetRange(float range) { range_ = range > 0.0f ? range : 0.0f; }

void EntityLight::SetMatrix(const Matrix4& matrix) { matrix_ = matrix; }

// Light classes do not yet choose omni or cone: every light is omni.
bool EntityLight::IsSpotLight() const { return false; }

int EntityLight::GetLiveCount() { return s_liveLights; }

// No light class table yet: every named class gives a light under its name.
EntityLight* CreateLightFromClass(uint32_t classNameHash) {
    EntityLight* light = classNameHash != 0 ? new (std::nothrow) EntityLight(classNameHash) : nullptr;
    if (light != nullptr) light->TurnOn();
    return light;
}
