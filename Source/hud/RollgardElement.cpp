#include "Source/hud/RollgardElement.h"

RollgardElement::RollgardElement() = default;

RollgardElement::~RollgardElement() = default;

bool RollgardElement::Bind() {
    if (class_ == nullptr) return false;
    PlayState(kUnfolded);
    return true;
}

void RollgardElement::PlayState(int32_t state) {
    if (state != 4) elapsed_ = 0.0f;
    state_ = state;
}

bool RollgardElement::Update(float dt) {
    if (state_ == 0) PlayState(0);
    if (dt > 0.0f) elapsed_ += dt;
    return true;
}

void RollgardElement::SetActive(bool on) {
    if (on && (state_ == kFolding || state_ == kUnfolded)) PlayState(kUnfolding);
    if (!on && (state_ == 0 || state_ == kUnfolding)) PlayState(kFolding);
}

void RollgardElement::Render(const Matrix4& world, uint32_t colour) {
    if (!IsVisible()) return;
    Matrix4 m;
    if (ComputeWorld(world, GetScreenAspect(), &m)) DrawGeometry(m, colour);
}
