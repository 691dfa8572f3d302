// The dedicated server's configuration and the voice chat step of the 30 Hz
// update. The network's role flags are in NetRoles.h, its entry points in
// NetEntry.h, the autonet missions of the command line in NetSessionFlow.h.
//
//   LoadDedicatedServerConfig(rawCommandLine);
#pragma once

#include <cstdint>

// Reads the dedicated-server configuration named by the raw command line.
void LoadDedicatedServerConfig(const char* rawCommandLine);

// Every 1/30 s: presets, received packets, captured blocks sent, playback scheduled.
void VoiceChatStep(float dt);
// Voice chat over the sound engine: started with the engine (playback when
// it has an output) and stopped before it.
void VoiceChatStart(bool playback, float rate);
void VoiceChatStop();
// Teams, players or friends changed: the next voice steps apply the talkers' presets again.
void MarkVoiceModesDirty();

// The voice chat state the sound debug display shows: the local headsets with
// their player ids, the outgoing and incoming talkers with their counters,
// times, rates and flags (named by the display's columns), and the play states
// (1 playing, 2 pausing, 3 paused, 4 stopped; 0 no node) of the capture chain
// and of the voice output.
struct VoiceChatOutTalkerView {
    int id = 0;
    int dsc = 0;
    float dst = 0.0f;
    int tsc = 0;
    float tst = 0.0f;
    int drp = 0;
    float kps = 0.0f;       // the current rate, kbit/s
    float kpsLast = 0.0f;   // the last one (summed as "total out")
};
struct VoiceChatInTalkerView {
    enum : int { kPlaying = 0, kEnded = 1, kDone = 2 };   // "p", "e", "d"
    int id = 0;
    int buffered = 0;
    int bufferCapacity = 0;
    bool active = false;
    bool starved = false;
    float ltc = 0.0f;
    float sfq = 0.0f;
    int sct = 0;
    int seq = 0;
    int sendState = kDone;
    int receiveState = kDone;
    int dec = 0;
};
struct VoiceChatDebugView {
    static constexpr int kMaxHeadsets = 4;
    static constexpr int kMaxTalkers = 16;
    int headsetCount = 0;
    int headsetPlayerIds[kMaxHeadsets] = {};
    int outCount = 0;
    VoiceChatOutTalkerView out[kMaxTalkers];
    int inCount = 0;
    VoiceChatInTalkerView in[kMaxTalkers];
    int captureState = 0, gainState = 0, activityState = 0, encoderState = 0;
    int mixState = 0, auxState = 0, auxInputState = 0;
    int auxQueued = 0, auxCapacity = 0;
};
void GetVoiceChatDebugView(VoiceChatDebugView* out);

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
// The current network tick (the host's, a client's own, or the replayed one; NetLatency.h).
uint32_t GetNetTick();
void NetRegisterObject(GameObject* object);
void NetUnregisterObject(GameObject* object);
// The network slot index when that slot holds the object, else -1 (NetClientObjects.h).
int NetCheckObjectIndex(int index, const GameObject* object);
// The object's view slot for the destination of the update being written, 63 when none, in
// GetObjectSlotBits() bits (NetObjectUpdates.h); a client's object of a view slot, null for 63 (NetViewSlots.h).
int GetClientObjectSlot(const GameObject* object);
int GetObjectSlotBits();
GameObject* GetViewSlotObject(int slot);

// The two teams' scores the scoreboard shows (teams 1 and 2) and whether
// they are reinforcement counts.
struct TeamScoreboardValues {
    int32_t score[2] = {};
    bool reinforcements = false;
};
TeamScoreboardValues GetTeamScoreboardValues();
