// The dedicated server's configuration and the voice chat step of the 30 Hz
// update. The network's role flags are in NetRoles.h, its entry points in
// NetEntry.h, the autonet missions of the command line in NetSessionFlow.h.
//
//   LoadDedicatedServerConfig(rawCommandLine);
#pragma once

#include <cstdint>

// Reads the dedicated-server configuration named by the raw command line.
void LoadDedicatedServerConfig(const char* rawCommandLine);

void VoiceChatUpdate(float dt);
// Voice chat over the sound engine: started with the engine (playback when
// it has an output) and stopped before it.
void VoiceChatStart(bool playback, float rate);
void VoiceChatStop();

// The near-objects debug display of the network layer is on.
bool NetNearObjectsDebug();

// Effects, lights and sounds are made here: outside network games, in a
// client's view, or on a host that keeps its own presenting world.
bool NetShowsEffects();

// How far this frame lies past the last network tick, 0 to 1 (the tick loop's,
// NetTickLoop.h), for drawing that follows the ticks.
float GetNetTickFraction();

class GameObject;

// Replicated objects built on a host (NetObjectList.h): entered at construction, left at destruction.
void NetRegisterObject(GameObject* object);
void NetUnregisterObject(GameObject* object);
// The network slot index when that slot holds the object, else -1 (NetClientObjects.h).
int NetCheckObjectIndex(int index, const GameObject* object);
