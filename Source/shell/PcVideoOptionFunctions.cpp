/*
 * Moves video settings between Lua scripts, the current profile and the graphics layer. Arguments
 * pass through small converters that replace unusable numbers with a fallback, and results are
 * pushed by shared helpers whose order and count the callers' return values depend on. The list
 * fillers build a Lua table of the modes the cache accepts, store it in a global and return the
 * row to select. ScriptSetResolution only records a size in the profile, and
 * ScriptSetPCVideoOptions checks multisampling against that recorded size, so a script should set
 * the resolution first.
 */
#include "Source/shell/PcVideoOptionFunctions.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Graphics/PC/HardwareDetection.h"
#include "Graphics/PC/HardwareProfile.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/PC/VideoModeCache.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Source/core/PlayerProfile.h"
#include "Source/effects/ColorControl.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "base/WideString.h"

namespace {

// Contrast as parameter 0, brightness as parameter 1, then applied to the display.
void ApplyBrightnessContrast(float brightness, float contrast) {
    ColorControl* color = GetColorControl();
    if (color == nullptr) return;
    color->SetParameter(contrast, 0);
    color->SetParameter(brightness, 1);
    color->Update(0.0f);
}

// Level 0 in the record reaches the script as 1, and LevelArg undoes the shift on the way back.
void PushLevel(lua_State* L, uint32_t level) { LuaPushInt(L, static_cast<int>(level) + 1); }
void PushSwitch(lua_State* L, uint8_t on) { LuaPushInt(L, on != 0 ? 2 : 1); }

// Both the size of the array in ScriptFillResolutionTable and the limit handed to
// ListDisplayModes, so the two must stay equal.
constexpr int kMaxListedModes = 50;
constexpr int kPresets = 3;

// A 1-based list index argument (default 1): 1 outside 1..count.
int IndexArg(lua_State* L, int n, int count) {
    const float v = lua_type(L, n) == LUA_TNUMBER ? LuaToFloat(L, n) : 1.0f;
    const int i = std::isfinite(v) ? LuaFloatToInt(v) : 1;
    // Callers subtract 1 to get a zero-based preset index, so the result must never be below 1.
    // With a count of 3, an argument of 7 becomes 1 and so index 0.
    return i >= 1 && i <= count ? i : 1;
}

// A number argument as a non-negative whole number, `fallback` when absent or not finite.
uint32_t UnsignedArg(lua_State* L, int n, uint32_t fallback) {
    if (lua_type(L, n) != LUA_TNUMBER) return fallback;
    const float v = LuaToFloat(L, n);
    // The upper bound keeps the conversion to an integer defined and lets ScriptSetResolution
    // narrow the result to 16 bits without loss. For example, 1023.9 gives 1023, while 70000 and
    // -1 give the fallback.
    return std::isfinite(v) && v >= 0.0f && v < 65536.0f ? static_cast<uint32_t>(v) : fallback;
}

// Levels arrive 1-based: stored as value - 1 (0 for anything below 1 or not finite).
uint32_t LevelArg(lua_State* L, int n) {
    const float v = LuaToFloat(L, n);
    // Testing against 1 before subtracting keeps the unsigned value from wrapping: 0.5 would
    // convert to 0 and then turn into a huge level. An argument of 3 is stored as 2, and one of
    // 65536 or more as 0.
    return std::isfinite(v) && v >= 1.0f && v < 65536.0f ? static_cast<uint32_t>(v) - 1 : 0;
}
// A switch is on for any value but 1.
uint8_t SwitchArg(lua_State* L, int n) { return LuaToFloat(L, n) != 1.0f ? 1 : 0; }
// A value that is not finite becomes the lower bound, since std::clamp would let NaN through.
float HeldArg(lua_State* L, int n, float lo, float hi) {
    const float v = LuaToFloat(L, n);
    return std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
}

// The options screen's defaults of the record.
VideoSettings PcVideoDefaults() {
    VideoSettings v{};
    v.textureFormat = 2;
    v.textureDetail = v.waterDetail = v.particleDetail = v.shadowDetail = 1;
    v.colorCurve1 = v.colorCurve0 = v.viewDistance = v.farViewDistance = 0.5f;
    v.width = 800;
    v.height = 600;
    v.preset = v.lightingLevel = 1;
    v.perPixelLighting = 1;
    v.specularLevel = v.terrainDetail = 1;
    return v;
}

// Pushes four values with the preset alone, five with the two ones alone and six with both. The
// callers' fixed return counts include these, so a push added here must be added there too.
void PushVideoOptions(lua_State* L, const VideoSettings& v, bool withPreset, bool withOnes) {
    if (withPreset) PushLevel(L, v.preset);
    PushLevel(L, v.lightingLevel);
    if (withOnes) {
        LuaPushFloat(L, 1.0f);
        LuaPushFloat(L, 1.0f);
    }
    PushLevel(L, v.textureDetail);
    PushLevel(L, v.textureFormat);
}

// Pushes nine values, five levels and then four switches, in the order ScriptSetPCVideoOptions
// reads them as arguments 7 to 15.
void PushDetailLevels(lua_State* L, const VideoSettings& v) {
    PushLevel(L, v.waterDetail);
    PushLevel(L, v.terrainDetail);
    PushLevel(L, v.particleDetail);
    PushLevel(L, v.shadowDetail);
    PushLevel(L, v.specularLevel);
    PushSwitch(L, v.hdr);
    PushSwitch(L, v.perPixelLighting);
    PushSwitch(L, v.postEffects);
    PushSwitch(L, v.sceneCopy);
}

}  // namespace

