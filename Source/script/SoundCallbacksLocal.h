// Private to the sound script functions: the functions of the stream, music
// and voice-over rows (SoundStreamCallbacks.cpp, VoiceOverCallbacks.cpp,
// SoundOptionCallbacks.cpp) that the sound table (SoundCallbacks.cpp) lists.
#pragma once

#include <lua5.1/lua.hpp>

// A finite number argument, else the fallback.
float SoundNumberArg(lua_State* L, int index, float fallback);

// Takes an idle channel only; with all six in use the script gets no result and has no number to
// pass on.
int ScriptOpenAudioStream(lua_State* L);
int ScriptAudioStreamAppendSegments(lua_State* L);
// A nonzero sixth argument plays on that channel and leaves the file and stream name unread;
// otherwise an idle channel is opened first.
int ScriptPlayAudioStream(lua_State* L);
int ScriptPlayAudioStreamUsingProperties(lua_State* L);
// Closes the channel too unless the second argument is 0, which keeps the file open for another
// play.
int ScriptStopAudioStream(lua_State* L);
int ScriptCloseAudioStream(lua_State* L);
int ScriptAudioStreamComplete(lua_State* L);
int ScriptPlayInGameMusic(lua_State* L);
int ScriptStopInGameMusic(lua_State* L);
int ScriptSetShellMusic(lua_State* L);
int ScriptSetShellMusicInterval(lua_State* L);
int ScriptIsShellMusicPlaying(lua_State* L);
// A delay argument of 6 is stored as 1.5 seconds, and without a known bus the gain is stored as
// -1.
int ScriptShellPlayDelayedStream(lua_State* L);
int ScriptSetBleedingVoiceOver(lua_State* L);
int ScriptSetBleedingRepeatTime(lua_State* L);
int ScriptSetLowReinforcementsVoiceOver(lua_State* L);
int ScriptSetAmbientMusic(lua_State* L);
int ScriptSetAttackingTeam(lua_State* L);
int ScriptSetVictoryMusic(lua_State* L);
int ScriptSetDefeatMusic(lua_State* L);
int ScriptSoundNoEffect(lua_State* L);
// Stops at the first definition that refuses the parameter; those scaled before it keep their new
// value.
int ScriptScaleSoundParameter(lua_State* L);
int ScriptGetVolumes(lua_State* L);
int ScriptSetVolumes(lua_State* L);
int ScriptEffectsEnabled(lua_State* L);
int ScriptToggleEffects(lua_State* L);
int ScriptHWSupport(lua_State* L);
int ScriptGetOutputMode(lua_State* L);
int ScriptNextOutputMode(lua_State* L);
int ScriptPreviousOutputMode(lua_State* L);
int ScriptSetOutputMode(lua_State* L);
int ScriptGetMixConfig(lua_State* L);
int ScriptNextMixConfig(lua_State* L);
int ScriptPreviousMixConfig(lua_State* L);
int ScriptSetMixConfig(lua_State* L);
int ScriptGetMixConfigChanged(lua_State* L);
int ScriptGetEAXVersion(lua_State* L);
int ScriptSetBassManagement(lua_State* L);
int ScriptGetBassManagement(lua_State* L);
