/*
 * Runs one text pop-up at a time (mission hints, an objective or a two-way selection) for a game
 * with a single local player. ShowTextPopup hides the HUD and fades a sound bus down on the first
 * opening, then OpenContent pauses the game and sends the text to the HUD as events.
 * UpdateTextPopup reads controller 0 while a pop-up is open and turns pages, answers the selection
 * or closes. All of this shares s_popup, whose kind says whether anything is open. The hints and
 * the current page outlive a closing and go with ResetTextPopupState.
 */
#include "Source/hud/TextPopup.h"

#include "Source/control/OvInputManager.h"
#include "Source/control/PlayerController.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/hud/ElementMap.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/ObjectiveDisplayServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/ButtonState.h"
#include "Source/script/ScriptLoadServices.h"
#include "Source/shell/ShellServices.h"
#include "base/Log.h"
#include "base/WideString.h"
#include "sound/Bus.h"

namespace {

// Interface controls of controller 0 (InterfaceControlRecord.h).
constexpr int kAccept = 0;
constexpr int kLeft = 8;
constexpr int kRight = 9;
constexpr int kStickX = 16;
// The selection's two buttons in the control bits.
constexpr int kSelectFirst = 10;
constexpr int kSelectSecond = 11;
// The packed button word (ButtonState.h): down, changed, tap, held, double tap.
constexpr uint32_t kButtonDown = 1u << 0;
constexpr uint32_t kButtonChanged = 1u << 1;
constexpr uint32_t kButtonTap = 1u << 2;
constexpr uint32_t kButtonHeld = 1u << 3;
constexpr uint32_t kButtonDoubleTap = 1u << 4;

// The two *WasShown and *WasOpen fields remember what the first opening found, so that closing can
// bring it back. flipHeld starts true, so a direction already held at the first update does not
// turn a page.
struct PopupState {
    int kind = kTextPopupClosed;
    uint32_t hints[kMaxMissionHints] = {};
    int hintCount = 0;
    int page = 0;
    bool mapWasShown = false;
    bool spawnScreenWasOpen = false;
    bool hudHidden = false;
    bool acceptReleased = false;
    bool flipHeld = true;
    uint32_t selectionWord = 0;
    uint32_t selectionWord2 = 0;
};
PopupState s_popup;
TextPopupRecord s_record;

// Clears down and changed, the pair UpdateTextPopup needs for an answer, so a press left in the
// word from before cannot answer a newly shown selection.
void ResetSelectionWord(uint32_t* word) {
    *word = (*word & ~(kButtonDown | kButtonChanged | kButtonDoubleTap)) | kButtonTap | kButtonHeld;
}

// A bus that is not found is skipped, so the pop-up works without the sound.
void FadeBus(float gain) {
    if (Snd::Bus* bus = Snd::FindBus(kTextPopupBus)) bus->FadeTo(0.5f, gain, -1.0f);
}

HUD::Event* Player1(int index) { return GetHudLocalPlayerEvent(0, index); }

// A page index held to the hints there are (a stale state may hold one past them).
int HeldPage(int page) {
    // With 3 hints, page 5 becomes 2 and page -1 becomes 0; without hints the result is 0, which
    // is no valid index, so callers still check the count.
    if (s_popup.hintCount <= 0) return 0;
    if (page < 0) return 0;
    return page < s_popup.hintCount ? page : s_popup.hintCount - 1;
}

// Hints ignore keyHash and read the current page, which must already lie within hintCount;
// ShowTextPopup sees to that. The page number is one-based: page 1 of 3 reads "2/3". For the other
// kinds a zero key sends no text, though the pop-up still opens.
void FireContent(uint32_t keyHash, int kind) {
    if (kind == kTextPopupHints) {
        FireHudInt(GetHudGlobalEvent(kHudHintPopup), static_cast<int32_t>(s_popup.hints[s_popup.page]));
        char16_t number[16];
        WideFormatAscii(number, 16, "%d/%d", s_popup.page + 1, s_popup.hintCount);
        FireHudText(GetHudGlobalEvent(kHudHintPopupPageNumber), number);
    } else if (kind == kTextPopupObjective && keyHash != 0) {
        FireHudInt(GetHudGlobalEvent(kHudObjectivePopup), static_cast<int32_t>(keyHash));
    } else if (kind == kTextPopupSelection && keyHash != 0) {
        FireHudInt(GetHudGlobalEvent(kHudSelectionPopup), static_cast<int32_t>(keyHash));
    }
}

// Steps 4 to 8 of an opening: the pause, the kind, the content, the player's hints hidden, the latches.
void OpenContent(uint32_t keyHash, int kind) {
    // A network game keeps running behind the pop-up.
    if (!IsNetworkGame() && !IsGamePaused()) PauseGame();
    s_popup.kind = kind;
    ResetSelectionWord(&s_popup.selectionWord);
    ResetSelectionWord(&s_popup.selectionWord2);
    FireContent(keyHash, kind);
    FireHudTrigger(Player1(kHudPressSelectToReturnDisable));
    FireHudTrigger(Player1(kHudObjectiveDetailsDisable));
    FireHudTrigger(Player1(kHudHintsAvailableDisable));
    PlayerController::SetJumpLatch(true);
    PlayerController::SetFireLatch(true);
    PlayerController::SetUseLatch(true);
    // Accept has to be seen released after each new content, page turns included; otherwise the
    // press that opened the pop-up could close it at once.
    s_popup.acceptReleased = false;
    SK_LOG(LOG_INFORM, "text pop-up %d shows %08x (page %d of %d)%s", kind,
           kind == kTextPopupHints ? s_popup.hints[s_popup.page] : keyHash, s_popup.page + 1, s_popup.hintCount,
           IsGamePaused() ? " over the paused game" : "");
}

// Every kind other than hints and objective takes the selection's event, so callers pass the kind
// of an open pop-up.
void FireDisable(int kind) {
    const int index = kind == kTextPopupHints       ? kHudHintPopupDisable
                      : kind == kTextPopupObjective ? kHudObjectivePopupDisable
                                                    : kHudSelectionPopupDisable;
    FireHudTrigger(GetHudGlobalEvent(index));
}

// The script function runs while the pop-up is still open; closing comes after it.
void AnswerSelection(float answer) {
    CallLuaFunctionNumber("SetFlyerControllerConfig", answer);
    CloseTextPopup();
}

}  // namespace

