// What the mission script asks of the network subsystem: the reliable
// show-message and voice-over events to the other machines, and an object's
// counterpart in the host's other world copy.
//
//   if (IsNetworkGame() && !IsMultiplayerClient()) SendShowMessageEvent(HashName("level.tst1.hint"), 1u << 1);
//   if (GameObject* m = NetFindMirrorObject(object); m != nullptr && m != object) m->SetInstanceProperty(...);
//
// Main thread only.
#pragma once

#include <cstdint>

class GameObject;

void SendShowMessageEvent(uint32_t textHash, uint32_t teamMask);
void SendVoiceOverEvent(uint32_t soundHash, uint32_t teamMask);
// The object's counterpart in the other world copy; the object itself when there is none.
GameObject* NetFindMirrorObject(GameObject* object);

// What was sent (tests): counts and the last event's key and mask.
struct NetMessageRecord {
    int showMessages = 0;
    int voiceOvers = 0;
    uint32_t lastHash = 0;
    uint32_t lastMask = 0;
    uint32_t previousVoiceOverHash = 0;   // the voice-over before the last one
    uint32_t previousVoiceOverMask = 0;
    uint32_t lastVoiceOverHash = 0;
    uint32_t lastVoiceOverMask = 0;
};
const NetMessageRecord& GetNetMessageRecord();
void ResetNetMessageRecord();
