// The dedicated server's configuration and mission rotation, and the voice
// chat step of the 30 Hz update. The network's role flags are in NetRoles.h,
// its entry points in NetEntry.h.
//
//   AddRotationEntry("tst1", 0, 0);
#pragma once

#include <cstdint>

// Reads the dedicated-server configuration named by the raw command line.
void LoadDedicatedServerConfig(const char* rawCommandLine);

// Appends a mission to the server's rotation (name cut to 11 characters, at
// most 256 entries; further ones are ignored).
void AddRotationEntry(const char* name, int32_t first, int32_t second);
int GetRotationEntryCount();
// Entry i, or false when out of range.
bool GetRotationEntry(int index, const char** name, int32_t* first, int32_t* second);
void ClearRotation();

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
