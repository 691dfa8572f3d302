// Stand-in for light selection until the light manager is built: no light is active, so every object gets the renderer's fixed light set of unlit draws (white ambient light, as with lighting switched off).
#include "Graphics/scene/LightSelection.h"

#include "Graphics/PC/DrawQueues.h"

const LightSet* SelectLightsForObject(const Vector4&, int, bool, bool, bool) { return GetFixedLightSetB(); }