int ScriptSetPCBrightnessContrast(lua_State* L) {
    // Any other number of arguments is ignored. The values go to the display only and are not
    // stored in the profile.
    if (lua_gettop(L) == 2) ApplyBrightnessContrast(LuaToFloat(L, 1), LuaToFloat(L, 2));
    return 0;
}

int ScriptGetAutodetectPCVideoOptions(lua_State* L) {
    const HardwareProfile* profile = GetHardwareProfile();
    VideoSettings v{};
    if (profile != nullptr) v = profile->recommended;
    // Asking for the recommended options also changes the display's brightness and contrast at
    // once; the current profile is not written.
    ApplyBrightnessContrast(v.colorCurve1, v.colorCurve0);
    PushVideoOptions(L, v, true, true);
    LuaPushFloat(L, v.colorCurve1);   // brightness
    LuaPushFloat(L, v.colorCurve0);   // contrast
    LuaPushFloat(L, v.farViewDistance);
    LuaPushFloat(L, v.viewDistance);
    PushDetailLevels(L, v);
    LuaPushFloat(L, 1.0f);
    LuaPushFloat(L, 1.0f);
    // Six from PushVideoOptions, four curve and distance values, nine detail levels and the two
    // closing ones make 21.
    return 21;
}

int ScriptGetPCVideoOptions(lua_State* L) {
    const PlayerProfile* p = GetCurrentProfile();
    if (p == nullptr) {
        // Without a profile the script still gets 19 values in the usual layout. Results 5 to 8,
        // the brightness, contrast and two distances, are 0.5; the rest are 1, which means the
        // lowest level or a switch that is off.
        for (int i = 0; i < 19; ++i) (i >= 4 && i < 8) ? LuaPushFloat(L, 0.5f) : LuaPushInt(L, 1);
        return 19;
    }
    const VideoSettings& v = p->video;
    PushVideoOptions(L, v, true, false);
    // These are the same ranges ScriptSetPCVideoOptions enforces on writing, so a stored value
    // outside them still reaches the script within range.
    LuaPushFloat(L, std::clamp(v.colorCurve1, 0.2f, 0.8f));
    LuaPushFloat(L, std::clamp(v.colorCurve0, 0.2f, 0.8f));
    LuaPushFloat(L, std::clamp(v.farViewDistance, 0.0f, 1.0f));
    LuaPushFloat(L, std::clamp(v.viewDistance, 0.0f, 1.0f));
    PushDetailLevels(L, v);
    PushSwitch(L, p->windowed);
    PushSwitch(L, p->vsync);
    return 19;
}

int ScriptGetCustomVideoOptions(lua_State* L) {
    const VideoSettings& v = GetVideoPreset(IndexArg(L, 1, kPresets) - 1);
    PushVideoOptions(L, v, false, true);
    LuaPushFloat(L, v.farViewDistance);
    LuaPushFloat(L, v.viewDistance);
    PushDetailLevels(L, v);
    // Five from PushVideoOptions without the preset, two distances and nine detail levels.
    return 16;
}