// Hints keep the order they were added in, and duplicates are kept. Once the table is full,
// further ones are logged and dropped.
void AddMissionHint(uint32_t textHash) {
    if (s_popup.hintCount >= kMaxMissionHints) {
        SK_LOG(LOG_WARNING, "mission hint %08x dropped: %d hints already", textHash, kMaxMissionHints);
        return;
    }
    s_popup.hints[s_popup.hintCount++] = textHash;
}

int GetMissionHintCount() { return s_popup.hintCount; }
int GetTextPopupKind() { return s_popup.kind; }
int GetTextPopupPage() { return s_popup.page; }
bool IsTextPopupOpen() { return s_popup.kind != kTextPopupClosed; }
const TextPopupRecord& GetTextPopupRecord() { return s_record; }

// The record is written before any check, so it also counts requests that open nothing, and page
// turns as well. With no hints to show, a hint request leaves a pop-up that is already open as it
// is.
void ShowTextPopup(uint32_t keyHash, int kind) {
    s_record.textHash = keyHash;
    s_record.kind = kind;
    ++s_record.count;
    if (kind < kTextPopupHints || kind > kTextPopupSelection || GetLocalPlayerCount() != 1) return;
    if (kind == kTextPopupHints) {
        s_popup.page = HeldPage(s_popup.page);
        if (s_popup.hintCount == 0) return;
    }
    if (IsTextPopupOpen()) {
        // A new page or text: only the content changes; what the first opening hid stays hidden.
        FireDisable(s_popup.kind);
    } else {
        FadeBus(0.0f);
        const HUD::ElementMap* map = HUD::ElementMap::FindForPlayer(0);
        // Read before the HUD is hidden, so that it holds what the player had on screen.
        s_popup.mapWasShown = map != nullptr && map->IsVisible();
        HideHudForPlayer(0, true);
        s_popup.hudHidden = true;
        s_popup.spawnScreenWasOpen = false;
        SpawnDisplay* spawn = SpawnDisplay::GetInstance();
        // The spawn display is closed, and later reopened, just when it is shown in its class
        // change state.
        if (spawn != nullptr && spawn->IsShown() && spawn->GetState() == SpawnDisplay::kClassChange) {
            s_popup.spawnScreenWasOpen = true;
            spawn->Close(GetLocalPlayerCharacter(0));
        }
    }
    OpenContent(keyHash, kind);
}

void OpenTextPopup(int kind) {
    ShowTextPopup(kind == kTextPopupObjective ? GetActiveObjectivePopupKey() : 0u, kind);
}

