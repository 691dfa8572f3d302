#include "Graphics/scene/InterfaceLightSet.h"

#include "Graphics/scene/LightSet.h"
#include "Graphics/scene/RedDirectionalLight.h"

namespace {

struct InterfaceLights {
    RedDirectionalLight lights[2];
    LightSet set;

    InterfaceLights() {
        for (RedDirectionalLight& l : lights) {
            l.SetDirection(Vector3(0, -1, 0));
            l.SetColor(Vector4(1, 1, 1, 1));
        }
        lights[0].flags_ = (lights[0].flags_ | kLightSpecular) & ~kLightShadowCaster;
        lights[1].flags_ &= ~(kLightSpecular | kLightShadowCaster);
        set.ambient.colour = set.ambient.topColour = set.ambient.bottomColour = Vector4(1, 1, 1, 1);
        set.directional[0] = &lights[0];
        set.directional[1] = &lights[1];
        set.directionalWeights[0] = set.directionalWeights[1] = 1.0f;
        set.directionalCount = 2;
        set.specularCount = 1;
    }
};

InterfaceLights& Lights() {
    static InterfaceLights s_lights;
    return s_lights;
}
// Made at program start, as the renderer's other fixed lights.
[[maybe_unused]] InterfaceLights& s_made = Lights();

}  // namespace

const LightSet* GetInterfaceLightSet() { return &Lights().set; }

RedDirectionalLight& GetInterfaceLight(int index) { return Lights().lights[index == 1 ? 1 : 0]; }
