// Stand-in for the level-scoped hooks of effects until that subsystem is built: each hook does nothing (the particle managers' tear-down deletes the muzzle-flash renderer); the motion blur keeps its per-view requests (nothing draws them).
#include "Source/effects/EffectLevelServices.h"

#include <cmath>


void CreateLeafParticles() {}
void CreateBirdParticles() {}
void CreateFishParticles() {}
// The muzzle-flash renderer goes; the leaf, bird and fish particles are not made yet.
void DestroyParticleManagers() { DestroyMuzzleFlashRenderer(); }
void SetupEffectRenderData() {}
void ReleaseMotionBlurResources() {}
void ReleaseEnvironmentPatches() {}

namespace {

struct BlurRequest {
    float amount = 0.0f;
    bool set = false;
};
BlurRequest s_blur[MotionBlurEffect::kViews];

bool IsBlurView(int view) { return view >= 0 && view < MotionBlurEffect::kViews; }

}  // namespace

void MotionBlurEffect::Request(int view, float amount) {
    if (IsBlurView(view)) s_blur[view] = BlurRequest{std::isfinite(amount) ? amount : 0.0f, true};
}

void MotionBlurEffect::Cancel(int view) {
    if (IsBlurView(view)) s_blur[view] = BlurRequest{};
}

float MotionBlurEffect::GetAmount(int view) { return IsBlurView(view) ? s_blur[view].amount : 0.0f; }
bool MotionBlurEffect::IsRequested(int view) { return IsBlurView(view) && s_blur[view].set; }
