// The sound script functions: buses, sounds, streams, music, voice-overs and sound options: 53 rows in
// registration order.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/effects/LeafParticles.h"
#include "Source/hud/HeroMessageDisplay.h"
#include "Source/hud/ScopeDisplay.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/hud/TargetTracker.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptTables.h"
#include "Source/script/SoundCallbacksLocal.h"
#include "Source/vehicles/FlyerSharedSound.h"
#include "Source/world/LevelBoundary.h"
#include "Source/world/TriggerSoundGroup.h"
#include "base/KeywordHash.h"
#include "base/NameHash.h"
#include "sound/Bus.h"
#include "sound/Listener.h"
#include "sound/Voice.h"

namespace {

float NumberArg(lua_State* L, int index, float fallback) { return SoundNumberArg(L, index, fallback); }

// keyword, sound name, optional team (0..7, the hero announcements): the interface sound the keyword names.
int ScriptSetSoundEffect(lua_State* L) {
    // The type test is strict: a number is refused here, although lua_tostring would convert it.
    if (lua_type(L, 1) != LUA_TSTRING || lua_type(L, 2) != LUA_TSTRING) return 0;
    const uint32_t key = KeywordHash(lua_tostring(L, 1));
    // The text belongs to Lua and is sure to stay valid only while the argument is on the stack,
    // that is, during this call.
    const char* sound = lua_tostring(L, 2);
    switch (key) {
    case 0x24422C9Fu: case 0x6DB518D0u: SetBirdTakeOffSound(sound); return 0;
    case 0x3CD0D399u: case 0x977128B2u: SetBirdLoopSound(sound); return 0;
    case 0x651E07ADu: ScopeDisplay::SetEnterSound(sound); return 0;
    case 0x4D9F349Bu: ScopeDisplay::SetZoomInSound(sound); return 0;
    case 0x414B5348u: ScopeDisplay::SetZoomOutSound(sound); return 0;
    case 0x4F3DFE5Cu: HeroMessageDisplay::SetUnlockedSound(sound); return 0;
    // The two hero announcements read a third argument, the team, and pass it on with the sound.
    case HashName("HeroSpawned"): HeroMessageDisplay::SetSpawnedSound(LuaToInt(L, 3), sound); return 0;
    case HashName("HeroDefeated"): HeroMessageDisplay::SetDefeatedSound(LuaToInt(L, 3), sound); return 0;
    case 0x956177FFu: SetLeafSpawnSound(sound); return 0;
    case 0xD1454E62u: SetFlyerSharedSound(sound); return 0;
    case 0xF8258D3Bu: SetLockSound(sound); return 0;
    default: break;
    }
    // Keywords not matched above go to the spawn display together with their hash; when no display
    // exists, the call has no effect.
    if (SpawnDisplay* display = SpawnDisplay::GetInstance()) display->SetSoundEffect(key, sound);
    return 0;
}

// optional gain, optional fade time of the spawn screen's bus; an absent one keeps its value.
int ScriptSetSpawnDisplayGain(lua_State* L) {
    float gain = 0.0f, fade = 0.0f;
    // The present values are read first because the setter takes both: a call with one argument
    // changes the gain and writes the fade time back as it was.
    SpawnDisplay::GetSpawnScreenGain(&gain, &fade);
    if (lua_gettop(L) >= 1) gain = NumberArg(L, 1, gain);
    if (lua_gettop(L) >= 2) fade = NumberArg(L, 2, fade);
    SpawnDisplay::SetSpawnScreenGain(gain, fade);
    return 0;
}

// group name, flag (Lua truth): the sound trigger groups of that name are switched on or off.
int ScriptTriggerSoundRegionEnable(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    // By Lua truth, 0 switches the groups on, while false, nil or a missing second argument
    // switches them off.
    EnableTriggerSoundGroup(HashName(lua_tostring(L, 1)), lua_toboolean(L, 2) != 0);
    return 0;
}

// bus name, duration, target gain, optional start gain (-1: from the current gain).
int ScriptSndBusFade(lua_State* L) {
    const char* name = lua_tostring(L, 1);
    // lua_tostring gives null for a missing argument, nil, a boolean or a table; a number passes
    // and is looked up by its text.
    if (name == nullptr) return 0;
    if (Snd::Bus* bus = Snd::FindBus(HashName(name))) {
        const float duration = NumberArg(L, 2, 0.0f);
        const float target = NumberArg(L, 3, 1.0f);
        // The argument count tells an absent start gain from a given one.
        const float start = lua_gettop(L) >= 4 ? NumberArg(L, 4, -1.0f) : -1.0f;
        // The target is held to 0..1, so 1.5 becomes 1 and -0.2 becomes 0. The start gain is
        // passed on unclamped, since -1 has to reach the bus as the mark for the current gain.
        bus->FadeTo(duration, target < 0.0f ? 0.0f : (target > 1.0f ? 1.0f : target), start);
    }
    return 0;
}

// sound name, optional number (read, no effect), optional bus name.
int ScriptSndPlaySound(lua_State* L) {
    const int n = lua_gettop(L);
    // While sound is disabled the call ends here, before the name is looked at.
    if (!GetLuaRuntime().sound.soundEnabled || n < 1) return 0;
    const char* name = lua_tostring(L, 1);
    if (name == nullptr) return 0;
    SoundRef sound;
    sound.SetFromName(name);
    // Without a bus name the sound reference plays directly. The longer path below uses an
    // instance because it needs the voice in order to change its gain.
    if (n < 3) {
        sound.Play(nullptr, nullptr, true);
        return 0;
    }
    SoundInstance once;
    once.Play(sound, nullptr, nullptr, true);
    // A third argument that is nil or names no known bus leaves the sound playing with the gain it
    // started with.
    const char* busName = lua_tostring(L, 3);
    Snd::Voice* voice = once.GetVoice();
    Snd::Bus* bus = busName ? Snd::FindBus(HashName(busName)) : nullptr;
    if (voice && bus) {
        // The master bus is updated with a zero time step before the effective gain is read, so
        // the order of these two lines matters. The gain is then set on the voice as a plain
        // value, and nothing here applies it again if the bus changes later.
        Snd::MasterBus().Update(0.0f, true);
        voice->GetBusLink().SetGain(*voice, bus->GetEffectiveGain());
    }
    // The instance is a local, so it lets go of the voice before the function ends.
    once.Release();   // it plays on
    return 0;
}

int ScriptSetDopplerFactor(lua_State* L) {
    const float factor = NumberArg(L, 1, 1.0f);
    // The loop variable has to be a reference: a copy would leave the global listeners unchanged.
    for (Snd::Listener& l : Snd::g_listeners) l.doppler_factor_ = factor;
    return 0;
}

int ScriptSoundEnable(lua_State*) {
    // The flag gates ScriptSndPlaySound and the wait in UpdateShellMusic. Setting it starts no
    // sound by itself.
    GetLuaRuntime().sound.soundEnabled = true;
    return 0;
}

int ScriptSoundDisable(lua_State*) {
    // Sounds are stopped and the sound system is stepped by 0.1 while the flag is still on; the
    // flag falls last. The shell music's hash and timer are not touched directly here, and
    // UpdateShellMusic adds nothing to the timer while the flag is off.
    StopAllSounds();
    StepSound(0.1f);
    GetLuaRuntime().sound.soundEnabled = false;
    return 0;
}

// The command-post voice-over switch is on exactly when the truncated number is 1.
int ScriptEnableCommandPostVO(lua_State* L) {
    // Truncation comes before the comparison, so 1.9 switches it on, while 0.9, 2 and -1 switch it
    // off.
    SetCommandPostVoiceOver(LuaToInt(L, 1) == 1);
    return 0;
}
int ScriptEnableHeroMusic(lua_State* L) {
    // The same rule as for the command posts: a value that truncates to anything but 1 means off.
    SetHeroMusicSwitch(LuaToInt(L, 1) == 1);
    return 0;
}
int ScriptEnableHeroVO(lua_State* L) {
    SetHeroVoiceOverSwitch(LuaToInt(L, 1) == 1);
    return 0;
}
// (team, sound name): the out-of-bounds voice-over of team 1 or 2.
int ScriptSetOutOfBoundsVoiceOver(lua_State* L) {
    const char* name = lua_tostring(L, 2);
    // The name is tested before the boundary is touched, so a call without one keeps the
    // voice-over set before.
    if (name != nullptr) LevelBoundary::SetVoiceOver(LuaToInt(L, 1), name);
    return 0;
}

}  // namespace

