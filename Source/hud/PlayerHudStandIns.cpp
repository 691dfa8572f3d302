// Stand-in for the HUD's player displays until the HUD is built (the status display's damage indicator, the tool tips among them): it records what it is asked; the tool-tip displays hold and step their tips' states (nothing is drawn but the HUD events the tips fire).
#include "Source/hud/PlayerHudServices.h"

#include <new>

#include "Source/hud/PausedDisplays.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/ToolTips.h"
#include "base/KtlHandleRef.h"

namespace {

constexpr int kLocals = 4;

struct State {
    PlayerHudRecord record;
    bool hint[kLocals] = {};
    KtlHandleRef<GameObject> objective;
};
State s_state;

struct ToolTipViews {
    ToolTipState tips[kLocals][kToolTipRows];
    int views = 0;
};
ToolTipViews s_tips;
BootDisplay* s_boot = nullptr;

bool IsTip(int32_t tip) { return tip >= 1 && tip < kToolTipRows; }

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
GameObject* GetActiveObjectiveTarget() { return s_state.objective.Get(); }
void SetActiveObjectiveTarget(GameObject* target) { s_state.objective.Set(target); }
void FadeScreen(int kind) {
    ++s_state.record.fadeCount;
    s_state.record.lastFade = kind;
}
void CreateCaptureDisplay() { ++s_state.record.captureDisplays; }
void ToolTipsDisplay::RequestTip(int32_t tip) {
    if (!IsTip(tip)) return;
    s_state.record.tipsRequested |= 1u << tip;
    for (int v = 0; v < s_tips.views; ++v) s_tips.tips[v][tip].Request();
}
void ToolTipsDisplay::MarkTipDone(int32_t tip) {
    MarkToolTipDone(0, tip);
    if (!IsTip(tip)) return;
    for (int v = 0; v < s_tips.views; ++v)
        if (s_tips.tips[v][tip].GetState() == ToolTipState::kShowing) s_tips.tips[v][tip].Acknowledge();
}
void ToolTipsDisplay::ResetAllTips() {
    ++s_state.record.tipResets;
    s_state.record.tipsRequested = 0;
    for (uint32_t& done : s_state.record.tipsDone) done = 0;
    for (int v = 0; v < s_tips.views; ++v)
        for (int tip = 1; tip < kToolTipRows; ++tip) s_tips.tips[v][tip].Cancel(true);
}

void CreateToolTipsDisplayArray(int views) {
    DestroyToolTipsDisplayArray();
    s_tips.views = views < 0 ? 0 : views > kLocals ? kLocals : views;
    for (int v = 0; v < s_tips.views; ++v)
        for (int tip = 0; tip < kToolTipRows; ++tip) {
            ToolTipState& t = s_tips.tips[v][tip];
            t.Init(v, GetToolTipDef(tip));
            t.SetShownCount(0);   // no profile counts are kept yet
        }
}
void DestroyToolTipsDisplayArray() {
    for (auto& view : s_tips.tips)
        for (ToolTipState& t : view) t = ToolTipState();
    s_tips.views = 0;
}
int GetToolTipsDisplayCount() { return s_tips.views; }
const ToolTipState* GetToolTipsDisplayTip(int view, int tip) {
    return view >= 0 && view < s_tips.views && tip >= 0 && tip < kToolTipRows ? &s_tips.tips[view][tip] : nullptr;
}
void UpdateToolTipsDisplays(float dt) {
    for (int v = 0; v < s_tips.views; ++v) {
        ToolTipState* tips = s_tips.tips[v];
        bool held = false;
        for (int tip = 1; tip < kToolTipRows; ++tip) held = held || tips[tip].GetState() == ToolTipState::kShowing;
        for (int tip = 1; tip < kToolTipRows; ++tip)
            if (tips[tip].Step(dt, !held)) held = true;
    }
}

void CreateBootDisplayInstance() {
    if (s_boot == nullptr) s_boot = new (std::nothrow) BootDisplay;
}
void DestroyBootDisplayInstance() {
    delete s_boot;
    s_boot = nullptr;
}
bool HasBootDisplayInstance() { return s_boot != nullptr; }
bool ToolTipsDisplay::CanShowTip(int32_t tip) { return tip >= 0 && tip < 32 && s_state.record.tipsDone[tip] == 0; }
void NoteDamageFlash(int local, const Vector3& localDirection) {
    ++s_state.record.damageFlashes;
    s_state.record.lastDamageFlashLocal = local;
    s_state.record.lastDamageFlashDirection = localDirection;
}

const PlayerHudRecord& GetPlayerHudRecord() { return s_state.record; }
void ResetPlayerHudServices() {
    s_state = State{};
    DestroyToolTipsDisplayArray();
}
