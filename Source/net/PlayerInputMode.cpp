// A player's input mode, read from the source bits of its input slot.
#include "Source/control/ControlRecord.h"
#include "Source/net/PlayerInput.h"

bool IsPlayerInputModeSet(int player) {
    const ControlRecord* record = GetPlayerInput(player);
    return record != nullptr && (record->bits & kControlSourceMask) != 0;
}

bool IsPlayerInputBitSet(int player, int bit) {
    const ControlRecord* record = GetPlayerInput(player);
    return record != nullptr && record->TestBit(bit);
}
