// The pause-reverb switch: a byte the pause menu reads when it pauses and
// resumes; when set, the sound reverb is switched with the pause. Bound to
// the console variable "debug.TogglePauseReverb".
//
//   if (PauseReverbSwitch() != 0) SwitchReverb(paused);
#pragma once

#include <cstdint>

uint8_t& PauseReverbSwitch();
