// The sounds the world plays by name hash (GameSoundServices.h).
#include "Source/gamesound/GameSoundServices.h"

#include "Source/gamesound/SoundRef.h"
#include "sound/SoundDefinitions.h"
#include "sound/StreamChannel.h"
#include "sound/Voice.h"

// Returns true once the play call was made, which does not tell whether anything is heard. A null
// place plays the sound unplaced.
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

bool PlayTriggerSound(uint32_t nameHash, const Vector3& at) {
    if (nameHash == 0) return false;
    SoundRef sound;
    sound.Resolve(nameHash);
    if (!sound.IsSet()) return false;
    // A streamed sound is refused while its channel is missing, not stopped or still has requests
    // queued, so repeated triggers do not pile up on the channel. Other sounds skip this test.
    if (const Snd::StreamDefinition* d = sound.GetStreamDefinition()) {
        const Snd::StreamChannel* channel = Snd::FindStreamChannelBySegment(d->streamHash);
        if (channel == nullptr) return false;
        if (Snd::GetPlayState(*channel) != Snd::SourceTransport::kStop ||
            Snd::QueuedStreamRequests(channel->Index()) > 0)
            return false;
    }
    sound.Play(&at, nullptr);
    return true;
}
