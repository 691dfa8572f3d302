// The scenery props' voices: a fixed table of sound instances by prop slot.
#include "Source/gamesound/GameSoundServices.h"
#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "platform/d3d9/D3DXMath.h"

namespace {

constexpr int kSlots = 2000;
SoundInstance s_voices[kSlots];

}  // namespace

void PlayPropAmbientSound(int slot, uint32_t nameHash, const Vector3& at) {
    // A bad slot, a zero hash or an unresolved sound returns before the voice is touched, so
    // whatever that slot was playing goes on.
    if (slot < 0 || slot >= kSlots || nameHash == 0) return;
    SoundRef sound;
    sound.Resolve(nameHash);
    if (!sound.IsSet()) return;
    static const Vector3 s_still(0.0f, 0.0f, 0.0f);
    s_voices[slot].Play(sound, &at, &s_still);
}

void StopPropAmbientSound(int slot) {
    if (slot >= 0 && slot < kSlots) s_voices[slot].Stop(true);
}

// Uses no slot: the sound is played from a local reference, so StopPropAmbientSound, which only
// reaches the table, has no hold on it.
void PlayPropEnterSound(uint32_t nameHash, const Vector3& at, const Vector3& velocity) {
    if (nameHash == 0) return;
    SoundRef sound;
    sound.Resolve(nameHash);
    if (sound.IsSet()) sound.Play(&at, &velocity);
}
