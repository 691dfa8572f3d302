// Stand-in for the bitmap element's drawing until the interface shader draws quads: Render draws nothing, so there is nothing to release.
#include "Graphics/interface/RedBitmapElement.h"

void RedBitmapElement::ReleaseResources() {}

void RedBitmapElement::Render(const Matrix4&, uint32_t) {}
