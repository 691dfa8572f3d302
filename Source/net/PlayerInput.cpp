/*
 * Holds one control record per player in a static array: the local controller is copied into slot
 * 0, and readers get pointers into the array, null outside 0 to 63.
 */
#include "Source/net/PlayerInput.h"

#include "Source/control/ControlRecord.h"
#include "Source/control/OvInputManager.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetSessionServices.h"

namespace {

ControlRecord s_slots[kPlayerInputSlots];

}  // namespace

ControlRecord* GetPlayerInput(int player) {
    if (player < 0 || player >= kPlayerInputSlots) return nullptr;
    // Offline the two local players share records 0 and 1.
    return IsNetworkGame() ? &s_slots[player] : &s_slots[player & 1];
}

// With no record from controller 0, slot 0 keeps its last input.
void NetStoreLocalInput() {
    if (const ControlRecord* record = OvInputManager::GetControlRecord(0)) s_slots[0] = *record;
}

bool NetIsSplitScreenGame() { return false; }

void CreatePlayerInputRecords() {
    for (ControlRecord& r : s_slots) r = ControlRecord{};
}

// The array is static, so deleting only resets it and pointers from GetPlayerInput stay valid.
void DeletePlayerInputRecords() { CreatePlayerInputRecords(); }
