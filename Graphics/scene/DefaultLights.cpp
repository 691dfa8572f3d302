/*
 * Keeps two directional lights in a function-local static built on the first call, and picks the
 * shadow light by flag, so index 0 wins when both cast shadows.
 */
#include "Graphics/scene/DefaultLights.h"

#include "Graphics/scene/RedDirectionalLight.h"

RedDirectionalLight& GetDefaultLight(int index) {
    static RedDirectionalLight s_lights[2] = {{Vector3(0, -1, 0), Vector4(1, 1, 1, 1)},
                                              {Vector3(0, -1, 0), Vector4(1, 1, 1, 1)}};
    return s_lights[index == 1 ? 1 : 0];
}

const RedDirectionalLight* GetShadowLight() {
    for (int i = 0; i < 2; ++i)
        if ((GetDefaultLight(i).flags_ & kLightShadowCaster) != 0) return &GetDefaultLight(i);
    return nullptr;
}
