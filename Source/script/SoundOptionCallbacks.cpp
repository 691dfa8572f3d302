// The sound script functions of sound parameters and the shell's sound options: scaled definition parameters, the
// pausing player's volumes, the speaker mode and the output type (1 software, 4 silent; the hardware types 2 and 3
// are not built here and restart as type 1), effects and bass management.
#include <algorithm>
#include <cmath>

#include "Source/core/ProfileServices.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/SoundCallbacksLocal.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "sound/Engine.h"
#include "sound/SoundDefinitions.h"

namespace {

constexpr int kMaxVolume = 10;
constexpr int kMaxSpeakerMode = 7;

bool SoundEnabled() { return GetLuaRuntime().sound.soundEnabled; }
bool Effects() { return Snd::IsEffectsAvailable(); }

// A restart of the running output (none is started here); the hardware types become the software one.
bool Restart(int type, bool effects) {
    if (!IsSoundRunning()) return false;
    if (type == 2 || type == 3) {
        static bool s_said = false;
        if (!s_said) SK_LOG(LOG_INFORM, "sound: output type %d is not built on this system: type 1 instead", type);
        s_said = true;
        type = 1;
    }
    return RestartSound(type, effects);
}

// The pausing player's profile takes the running output and applies its sound group.
void UpdateProfile() {
    ProfileSoundGroup group;
    if (GetPausingProfileSound(&group)) StorePausingProfileSound(group);
}

void SelectSpeakerMode(int mode) {
    if (mode > kMaxSpeakerMode) {
        mode = 1;
        if (Snd::GetOutputType() == 3) Restart(1, Effects());
    }
    if (mode < 1) mode = 1;
    if (mode >= 5) {
        if (Snd::GetOutputType() == 1 && !Restart(2, false)) mode = 1;
    } else if (Snd::GetOutputType() == 3) {
        Restart(1, Effects());
    }
    Snd::SetSpeakerMode(mode);
    UpdateProfile();
}

// The output restarts with the type and the current effects, else once more with effects switched.
void SelectOutputType(int type) {
    const bool effects = Effects();
    if (!Restart(type, effects)) Restart(type, !effects);
    UpdateProfile();
}

int NarrowOrWide() { return Snd::GetSpeakerMode() < 5 ? 1 : 3; }

int NextOutputType(int type) {
    if (type == 2 || type == 4) return NarrowOrWide();
    if (type == 1 || type == 3) return 2;
    return type;
}

uint8_t VolumeArg(lua_State* L, int index) {
    return static_cast<uint8_t>(std::clamp(LuaFloatToInt(SoundNumberArg(L, index, 0.0f)), 0, kMaxVolume));
}

void PushBool(lua_State* L, bool b) { lua_pushboolean(L, b ? 1 : 0); }

}  // namespace

// sound name, parameter keyword, factor: every definition of that name, plain and streamed.
int ScriptScaleSoundParameter(lua_State* L) {
    const char* name = lua_tostring(L, 1);
    const char* keyword = lua_tostring(L, 2);
    if (name == nullptr || keyword == nullptr || !lua_isnumber(L, 3)) return 0;
    const float factor = LuaToFloat(L, 3);
    const uint32_t hash = HashName(name), key = HashName(keyword);
    for (Snd::SoundDefinition* d = Snd::FindSoundDefinition(hash); d; d = d->next)
        if (d->nameHash == hash && !d->ScaleParameter(key, factor)) return 0;
    for (Snd::StreamDefinition* d = Snd::FindStreamDefinition(hash); d; d = d->next)
        if (d->nameHash == hash && !d->ScaleParameter(key, factor)) return 0;
    return 0;
}

// music, second, third and fourth volume, 10, master volume (zeros without a profile).
int ScriptGetVolumes(lua_State* L) {
    ProfileSoundGroup g;
    GetPausingProfileSound(&g);
    for (int v : {int(g.music), int(g.second), int(g.third), int(g.fourth), kMaxVolume, int(g.master)})
        lua_pushnumber(L, v);
    return 6;
}

