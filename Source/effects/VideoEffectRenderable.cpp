/*
 * Holds one renderable made on demand; after a failed allocation, the next CreateOnce tries again.
 */
#include "Source/effects/VideoEffectRenderable.h"

#include <new>

namespace {
VideoEffectRenderable* s_video = nullptr;
}

void VideoEffectRenderable::CreateOnce() {
    if (s_video == nullptr) s_video = new (std::nothrow) VideoEffectRenderable;
}

VideoEffectRenderable* VideoEffectRenderable::Get() { return s_video; }
