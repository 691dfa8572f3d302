// Stand-in for stream channels until they are built: six idle channels that
// never hold a stream; there are no stream requests to serve and a streamed sound plays nothing.
#include "sound/StreamChannel.h"

#include "sound/BusLink.h"

namespace Snd {
namespace {

BusLink s_links[kStreamChannelCount];

}  // namespace

void CreateStreamChannels() {
    for (BusLink& l : s_links) l = BusLink();
}
void DestroyStreamChannels() {}
void StopStreamChannels() {
    for (BusLink& l : s_links) l.OnStop(4);
}
void StepStreamChannels(float) {}
void CreateStreamRequestLists() {}
void DestroyStreamRequestLists() {}
void ServeStreamRequests() {}
void ResetStreamChannelBuses() {
    for (BusLink& l : s_links) l.SetBus(nullptr);
}
void StartStreamDefinition(StreamDefinition*, const Source3D*, bool) {}
void ResetStreamRequests() {}
void SetStreamsEnabled(bool) {}
void RequestStreamChannelStop(int) {}
void StopPlayingStreamChannels() {}
void ReleaseStreamChannels() { ResetStreamChannelBuses(); }

}  // namespace Snd
