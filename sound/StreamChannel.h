// The six stream channels that play streamed sounds, and the queue of stream
// requests they serve.
//
//   Snd::CreateStreamChannels(); Snd::StepStreamChannels(dt); Snd::DestroyStreamChannels();
#pragma once

namespace Snd {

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

}  // namespace Snd
