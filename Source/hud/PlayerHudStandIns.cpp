// Stand-in for the HUD's player displays until the HUD is built (the element map's hint state, the objective target, the screen fades, the scope's close): it records what it is asked.
#include "Source/hud/PlayerHudServices.h"

#include <new>

#include "Source/hud/PausedDisplays.h"
#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"

namespace {

constexpr int kLocals = 4;

struct State {
    PlayerHudRecord record;
    bool hint[kLocals] = {};
    KtlHandleRef<GameObject> objective;
};
State s_state;

}  // namespace

bool IsHudHintState(int local) { return local >= 0 && local < kLocals && s_state.hint[local]; }
void SetHudHintState(int local, bool on) {
    if (local >= 0 && local < kLocals) s_state.hint[local] = on;
}
GameObject* GetActiveObjectiveTarget() { return s_state.objective.Get(); }
void SetActiveObjectiveTarget(GameObject* target) { s_state.objective.Set(target); }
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
