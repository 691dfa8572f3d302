// What weapons read of a sound: its own pitch and gain, and the distance
// beyond which it is not heard (AI hearing).
//
//   voicePitch = GetSoundPitch(ref) * chargePitchStart;
//   float heard = GetSoundMuteDistance(ref);   // 0 for an empty reference
#pragma once

class SoundRef;

float GetSoundPitch(const SoundRef& sound);
float GetSoundGain(const SoundRef& sound);
float GetSoundMuteDistance(const SoundRef& sound);
