// Stand-in for the level-scoped hooks of effects until that subsystem is built: each hook does nothing (the particle managers' tear-down deletes the muzzle-flash renderer); the screen transition counts the fades and transitions begun (nothing draws them), the motion blur keeps its per-view requests (nothing draws them).
#include "Source/effects/EffectLevelServices.h"

#include <cmath>


void CreateScreenTransition() {}
void DestroyScreenTransition() {}
void CreateLeafParticles() {}
void CreateBirdParticles() {}
void CreateFishParticles() {}
// The muzzle-flash renderer goes; the leaf, bird and fish particles are not made yet.
void DestroyParticleManagers() { DestroyMuzzleFlashRenderer(); }
void SetupEffectRenderData() {}
void ReleaseMotionBlurResources() {}
void ReleaseEnvironmentPatches() {}

void ScreenTransition::Update(float) {}

namespace {

uint32_t s_fades[2] = {};

struct BlurRequest {
    float amount = 0.0f;
    bool set = false;
};
BlurRequest s_blur[MotionBlurEffect::kViews];

bool IsBlurView(int view) { return view >= 0 && view < MotionBlurEffect::kViews; }

}  // namespace

void ScreenTransition::BeginFade(int view) {
    if (view == 0 || view == 1) ++s_fades[view];
}

uint32_t ScreenTransition::GetFadeCount(int view) { return view == 0 || view == 1 ? s_fades[view] : 0; }

namespace {
uint32_t s_begun = 0;
int s_lastKinds[2] = {};
}  // namespace

void ScreenTransition::Begin(int view, float, float, float, int inKind, int outKind) {
    if (view != 0 && view != 1) return;
    ++s_begun;
    s_lastKinds[0] = inKind;
    s_lastKinds[1] = outKind;
}

uint32_t ScreenTransition::GetBeginCount() { return s_begun; }

void ScreenTransition::GetLastKinds(int* inKind, int* outKind) {
    if (inKind != nullptr) *inKind = s_lastKinds[0];
    if (outKind != nullptr) *outKind = s_lastKinds[1];
}

void MotionBlurEffect::Request(int view, float amount) {
    if (IsBlurView(view)) s_blur[view] = BlurRequest{std::isfinite(amount) ? amount : 0.0f, true};
}

void MotionBlurEffect::Cancel(int view) {
    if (IsBlurView(view)) s_blur[view] = BlurRequest{};
}

float MotionBlurEffect::GetAmount(int view) { return IsBlurView(view) ? s_blur[view].amount : 0.0f; }
bool MotionBlurEffect::IsRequested(int view) { return IsBlurView(view) && s_blur[view].set; }
