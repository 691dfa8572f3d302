// Stand-in for the HUD's player displays until the HUD is built (the status display's damage indicator, the tool tips among them): it records what it is asked; a pop-up shown counts as open until closed.
#include "Source/hud/PlayerHudServices.h"

#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"

namespace {

constexpr int kLocals = 4;

struct State {
    PlayerHudRecord record;
    bool hint[kLocals] = {};
    bool popupOpen = false;
    KtlHandleRef<GameObject> objective;
};
State s_state;

}  // namespace

void SetToolTipsDefaultMouseTable(int, bool isDefault) { s_state.record.defaultMouseTable = isDefault; }
void ShowToolTip(int, int tip) {
    ++s_state.record.tipCount;
    s_state.record.lastTip = tip;
}
void MarkToolTipDone(int32_t, int32_t tip) {
    if (tip >= 0 && tip < 32) ++s_state.record.tipsDone[tip];
}
bool IsHudHintState(int local) { return local >= 0 && local < kLocals && s_state.hint[local]; }
void SetHudHintState(int local, bool on) {
    if (local >= 0 && local < kLocals) s_state.hint[local] = on;
}
bool IsTextPopupOpen() { return s_state.popupOpen; }
void ShowTextPopup(int kind, GameObject*) {
    ++s_state.record.popupCount;
    s_state.record.lastPopupKind = kind;
    s_state.popupOpen = true;
}
void CloseTextPopup() { s_state.popupOpen = false; }
GameObject* GetActiveObjectiveTarget() { return s_state.objective.Get(); }
void SetActiveObjectiveTarget(GameObject* target) { s_state.objective.Set(target); }
void FadeScreen(int kind) {
    ++s_state.record.fadeCount;
    s_state.record.lastFade = kind;
}
void CreateChatMessageDisplay() { ++s_state.record.chatDisplays; }
void CreateCaptureDisplay() { ++s_state.record.captureDisplays; }
void ToolTipsDisplay::RequestTip(int32_t tip) {
    if (tip >= 0 && tip < 32) s_state.record.tipsRequested |= 1u << tip;
}
void ToolTipsDisplay::MarkTipDone(int32_t tip) { MarkToolTipDone(0, tip); }
void ToolTipsDisplay::ResetAllTips() {
    ++s_state.record.tipResets;
    s_state.record.tipsRequested = 0;
    for (uint32_t& done : s_state.record.tipsDone) done = 0;
}
bool ToolTipsDisplay::CanShowTip(int32_t tip) { return tip >= 0 && tip < 32 && s_state.record.tipsDone[tip] == 0; }
void CloseScopeDisplay() { ++s_state.record.scopeCloses; }
void StatusDisplay::FlashDamageIndicator(int local, const Vector3& localDirection) {
    ++s_state.record.damageFlashes;
    s_state.record.lastDamageFlashLocal = local;
    s_state.record.lastDamageFlashDirection = localDirection;
}

const PlayerHudRecord& GetPlayerHudRecord() { return s_state.record; }
void ResetPlayerHudServices() { s_state = State{}; }