void CloseTextPopup() {
    if (!IsTextPopupOpen()) return;
    FadeBus(1.0f);
    if (IsGamePaused()) ResumeGame();
    for (int i = 0; i < GetLocalPlayerCount(); ++i) {
        if (s_popup.mapWasShown) FireHudTrigger(GetHudLocalPlayerEvent(i, kHudMapEnable));
        if (s_popup.spawnScreenWasOpen)
            if (SpawnDisplay* spawn = SpawnDisplay::GetInstance()) spawn->OpenAtCommandPost(GetLocalPlayerCharacter(i));
    }
    // Needs the kind that is still open, so it comes before kind is set to closed below.
    FireDisable(s_popup.kind);
    const HUD::ElementMap* map = HUD::ElementMap::FindForPlayer(0);
    // The prompts that OpenContent switched off return if the map is visible in mode 1; the
    // details prompt also needs an objective target, and the hints prompt at least one hint.
    if (GetLocalPlayerCount() == 1 && map != nullptr && map->IsVisible() && map->GetMode() == 1) {
        FireHudTrigger(Player1(kHudObjectivelistEnable));
        FireHudTrigger(Player1(kHudPressSelectToReturn));
        if (GetActiveObjectiveTarget() != 0) FireHudTrigger(Player1(kHudObjectiveDetails));
        if (s_popup.hintCount > 0) FireHudTrigger(Player1(kHudHintsAvailable));
    }
    SK_LOG(LOG_INFORM, "text pop-up %d closed", s_popup.kind);
    s_popup.kind = kTextPopupClosed;
    s_popup.hudHidden = false;
    s_popup.mapWasShown = false;
    s_popup.spawnScreenWasOpen = false;
    ResetSelectionWord(&s_popup.selectionWord);
    ResetSelectionWord(&s_popup.selectionWord2);
}

void UpdateTextPopup(float dt) {
    if (!IsTextPopupOpen()) return;
    // Comes before the next return, so sound is updated even while input is ignored.
    UpdateSound();
    if (IsLocalPlayerPaused(GetPauseMenuPausingViewport()) || OvInputManager::IsControllerBlocked(0)) return;
    const ControlRecord* r = OvInputManager::GetControlRecord(0);
    const InterfaceControlRecord* a = OvInputManager::GetControllerAnalog(0);
    // Without an analog record every control reads 0, as if released.
    auto out = [a](int control) { return a != nullptr ? a->output[control] : 0.0f; };
    auto magnitude = [&out](int control) { return out(control) < 0.0f ? -out(control) : out(control); };
    const float accept = magnitude(kAccept);
    if (accept < kTextPopupPressed) s_popup.acceptReleased = true;
    const bool previous = magnitude(kLeft) >= kTextPopupPressed || out(kStickX) <= -0.5f;
    const bool next = magnitude(kRight) >= kTextPopupPressed || out(kStickX) >= 0.5f;
    const bool acceptPress = s_popup.acceptReleased && accept >= kTextPopupPressed;
    // Takes last frame's value before storing this one, so a push turns one page however long it
    // lasts: a stick at 0.7 for three frames flips on the first. Both directions share the latch,
    // so swinging straight from left to right without a neutral frame does not flip again.
    const bool flipHeld = s_popup.flipHeld;
    s_popup.flipHeld = next || previous;
    switch (s_popup.kind) {
    case kTextPopupSelection: {
        if (r == nullptr) return;
        constexpr uint32_t kPressed = kButtonDown | kButtonChanged;
        UpdateButtonState(&s_popup.selectionWord, dt, r->TestBit(kSelectFirst));
        // Down and changed together mean the button went down in this update. The first button is
        // tested first and wins if both are pressed at once.
        if ((s_popup.selectionWord & kPressed) == kPressed) return AnswerSelection(1.0f);
        UpdateButtonState(&s_popup.selectionWord2, dt, r->TestBit(kSelectSecond));
        if ((s_popup.selectionWord2 & kPressed) == kPressed) return AnswerSelection(2.0f);
        return;
    }
    case kTextPopupObjective:
        if (acceptPress) CloseTextPopup();
        return;
    case kTextPopupHints:
        // Accept goes before page turning when both come in one frame.
        if (acceptPress) return CloseTextPopup();
        if (flipHeld || s_popup.hintCount <= 0) return;
        if (previous) {
            // Pages wrap around: with 3 hints, previous on page 0 gives 2, and next on page 2
            // gives 0. ShowTextPopup then swaps the content of the open pop-up.
            s_popup.page = s_popup.page > 0 ? s_popup.page - 1 : s_popup.hintCount - 1;
            ShowTextPopup(0u, kTextPopupHints);
        } else if (next) {
            s_popup.page = s_popup.page + 1 < s_popup.hintCount ? s_popup.page + 1 : 0;
            ShowTextPopup(0u, kTextPopupHints);
        }
        return;
    default:
        return;
    }
}

void ResetTextPopupState() {
    // Must come before the state is replaced, because closing uses it to resume the game, fade the
    // bus back up and restore the map and spawn screen.
    CloseTextPopup();
    s_popup = PopupState();
    s_record = TextPopupRecord();
}
