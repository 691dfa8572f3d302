// The sounds the world plays by name hash (GameSoundServices.h).
#include "Source/gamesound/GameSoundServices.h"

#include "Source/gamesound/SoundRef.h"

bool PlaySoundByHash(uint32_t nameHash, const Vector3* at) {
    if (nameHash == 0) return false;
    SoundRef sound;
    sound.Resolve(nameHash);
    if (!sound.IsSet()) return false;
    if (at != nullptr)
        sound.Play(at, nullptr);
    else
        sound.PlayUnplaced();
    return true;
}
