// The sound script functions: buses, sounds, streams, music, voice-overs and sound options: 53 rows in
// registration order.
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptTables.h"

namespace {

// The command-post voice-over switch is on exactly when the truncated number is 1.
int ScriptEnableCommandPostVO(lua_State* L) {
    SetCommandPostVoiceOver(LuaToInt(L, 1) == 1);
    return 0;
}

}  // namespace

const ScriptFunctionRow kSoundCallbackRows[] = {
    {"ScriptCB_SndBusFade", nullptr},
    {"ScriptCB_SndPlaySound", nullptr},
    {"ScriptCB_SetDopplerFactor", nullptr},
    {"ScriptCB_SoundEnable", nullptr},
    {"ScriptCB_SoundDisable", nullptr},
    {"OpenAudioStream", nullptr},
    {"AudioStreamAppendSegments", nullptr},
    {"PlayAudioStream", nullptr},
    {"PlayAudioStreamUsingProperties", nullptr},
    {"StopAudioStream", nullptr},
    {"CloseAudioStream", nullptr},
    {"AudioStreamComplete", nullptr},
    {"ScriptCB_PlayInGameMusic", nullptr},
    {"ScriptCB_StopInGameMusic", nullptr},
    {"ScriptCB_SetShellMusic", nullptr},
    {"ScriptCB_SetShellMusicInterval", nullptr},
    {"ScriptCB_IsShellMusicPlaying", nullptr},
    {"ScriptCB_ShellPlayDelayedStream", nullptr},
    {"SetBleedingVoiceOver", nullptr},
    {"ScriptCB_SetBleedingRepeatTime", nullptr},
    {"SetLowReinforcementsVoiceOver", nullptr},
    {"SetAmbientMusic", nullptr},
    {"SetAttackingTeam", nullptr},
    {"SetVictoryMusic", nullptr},
    {"SetDefeatMusic", nullptr},
    {"SetOutOfBoundsVoiceOver", nullptr},
    {"ScriptCB_EnableCommandPostVO", ScriptEnableCommandPostVO},
    {"ScriptCB_EnableHeroMusic", nullptr},
    {"ScriptCB_EnableHeroVO", nullptr},
    {"SetPlanetaryBonusVoiceOver", nullptr},
    {"SetReservesVO", nullptr},
    {"ScriptCB_PlayAuditionEffect", nullptr},
    {"SetSoundEffect", nullptr},
    {"ScaleSoundParameter", nullptr},
    {"ScriptCB_SetSpawnDisplayGain", nullptr},
    {"ScriptCB_TriggerSoundRegionEnable", nullptr},
    {"ScriptCB_GetVolumes", nullptr},
    {"ScriptCB_SetVolumes", nullptr},
    {"ScriptCB_EffectsEnabled", nullptr},
    {"ScriptCB_ToggleEffects", nullptr},
    {"ScriptCB_HWSupport", nullptr},
    {"ScriptCB_GetOutputMode", nullptr},
    {"ScriptCB_NextOutputMode", nullptr},
    {"ScriptCB_PreviousOutputMode", nullptr},
    {"ScriptCB_SetOutputMode", nullptr},
    {"ScriptCB_GetMixConfig", nullptr},
    {"ScriptCB_NextMixConfig", nullptr},
    {"ScriptCB_PreviousMixConfig", nullptr},
    {"ScriptCB_SetMixConfig", nullptr},
    {"ScriptCB_GetMixConfigChanged", nullptr},
    {"ScriptCB_GetEAXVersion", nullptr},
    {"ScriptCB_SetBassManagement", nullptr},
    {"ScriptCB_GetBassManagement", nullptr},
};
const int kSoundCallbackRowCount = static_cast<int>(sizeof(kSoundCallbackRows) / sizeof(kSoundCallbackRows[0]));

// The script sound state is reset here once the sound functions own one.
void RegisterSoundCallbacks() {
    ResetScriptSoundState();
    RegisterScriptTable(kSoundCallbackRows, kSoundCallbackRowCount);
}
