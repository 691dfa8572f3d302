// Stand-in for the space-dust effect until it is built: it keeps each view's switch and draws nothing.
#include "Source/effects/SpaceDustEffect.h"

namespace {
bool s_enabled[SpaceDustEffect::kMaxViews] = {};
bool Valid(int32_t view) { return view >= 0 && view < SpaceDustEffect::kMaxViews; }
}  // namespace

void SpaceDustEffect::EnableForView(int32_t view) {
    if (Valid(view)) s_enabled[view] = true;
}

void SpaceDustEffect::DisableForView(int32_t view) {
    if (Valid(view)) s_enabled[view] = false;
}

bool SpaceDustEffect::IsEnabledForView(int32_t view) { return Valid(view) && s_enabled[view]; }
