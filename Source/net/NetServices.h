// The network services used by the process start and the frame loop: the
// network-game and client roles, the per-frame updates and the rotation list.
//
//   SetInNetGame(true) makes IsNetworkGame() true (the frame step then uses the
//   network cap of 1.0 s and calls NetPreFrameUpdate).
//   SetMultiplayerClient(true) makes IsMultiplayerClient() true.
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

void NetInit();
void NetShutdown();
void NetPreFrameUpdate();
void NetPeriodicUpdate();
void VoiceChatUpdate(float dt);

void SetInNetGame(bool inGame);
bool IsNetworkGame();
// True while this machine takes part in a network game as a client: object
// ids are not registered, damage is only predicted and no object event is
// raised. False until SetMultiplayerClient(true) (a test seam until the
// network subsystem decides it).
bool IsMultiplayerClient();
void SetMultiplayerClient(bool client);
