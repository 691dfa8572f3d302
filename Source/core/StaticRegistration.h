// Start-up registration: the named pools, type ids, console entries, task
// singletons and thread schedules every module relies on from process start,
// and empty object-id, door, hologram and light registries.
//
//   RegisterStaticObjects();                        // before any game code; once
//   MemoryPool::Find("Timer");                      // a named pool, no memory reserved
//   FindStaticTypeId("EntityWalker");               // HashName("EntityWalker")
//   ConsoleExecute(nullptr, "walker.ShowDamage 1");
//
// The executable runs RegisterStaticObjects from a static initialiser of its
// entry folder; tests call it themselves. Later calls do nothing, so nothing
// is registered twice. Pools already registered under a name (by the module
// that owns them) are not made again.
#pragma once

#include <cstdint>

class Console;

void RegisterStaticObjects();
bool AreStaticObjectsRegistered();

// The names of the start-up pools, in registration order.
int GetStaticPoolNameCount();
const char* GetStaticPoolName(int index);   // null out of range

// The start-up type ids, in registration order (empty before registration).
struct StaticTypeId {
    const char* name;
    uint32_t id;   // HashName(name)
};
int GetStaticTypeIdCount();
const StaticTypeId* GetStaticTypeId(int index);   // null out of range
uint32_t FindStaticTypeId(const char* name);       // 0 when not registered

// The default colour record's name hash ("white"; 0 before registration).
uint32_t DefaultColorNameHash();
// HashNameCrc("DummyRoot"), the root bone name the model code looks for (0
// before registration).
uint32_t DummyRootBoneHash();

// The walkers' damage display switch ("walker.ShowDamage"; nothing reads it).
uint8_t& WalkerShowDamageSwitch();

// The console commands registered here.
int HardwareConsoleCommand(Console* console, uint32_t nameHash, const char* arguments);
int ToggleQosConsoleCommand(Console* console, uint32_t nameHash, const char* arguments);
// "net.nearobjects": the network layer lists the objects near local player 0 at its next step.
int NearObjectsConsoleCommand(Console* console, uint32_t nameHash, const char* arguments);
// "net.sendjournal": a client starts sending its journal files ("journal_f_0.dat" ...) to the host.
int SendJournalConsoleCommand(Console* console, uint32_t nameHash, const char* arguments);
// "net.acceptjournals [0|1]": the host's switch for taking journal uploads (off at start), set or flipped.
int AcceptJournalsConsoleCommand(Console* console, uint32_t nameHash, const char* arguments);
// "voice.speak [0|1]": the local talker speaks for the first local player's slot (1), or for none (0).
int VoiceSpeakConsoleCommand(Console* console, uint32_t nameHash, const char* arguments);
// "voice.sendpreset N", "voice.receivepreset N": the local talker's preset stored and applied at once.
int VoiceSendPresetConsoleCommand(Console* console, uint32_t nameHash, const char* arguments);
int VoiceReceivePresetConsoleCommand(Console* console, uint32_t nameHash, const char* arguments);
