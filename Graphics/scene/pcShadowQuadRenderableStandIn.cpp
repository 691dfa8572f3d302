// Stand-in for the shadow quad renderable until stencil shadows are drawn: it lives in render layer 5 and draws nothing.
#include "Graphics/scene/pcShadowQuadRenderable.h"

namespace {
int s_live = 0;
}  // namespace

pcShadowQuadRenderable::pcShadowQuadRenderable() : Renderable(5) { ++s_live; }
pcShadowQuadRenderable::~pcShadowQuadRenderable() { --s_live; }
void pcShadowQuadRenderable::Render(uint32_t) {}
int pcShadowQuadRenderable::LiveCount() { return s_live; }
