/*
 * Holds one light set and the two directional lights it points at in a single static object, made
 * at start-up and handed out by pointer and reference. Ambient changes and resets raise a change
 * count; changes made through GetInterfaceLight's reference don't.
 */
#include "Graphics/scene/InterfaceLightSet.h"

#include "Graphics/PC/LightSet.h"
#include "Graphics/scene/RedDirectionalLight.h"

namespace {

struct InterfaceLights {
    RedDirectionalLight lights[2] = {{Vector3(0, -1, 0), Vector4(1, 1, 1, 1)},
                                     {Vector3(0, -1, 0), Vector4(1, 1, 1, 1)}};
    LightSet set;
    uint32_t changes = 0;

    // The start-up values: both lights down and white, a white ambient.
    InterfaceLights() {
        lights[0].flags_ = (lights[0].flags_ | kLightSpecular) & ~kLightShadowCaster;
        lights[1].flags_ &= ~(kLightSpecular | kLightShadowCaster);
        const Vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
        set.ambient.colour = set.ambient.topColour = set.ambient.bottomColour = white;
        Enter();
        set.specularCount = 1;
    }

    void Enter() {
        // The set keeps pointers to lights of the same object, so a copy of it would still point
        // at this one's lights.
        set.directional[0] = &lights[0];
        set.directional[1] = &lights[1];
        set.directionalWeights[0] = set.directionalWeights[1] = 1.0f;
        set.directionalCount = 2;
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

void SetInterfaceAmbient(const Vector4& top, const Vector4& bottom) {
    LightSetAmbient& a = Lights().set.ambient;
    a.topColour = top;
    a.bottomColour = bottom;
    a.colour = (top + bottom) * 0.5f;
    ++Lights().changes;
}

void ResetInterfaceLightSet() {
    InterfaceLights& l = Lights();
    // Wipes the light pointers, weights and counts too, so Enter and the specular count have to
    // follow. The lights keep their directions and colours; the flags below return to their
    // start-up values.
    l.set = LightSet{};
    l.Enter();
    l.lights[0].flags_ = (l.lights[0].flags_ | kLightSpecular) & ~kLightShadowCaster;
    l.lights[1].flags_ &= ~(kLightSpecular | kLightShadowCaster);
    l.set.specularCount = 1;
    ++l.changes;
}

uint32_t GetInterfaceLightSetChangeCount() { return Lights().changes; }
