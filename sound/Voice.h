// The pool of 64 voices: virtual playing instances of sound definitions,
// addressed by handles 1..64.
//
//   Snd::CreateVoices();  ...  Snd::RefreshVoiceBusGains();  ...  Snd::DestroyVoices();
#pragma once

#include <cstdint>

namespace Snd {

class SourceTransport;

constexpr int kVoiceCount = 64;

void CreateVoices();
// Each voice's end callback is called once.
void DestroyVoices();
// Every playing voice's gain from its bus (engine step).
void RefreshVoiceBusGains();
int ActiveVoiceCount();
// The requested state while a request is pending (and not acknowledged),
// else the current state.
int GetPlayState(const SourceTransport& transport);

}  // namespace Snd
