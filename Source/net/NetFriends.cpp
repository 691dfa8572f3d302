/*
 * Matches online friend ids against the ids of the player slots in use; the friend test resolves
 * friend after friend to a slot, so its cost grows with friends times slots.
 */
#include "Source/net/NetFriendServices.h"

#include "Source/net/NetPlayerTable.h"
#include "online/TzOnline.h"

int GetFriendPlayerSlot(unsigned friendIndex) {
    const velmora::api::VelmoraID id = tz::friends::friendByIndex(friendIndex);
    if (id == 0) return 0;
    for (int slot = 0; slot < kNetPlayerSlots; ++slot)
        if (IsPlayerSlotInUse(slot) && GetPlayerOnlineId(slot) == id) return slot;
    return -1;
}

bool IsPlayerOnFriendList(int slot) {
    const unsigned n = tz::friends::friendCount();
    for (unsigned i = 0; i < n; ++i)
        if (GetFriendPlayerSlot(i) == slot) return true;
    return false;
}