int ScriptSetPCVideoOptions(lua_State* L) {
    // Exactly 21 arguments are needed, and their order is not that of ScriptGetPCVideoOptions:
    // multisampling stands at 5 and 6 here, and brightness, contrast and distances at 17 to 20.
    // The getter's results can't be passed straight back.
    if (lua_gettop(L) != 21) return 0;
    // Starting from the defaults gives fields that no argument covers a fixed value before the
    // whole record is compared and stored.
    VideoSettings v = PcVideoDefaults();
    v.preset = LevelArg(L, 1);
    v.lightingLevel = LevelArg(L, 2);
    v.textureDetail = LevelArg(L, 3);
    v.textureFormat = LevelArg(L, 4);
    // These two travel as plain zero-based numbers, without the shift the levels have.
    uint32_t type = UnsignedArg(L, 5, 0), quality = UnsignedArg(L, 6, 0);
    v.waterDetail = LevelArg(L, 7);
    v.terrainDetail = LevelArg(L, 8);
    v.particleDetail = LevelArg(L, 9);
    v.shadowDetail = LevelArg(L, 10);
    v.specularLevel = LevelArg(L, 11);
    v.hdr = SwitchArg(L, 12);
    v.perPixelLighting = SwitchArg(L, 13);
    v.postEffects = SwitchArg(L, 14);
    v.sceneCopy = SwitchArg(L, 15);
    const uint8_t windowed = SwitchArg(L, 16);
    v.colorCurve1 = HeldArg(L, 17, 0.2f, 0.8f);
    v.colorCurve0 = HeldArg(L, 18, 0.2f, 0.8f);
    v.farViewDistance = HeldArg(L, 19, 0.0f, 1.0f);
    v.viewDistance = HeldArg(L, 20, 0.0f, 1.0f);
    const uint8_t vsync = SwitchArg(L, 21);
    // Runs after the arguments are read and before the comparison, so anything it derives in the
    // record is compared and stored as well.
    DeriveLightingLevels(v);
    PlayerProfile* p = GetCurrentProfile();
    if (p == nullptr) return 0;
    // A multisampling pair the cache refuses at the profile's resolution is replaced by 0, 0,
    // which ScriptFillMultisampleTable lists as off.
    if (!GetCachedVideoModeResult(p->screenWidth, p->screenHeight, type, quality)) type = quality = 0;
    // Every field but the record's own width and height.
    v.width = p->video.width;
    v.height = p->video.height;
    // The profile's own width and height are already back in v here. With the 800 by 600 from
    // PcVideoDefaults left in, a record of another size would look changed on each call.
    bool changed = std::memcmp(&v, &p->video, sizeof v) != 0;
    p->video = v;
    // These fields lie outside the record, so they are compared separately, and before the
    // assignments below overwrite the old values.
    changed |= p->multisampleType != type || p->multisampleQuality != quality || p->windowed != windowed ||
               p->vsync != vsync;
    p->multisampleType = type;
    p->multisampleQuality = quality;
    p->windowed = windowed;
    p->vsync = vsync;
    // An unchanged set skips both the checksum and ApplyVideoDetail.
    if (!changed) return 0;
    p->UpdateChecksum();
    p->ApplyVideoDetail();
    return 0;
}

int ScriptResetPCVideoOptionsToDefault(lua_State*) {
    PlayerProfile* p = GetCurrentProfile();
    if (p == nullptr) return 0;
    p->ResetPcOptions();
    p->Apply();
    // The checksum comes last here, so it covers whatever the profile holds after the reset and
    // Apply.
    p->UpdateChecksum();
    return 0;
}

int ScriptIsPCVideoFixedFunction(lua_State* L) {
    lua_pushboolean(L, GetGpuFeatures().shaderPrograms == 0);
    return 1;
}

