// Stand-in for the colour-control effect until it is built: made and deleted with the level's effects, it keeps
// its parameters and counts its updates; no colour curve reaches the display.
#include "Source/effects/ColorControl.h"

#include <cmath>
#include <new>

#include "Source/effects/EffectManagers.h"

namespace {
ColorControl* s_control = nullptr;
}

void ColorControl::SetParameter(float value, int index) {
    if (index < 0 || index > 2) return;
    parameters_[index] = !std::isfinite(value) || value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

float ColorControl::GetParameter(int index) const { return index >= 0 && index <= 2 ? parameters_[index] : 0.0f; }

void ColorControl::Update(float) { ++updates_; }

ColorControl* GetColorControl() { return s_control; }

void CreateColorControl() { s_control = new (std::nothrow) ColorControl; }

void DestroyColorControl() {
    delete s_control;
    s_control = nullptr;
}
