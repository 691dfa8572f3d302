// The record of what the HUD's player displays were asked (the damage flashes, tips, captures), which tests read.
#include "Source/hud/PlayerHudServices.h"

#include <new>

#include "Source/hud/PausedDisplays.h"

namespace {

struct State {
    PlayerHudRecord record;
};
State s_state;

}  // namespace

void NoteDamageFlash(int local, const Vector3& localDirection) {
    ++s_state.record.damageFlashes;
    s_state.record.lastDamageFlashLocal = local;
    s_state.record.lastDamageFlashDirection = localDirection;
}

const PlayerHudRecord& GetPlayerHudRecord() { return s_state.record; }
PlayerHudRecord& NotePlayerHudRecord() { return s_state.record; }
void ResetPlayerHudServices() {
    s_state = State{};
    DestroyToolTipsDisplayArray();
}