int ScriptFillResolutionTable(lua_State* L) {
    // Dropping the global first releases its reference to the previous list, so the collection can
    // reclaim that table before the new one is built.
    lua_pushnil(L);
    lua_setglobal(L, "ifs_opt_pcvideo_reslistbox_contents");
    LuaCollectGarbage(false);
    const uint32_t type = UnsignedArg(L, 1, 0), quality = UnsignedArg(L, 2, 0);
    lua_newtable(L);
    DisplayModeEntry modes[kMaxListedModes];
    const int count = ListDisplayModes(modes, kMaxListedModes, 800, 600);
    const PlayerProfile* p = GetCurrentProfile();
    // Counts accepted modes only. The selection stays at 1 when no row matches the profile's
    // resolution, even if the list is empty.
    int row = 0, selected = 1;
    for (int i = 0; i < count; ++i) {
        const DisplayModeEntry& m = modes[i];
        // Refused modes take no row number, so the list has no gaps: if the second of three modes
        // is refused, the third becomes row 2.
        if (!GetCachedVideoModeResult(m.width, m.height, type, quality)) continue;
        char label[32];
        std::snprintf(label, sizeof label, "%u x %u", m.width, m.height);
        char16_t wide[32];
        Latin1ToWide(wide, label, 32);
        lua_newtable(L);
        PushLuaWideString(L, wide);
        lua_setfield(L, -2, "label");
        lua_newtable(L);
        LuaPushInt(L, static_cast<int>(m.width));
        lua_setfield(L, -2, "resX");
        LuaPushInt(L, static_cast<int>(m.height));
        lua_setfield(L, -2, "resY");
        // Each lua_setfield pops the value it stores. This one hangs the size table on the row,
        // and lua_rawseti then moves the row into the list, leaving only the list on the stack for
        // the next round.
        lua_setfield(L, -2, "data");
        lua_rawseti(L, -2, ++row);
        if (p != nullptr && p->screenWidth == m.width && p->screenHeight == m.height) selected = row;
    }
    lua_setglobal(L, "ifs_opt_pcvideo_reslistbox_contents");
    LuaPushInt(L, selected);
    return 1;
}

int ScriptFillMultisampleTable(lua_State* L) {
    lua_pushnil(L);
    lua_setglobal(L, "ifs_opt_pcvideo_fsaalistbox_contents");
    LuaCollectGarbage(false);
    const uint32_t width = UnsignedArg(L, 1, 800), height = UnsignedArg(L, 2, 600);
    lua_newtable(L);
    struct Mode {
        uint32_t type, quality;
    };
    Mode candidates[16];
    int n = 0;
    // Off goes first, which the loop below relies on when it skips the cache check for index 0.
    candidates[n++] = {0, 0};
    const int levels = GetMultisampleQualityCount();
    // When the device reports quality levels, the candidates are type 1 with each quality;
    // otherwise they are types 2 to 15 with quality 0. The array limit matters only in the first
    // case: with 20 levels, just the first 15 fit beside off.
    if (levels >= 1)
        for (int j = 0; j < levels && n < 16; ++j) candidates[n++] = {1, static_cast<uint32_t>(j)};
    else
        for (uint32_t k = 2; k <= 15 && n < 16; ++k) candidates[n++] = {k, 0};
    const PlayerProfile* p = GetCurrentProfile();
    int row = 0, selected = 1;
    for (int i = 0; i < n; ++i) {
        const Mode& m = candidates[i];
        // Off is listed even if the cache refuses it, so the table has at least one row and the
        // default selection of 1 points at it.
        if (i > 0 && !GetCachedVideoModeResult(width, height, m.type, m.quality)) continue;
        char16_t wide[33];
        if (m.type == 0) {
            LocalizeToBuffer(wide, sizeof wide, HashName("common.off"));
        } else {
            const char* name = GetMultisampleModeName(m.type, m.quality);
            // A mode without a name gets an empty label but keeps its row and data.
            Latin1ToWide(wide, name != nullptr ? name : "", 33);
        }
        lua_newtable(L);
        PushLuaWideString(L, wide);
        lua_setfield(L, -2, "label");
        lua_newtable(L);
        LuaPushInt(L, static_cast<int>(m.type));
        lua_setfield(L, -2, "multisampleType");
        LuaPushInt(L, static_cast<int>(m.quality));
        lua_setfield(L, -2, "multisampleQuality");
        lua_setfield(L, -2, "data");
        lua_rawseti(L, -2, ++row);
        if (p != nullptr && p->multisampleType == m.type && p->multisampleQuality == m.quality) selected = row;
    }
    lua_setglobal(L, "ifs_opt_pcvideo_fsaalistbox_contents");
    LuaCollectGarbage(false);
    LuaPushInt(L, selected);
    return 1;
}

