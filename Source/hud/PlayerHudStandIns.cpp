// Stand-in for the HUD's player displays until the HUD is built (the screen fades, the damage flashes): it records what it is asked.
#include "Source/hud/PlayerHudServices.h"

#include <new>

#include "Source/hud/PausedDisplays.h"

namespace {

struct State {
    PlayerHudRecord record;
};
State s_state;

}  // namespace

void FadeScreen(int kind) {
    ++s_state.record.fadeCount;
    s_state.record.lastFade = kind;
}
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
