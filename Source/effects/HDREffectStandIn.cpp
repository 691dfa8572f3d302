// Stand-in for the HDR screen effect until it is built: made and deleted with the level's effects, it keeps
// the detail setting it takes from the video settings and draws nothing.
#include "Source/effects/HDREffect.h"

#include <new>

#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Source/effects/EffectManagers.h"

namespace {
HDREffect* s_effect = nullptr;
}

void HDREffect::UpdateDetail() { detail_ = GetVideoSettings().hdr; }

HDREffect* GetHDREffect() { return s_effect; }

void CreateHDREffect() { s_effect = new (std::nothrow) HDREffect; }

void DestroyHDREffect() {
    delete s_effect;
    s_effect = nullptr;
}