int ScriptSetResolution(lua_State* L) {
    PlayerProfile* p = GetCurrentProfile();
    const uint32_t w = UnsignedArg(L, 1, 0), h = UnsignedArg(L, 2, 0);
    // A zero, which also stands for a missing or unusable argument, leaves the profile as it was,
    // and so does a size that is already stored.
    if (p == nullptr || w == 0 || h == 0 || (p->screenWidth == w && p->screenHeight == h)) return 0;
    p->screenWidth = static_cast<uint16_t>(w);
    p->screenHeight = static_cast<uint16_t>(h);
    p->UpdateChecksum();
    return 0;
}

int ScriptGetIdealResolution(lua_State* L) {
    uint32_t w = 0, h = 0;
    // The zeros set above are what the script receives if this call leaves them unwritten.
    GetRecommendedResolution(&w, &h);
    LuaPushInt(L, static_cast<int>(w));
    LuaPushInt(L, static_cast<int>(h));
    return 2;
}

int ScriptGetCustomResolution(lua_State* L) {
    uint32_t w = 0, h = 0;
    GetPresetResolution(IndexArg(L, 1, kPresets) - 1, &w, &h);
    LuaPushInt(L, static_cast<int>(w));
    LuaPushInt(L, static_cast<int>(h));
    return 2;
}

int ScriptIsVideoModeSupported(lua_State* L) {
    const int n = lua_gettop(L);
    // Width and height must be real numbers, not numeric strings. A malformed call returns no
    // value rather than false, while a missing type or quality counts as 0.
    if (n < 2 || n > 4 || lua_type(L, 1) != LUA_TNUMBER || lua_type(L, 2) != LUA_TNUMBER) return 0;
    lua_pushboolean(L, GetCachedVideoModeResult(UnsignedArg(L, 1, 0), UnsignedArg(L, 2, 0), UnsignedArg(L, 3, 0),
                                                UnsignedArg(L, 4, 0)));
    return 1;
}

int ScriptIsMultisamplingModeForcedFromDriver(lua_State* L) {
    if (lua_gettop(L) != 0) return 0;
    lua_pushboolean(L, false);   // our device layer leaves multisampling to the game
    return 1;
}

int ScriptIsMultisamplingModeSupported(lua_State* L) {
    lua_pushboolean(L, IsMultisampleSupported(UnsignedArg(L, 1, 0), UnsignedArg(L, 2, 0)));
    return 1;
}

int ScriptGetMaxScreenSizeForMultisamplingMode(lua_State* L) {
    uint32_t w = 0, h = 0;
    // The two nils tell the script that no screen size was found, while keeping the result count
    // at two.
    if (!GetBestModeForMultisample(UnsignedArg(L, 1, 0), UnsignedArg(L, 2, 0), &w, &h)) {
        lua_pushnil(L);
        lua_pushnil(L);
        return 2;
    }
    LuaPushInt(L, static_cast<int>(w));
    LuaPushInt(L, static_cast<int>(h));
    return 2;
}

int ScriptGetMaxMultisamplingModeForScreenSize(lua_State* L) {
    uint32_t type = 0, quality = 0;
    // The reverse lookup, from a screen size to a multisampling pair, with the same two nils on
    // failure.
    if (!GetBestMultisampleForMode(UnsignedArg(L, 1, 0), UnsignedArg(L, 2, 0), &type, &quality)) {
        lua_pushnil(L);
        lua_pushnil(L);
        return 2;
    }
    LuaPushInt(L, static_cast<int>(type));
    LuaPushInt(L, static_cast<int>(quality));
    return 2;
}

int ScriptGetNumMultisamplingQualityModes(lua_State* L) {
    if (lua_gettop(L) != 0) return 0;
    LuaPushInt(L, GetMultisampleQualityCount());
    return 1;
}

int ScriptGetMultisamplingModeDescription(lua_State* L) {
    const char* name = GetMultisampleModeName(UnsignedArg(L, 1, 0), UnsignedArg(L, 2, 0));
    // The null test must come first, because the next tests read the first character. An empty
    // name, or one that starts with a capital U, is also reported as nil.
    if (name == nullptr || name[0] == 0 || name[0] == 'U') lua_pushnil(L);
    else lua_pushstring(L, name);
    return 1;
}
