#include "Source/shell/PcVideoOptionFunctions.h"

#include <lua5.1/lua.hpp>

#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/PC/VideoSettings.h"
#include "Source/effects/ColorControl.h"
#include "Source/script/LuaNumbers.h"

namespace {

// Contrast as parameter 0, brightness as parameter 1, then applied to the display.
void ApplyBrightnessContrast(float brightness, float contrast) {
    ColorControl* color = GetColorControl();
    if (color == nullptr) return;
    color->SetParameter(contrast, 0);
    color->SetParameter(brightness, 1);
    color->Update(0.0f);
}

void PushLevel(lua_State* L, uint32_t level) { LuaPushInt(L, static_cast<int>(level) + 1); }
void PushSwitch(lua_State* L, uint8_t on) { LuaPushInt(L, on != 0 ? 2 : 1); }

}  // namespace

int ScriptSetPCBrightnessContrast(lua_State* L) {
    if (lua_gettop(L) == 2) ApplyBrightnessContrast(LuaToFloat(L, 1), LuaToFloat(L, 2));
    return 0;
}

int ScriptGetAutodetectPCVideoOptions(lua_State* L) {
    const HardwareProfile* profile = GetHardwareProfile();
    VideoSettings v{};
    if (profile != nullptr) v = profile->recommended;
    ApplyBrightnessContrast(v.colorCurve1, v.colorCurve0);
    PushLevel(L, v.preset);
    PushLevel(L, v.lightingLevel);
    LuaPushFloat(L, 1.0f);
    LuaPushFloat(L, 1.0f);
    PushLevel(L, v.textureDetail);
    PushLevel(L, v.textureFormat);
    LuaPushFloat(L, v.colorCurve1);   // brightness
    LuaPushFloat(L, v.colorCurve0);   // contrast
    LuaPushFloat(L, v.farViewDistance);
    LuaPushFloat(L, v.viewDistance);
    PushLevel(L, v.waterDetail);
    PushLevel(L, v.terrainDetail);
    PushLevel(L, v.particleDetail);
    PushLevel(L, v.shadowDetail);
    PushLevel(L, v.specularLevel);
    PushSwitch(L, v.hdr);
    PushSwitch(L, v.perPixelLighting);
    PushSwitch(L, v.postEffects);
    PushSwitch(L, v.sceneCopy);
    LuaPushFloat(L, 1.0f);
    LuaPushFloat(L, 1.0f);
    return 21;
}
