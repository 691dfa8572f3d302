// Stand-in for the scope blur effect until it is built: the views' scope strengths are kept, nothing is drawn.
#include "Source/effects/ScopeBlurEffect.h"

namespace {
uint32_t s_strength[ScopeBlurEffect::kViews] = {};
}

void ScopeBlurEffect::SetScopeStrength(int view, uint32_t strength) {
    if (view >= 0 && view < kViews) s_strength[view] = strength > 255u ? 255u : strength;
}

uint32_t ScopeBlurEffect::GetScopeStrength(int view) { return view >= 0 && view < kViews ? s_strength[view] : 0u; }
