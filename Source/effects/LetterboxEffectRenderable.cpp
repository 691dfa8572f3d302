#include "Source/effects/LetterboxEffectRenderable.h"

#include <new>

#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/VideoEffectRenderable.h"

namespace {
LetterboxEffectRenderable* s_letterbox = nullptr;
}

void LetterboxEffectRenderable::CreateOnce() {
    if (s_letterbox == nullptr) s_letterbox = new (std::nothrow) LetterboxEffectRenderable;
}

LetterboxEffectRenderable* LetterboxEffectRenderable::Get() { return s_letterbox; }

// Both live to the end of the process, never registered for drawing.
void CreateScreenEffectRenderables() {
    LetterboxEffectRenderable::CreateOnce();
    VideoEffectRenderable::CreateOnce();
}
