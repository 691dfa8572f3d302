// The object replication frame: the records a client's object table and the
// players' snapshot tables are made of (NetObj, NetObjState, from their
// named pools), the view slots the last game update missed, and the client
// view of a host that keeps two worlds (NetBeginClientView/NetEndClientView,
// NetHostServices.h), which switches the world-bound modules and the 25
// shared object pools between the host's and the client's state.
//
//   NetObjState* s = NewNetObjState();   // empty: null reference, identity orientation
//   ... table->entries[slot] = s; ... NetFreeObjectTable(table);   // FreeNetObjState for each
//   SetNetViewSlotMissed(5, true);       // the object update reader: slot 5 not carried
//
// Whether this machine simulates an object in a step is NetSkipObjectUpdate
// (NetCollisionServices.h). Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class GameObject;

// One replicated object known to this client.
struct NetObj {
    GameObject* object = nullptr;   // the mirror
    int32_t viewSlot = 63;          // 0..62, 63: none
    uint32_t tick = 0;              // host tick of the last update that carried it
};

// What the host last told one client about one object.
struct NetObjState {
    KtlHandleRef<KtlHandled> object;   // the host object
    uint8_t classIndex = 0;
    uint8_t firstCharacterSlot = 255;
    uint8_t secondCharacterSlot = 255;
    uint8_t characterIndex = 255;
    uint8_t team = 0;
    uint8_t teamCopy = 0;
    Quaternion orientation{0.0f, 0.0f, 0.0f, 1.0f};
    Vector3 position{0.0f, 0.0f, 0.0f};
};

// From the "NetObjState" pool (null when it cannot grow), made empty.
NetObjState* NewNetObjState();
// Back to the pool (null is ignored).
void FreeNetObjState(void* state);
NetObj* NewNetObj(GameObject* object, int viewSlot, uint32_t tick);
void FreeNetObj(NetObj* record);

// The view slots whose objects the last game update did not carry: they are
// not simulated. Out-of-range slots are ignored (and never read as missed).
void SetNetViewSlotMissed(int slot, bool missed);
bool IsNetViewSlotMissed(int slot);
void ClearNetViewSlotMisses();

// The shared object pools the client view switches, with their two records.
constexpr int kNetWorldPoolKinds = 25;
struct NetWorldPoolNames {
    const char* shared;
    const char* client;
    const char* host;
};
const NetWorldPoolNames& GetNetWorldPoolNames(int kind);
