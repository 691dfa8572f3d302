#include "Graphics/scene/RedLight.h"

RedLight::RedLight(uint32_t type) : type_(type) {}

RedLight::~RedLight() = default;

Matrix4 RedLight::GetTransform() const { return Matrix4::Identity(); }