// Exactly five arguments, the first three numbers: music, second, third, fourth and master volume (0..10).
int ScriptSetVolumes(lua_State* L) {
    if (lua_gettop(L) != 5 || !lua_isnumber(L, 1) || !lua_isnumber(L, 2) || !lua_isnumber(L, 3)) return 0;
    ProfileSoundGroup g;
    if (!GetPausingProfileSound(&g)) return 0;
    g.music = VolumeArg(L, 1);
    g.second = VolumeArg(L, 2);
    g.third = VolumeArg(L, 3);
    g.fourth = VolumeArg(L, 4);
    g.master = VolumeArg(L, 5);
    StorePausingProfileSound(g);
    return 0;
}

int ScriptEffectsEnabled(lua_State* L) {
    PushBool(L, Effects());
    return 1;
}

int ScriptToggleEffects(lua_State*) {
    Restart(Snd::GetOutputType(), !Effects());
    UpdateProfile();
    return 0;
}

int ScriptHWSupport(lua_State* L) {
    PushBool(L, IsHardwareSoundAvailable());
    PushBool(L, IsSoundEffectsAvailable());
    return 2;
}

int ScriptGetOutputMode(lua_State* L) {
    lua_pushnumber(L, Snd::GetSpeakerMode());
    return 1;
}

int ScriptNextOutputMode(lua_State*) {
    SelectSpeakerMode(Snd::GetSpeakerMode() + 1);
    return 0;
}

int ScriptPreviousOutputMode(lua_State*) {
    const int current = Snd::GetSpeakerMode();
    if (Snd::GetOutputType() == 3 && current <= 5) Restart(1, Effects());
    int mode = current - 1;
    if (current <= 1) {
        mode = kMaxSpeakerMode;
        if (Snd::GetOutputType() == 1 && !Restart(2, false)) mode = 4;
    }
    Snd::SetSpeakerMode(mode);
    UpdateProfile();
    return 0;
}

// mode: above 7 is 1, below 1 is 1; a non-number keeps the mode.
int ScriptSetOutputMode(lua_State* L) {
    if (!lua_isnumber(L, 1)) return 0;
    const float mode = LuaToFloat(L, 1);
    if (!std::isfinite(mode)) return 0;
    SelectSpeakerMode(mode > 8.0f ? 8 : LuaFloatToInt(mode));
    return 0;
}

int ScriptGetMixConfig(lua_State* L) {
    lua_pushnumber(L, Snd::GetOutputType());
    return 1;
}

int ScriptNextMixConfig(lua_State*) {
    if (SoundEnabled()) SelectOutputType(NextOutputType(Snd::GetOutputType()));
    return 0;
}

int ScriptPreviousMixConfig(lua_State* L) { return ScriptNextMixConfig(L); }

// type 1 to 4: 1 is 1 or 3 by the speaker mode, 3 is 4; other values do nothing.
int ScriptSetMixConfig(lua_State* L) {
    if (!SoundEnabled() || !lua_isnumber(L, 1)) return 0;
    int type = LuaToInt(L, 1);
    if (type < 1 || type > 4) return 0;
    if (type == 1) type = NarrowOrWide();
    else if (type == 3) type = 4;
    SelectOutputType(type);
    return 0;
}

int ScriptGetMixConfigChanged(lua_State* L) {
    PushBool(L, ConsumeSoundRestarted());
    return 1;
}

// The hardware output with its EAX effects is not built here: always 0.
int ScriptGetEAXVersion(lua_State* L) {
    if (!SoundEnabled()) return 0;
    lua_pushnumber(L, 0);
    return 1;
}

int ScriptSetBassManagement(lua_State* L) {
    Snd::SetBassManagement(lua_toboolean(L, 1) != 0);
    ProfileSoundGroup g;
    if (!GetPausingProfileSound(&g)) return 0;
    g.bass = Snd::GetBassManagement() ? 1 : 0;
    StorePausingProfileSound(g);
    return 0;
}

int ScriptGetBassManagement(lua_State* L) {
    PushBool(L, Snd::GetBassManagement());
    return 1;
}