// Stands outside the unnamed namespace because the registration code refers to it from another
// file. Each row has a function, so no placeholder is made from this table; the three names bound
// to ScriptSoundNoEffect therefore do not write the "not available" line. The strings are the
// global names that scripts use, so changing one breaks the scripts that call it.
const ScriptFunctionRow kSoundCallbackRows[] = {
    {"ScriptCB_SndBusFade", &ScriptSndBusFade},
    {"ScriptCB_SndPlaySound", &ScriptSndPlaySound},
    {"ScriptCB_SetDopplerFactor", &ScriptSetDopplerFactor},
    {"ScriptCB_SoundEnable", &ScriptSoundEnable},
    {"ScriptCB_SoundDisable", &ScriptSoundDisable},
    {"OpenAudioStream", ScriptOpenAudioStream},
    {"AudioStreamAppendSegments", ScriptAudioStreamAppendSegments},
    {"PlayAudioStream", ScriptPlayAudioStream},
    {"PlayAudioStreamUsingProperties", ScriptPlayAudioStreamUsingProperties},
    {"StopAudioStream", ScriptStopAudioStream},
    {"CloseAudioStream", ScriptCloseAudioStream},
    {"AudioStreamComplete", ScriptAudioStreamComplete},
    {"ScriptCB_PlayInGameMusic", ScriptPlayInGameMusic},
    {"ScriptCB_StopInGameMusic", ScriptStopInGameMusic},
    {"ScriptCB_SetShellMusic", ScriptSetShellMusic},
    {"ScriptCB_SetShellMusicInterval", ScriptSetShellMusicInterval},
    {"ScriptCB_IsShellMusicPlaying", ScriptIsShellMusicPlaying},
    {"ScriptCB_ShellPlayDelayedStream", ScriptShellPlayDelayedStream},
    {"SetBleedingVoiceOver", ScriptSetBleedingVoiceOver},
    {"ScriptCB_SetBleedingRepeatTime", ScriptSetBleedingRepeatTime},
    {"SetLowReinforcementsVoiceOver", ScriptSetLowReinforcementsVoiceOver},
    {"SetAmbientMusic", ScriptSetAmbientMusic},
    {"SetAttackingTeam", ScriptSetAttackingTeam},
    {"SetVictoryMusic", ScriptSetVictoryMusic},
    {"SetDefeatMusic", ScriptSetDefeatMusic},
    {"SetOutOfBoundsVoiceOver", ScriptSetOutOfBoundsVoiceOver},
    {"ScriptCB_EnableCommandPostVO", ScriptEnableCommandPostVO},
    {"ScriptCB_EnableHeroMusic", ScriptEnableHeroMusic},
    {"ScriptCB_EnableHeroVO", ScriptEnableHeroVO},
    {"SetPlanetaryBonusVoiceOver", ScriptSoundNoEffect},
    {"SetReservesVO", ScriptSoundNoEffect},
    {"ScriptCB_PlayAuditionEffect", ScriptSoundNoEffect},
    {"SetSoundEffect", ScriptSetSoundEffect},
    {"ScaleSoundParameter", ScriptScaleSoundParameter},
    {"ScriptCB_SetSpawnDisplayGain", ScriptSetSpawnDisplayGain},
    {"ScriptCB_TriggerSoundRegionEnable", ScriptTriggerSoundRegionEnable},
    {"ScriptCB_GetVolumes", ScriptGetVolumes},
    {"ScriptCB_SetVolumes", ScriptSetVolumes},
    {"ScriptCB_EffectsEnabled", ScriptEffectsEnabled},
    {"ScriptCB_ToggleEffects", ScriptToggleEffects},
    {"ScriptCB_HWSupport", ScriptHWSupport},
    {"ScriptCB_GetOutputMode", ScriptGetOutputMode},
    {"ScriptCB_NextOutputMode", ScriptNextOutputMode},
    {"ScriptCB_PreviousOutputMode", ScriptPreviousOutputMode},
    {"ScriptCB_SetOutputMode", ScriptSetOutputMode},
    {"ScriptCB_GetMixConfig", ScriptGetMixConfig},
    {"ScriptCB_NextMixConfig", ScriptNextMixConfig},
    {"ScriptCB_PreviousMixConfig", ScriptPreviousMixConfig},
    {"ScriptCB_SetMixConfig", ScriptSetMixConfig},
    {"ScriptCB_GetMixConfigChanged", ScriptGetMixConfigChanged},
    {"ScriptCB_GetEAXVersion", ScriptGetEAXVersion},
    {"ScriptCB_SetBassManagement", ScriptSetBassManagement},
    {"ScriptCB_GetBassManagement", ScriptGetBassManagement},
};
// Taken from the array itself, so it follows added or removed rows: with 16-byte rows on a 64-bit
// build, 848 / 16 gives 53.
const int kSoundCallbackRowCount = static_cast<int>(sizeof(kSoundCallbackRows) / sizeof(kSoundCallbackRows[0]));

// The script sound state is reset here once the sound functions own one.
void RegisterSoundCallbacks() {
    // RegisterScriptCallbacks comes through here, so registering all tables for a load also
    // discards the sound state that scripts set before. A value meant to last has to be set after
    // this call.
    ResetScriptSoundState();
    RegisterScriptTable(kSoundCallbackRows, kSoundCallbackRowCount);
}
