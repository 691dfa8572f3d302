// Stand-in for the voice pool until it is built: the 64 records exist between
// CreateVoices and DestroyVoices, but no voice is ever started.
#include "sound/Voice.h"

#include "sound/StreamNode.h"

namespace Snd {
namespace {

bool s_voicesExist = false;

}  // namespace

void CreateVoices() { s_voicesExist = true; }
void DestroyVoices() { s_voicesExist = false; }
void RefreshVoiceBusGains() {}
int ActiveVoiceCount() { return 0; }

int GetPlayState(const SourceTransport& t) {
    if ((t.transport_ & SourceTransport::kRequests) && !(t.transport_ & SourceTransport::kAcknowledged))
        return t.GetRequest();
    return t.GetState();
}

}  // namespace Snd
