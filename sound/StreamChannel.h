// The six stream channels that play streamed sounds, and the queue of stream
// requests they serve.
//
//   Snd::CreateStreamChannels(); Snd::StepStreamChannels(dt); Snd::DestroyStreamChannels();
#pragma once

namespace Snd {

class Source3D;
struct StreamDefinition;

constexpr int kStreamChannelCount = 6;

void CreateStreamChannels();
void DestroyStreamChannels();
// Each channel's bus link stops and its play state becomes stop requested;
// then each is stepped with dt 0.
void StopStreamChannels();
void StepStreamChannels(float dt);
void CreateStreamRequestLists();
void DestroyStreamRequestLists();
void ServeStreamRequests();
// Every channel's bus link back at the master bus.
void ResetStreamChannelBuses();
// Starts a streamed definition, or queues it on its channel's request list; the
// placement's position and velocity are copied (the caller's vectors may be locals).
void StartStreamDefinition(StreamDefinition* definition, const Source3D* placement, bool queue);
void ResetStreamRequests();
void SetStreamsEnabled(bool enabled);
// One channel asked to stop (its stop request bit set); the channels that
// play uncounted on their bus links and asked to stop.
void RequestStreamChannelStop(int channel);
void StopPlayingStreamChannels();
// Every channel back on the master bus, closed when it holds stream tables,
// its reserved bit cleared.
void ReleaseStreamChannels();

}  // namespace Snd
