// SpawnDisplay: the spawn screen between lives ("ifs_pc_SpawnSelect", built by
// the interface script): the local player picks a side, a unit class and a
// command post, sees the class as a model and waits out the countdown. One
// cooperative thread made at mission start, run once a frame, deleted at
// unload; it opens the screen when the local player's character may spawn
// and closes it once a unit exists or the mission is over.
//
//   CreateSpawnDisplay();               // mission start (HudLevelServices.h)
//   PrepareSpawnDisplay();              // once "ScriptPostLoad" ran: builds the screen
//   SpawnDisplay* d = SpawnDisplay::GetInstance();
//   d->SelectClass(1); d->SelectSpawnPost(post); d->Confirm();   // what Ok does
//
// States: 0 side selection ("ifs_sideselect1"), 2 spawn selection, 3 class
// change at a command post (both "ifs_pc_SpawnSelect"), 4 waiting to spawn
// ("ifs_readyselect1"). Elements the script did not build are skipped; a
// title or info element that is no text is not used. The console variable
// "spawn.Auto" (0 never, 1 always, 2 the default: without the system's input
// devices or a built screen) has the display confirm the shown choice by itself, so a run
// nobody can click on (headless, a mission without the screen) still plays.
// Main thread only.
#pragma once

#include <cmath>

#include <cstdint>

#include "Graphics/interface/Red3DModelElement.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/hud/RollgardElement.h"
#include "Source/hud/SoldierElement.h"
#include "base/KtlHandleRef.h"
#include "base/Thread.h"

class Character;
class CommandPost;
class EntityClass;
class GameObject;
class Red3DModelElementLite;
class RedInterfaceElement;
struct InterfaceControlRecord;

class SpawnDisplay final : public Thread {
public:
    enum State : int32_t { kSideSelect = 0, kSpawnSelect = 2, kClassChange = 3, kWaiting = 4 };
    static constexpr int kSlots = 10;
    static constexpr int kTextCapacity = 255;
    // Sound keys of "SetSoundEffect", in the order of sounds_.
    static constexpr int kSoundCount = 5;
    static constexpr uint32_t kSoundKeys[kSoundCount] = {0x80BD2D68u, 0x29F3F228u, 0x7A1089D1u, 0xAF57B9D5u,
                                                         0x7B76A4D5u};
    static constexpr uint32_t kTitleKey = 0xE67D2442u;
    static constexpr uint32_t kClassFullKey = 0xD3CD201Eu;
    static constexpr uint32_t kNeedPointsKey = 0x155AB074u;
    static constexpr uint32_t kCountKey = 0xECF8496Fu;
    static constexpr uint32_t kCountLimitKey = 0xCB22A09Fu;
    static constexpr float kMaxCountdown = 99999.0f;

    SpawnDisplay();
    ~SpawnDisplay() override;

    static SpawnDisplay* GetInstance();

    bool Run(float dt) override;

    // Once a mission, after "ScriptPostLoad": "ifs_pc_SpawnSelect_fnInit", the
    // own groups and texts, the named elements, the first model and side.
    void BuildScreen();
    void Open(Character* c);
    void Close(Character* c);
    void OpenAtCommandPost(Character* c);
    // The machine begins presenting as a client: the thread moves to the client view's schedule (group 1).
    void RestartInClientView();
    // The frame of a spectating player that may spawn: the "ifs_pc_Spectator" screen stays up; a left
    // click on its join label goes back to the side choice, elsewhere to another camera shot.
    void UpdateSpectator(Character* c);

    void SelectSide(int32_t team);
    void SelectClass(int32_t index);
    void SelectSpawnPost(CommandPost* post);
    CommandPost* GetValidSpawnPost();
    void RequestSpawn();
    void CancelSpawnRequest();
    // Ok: an unlocked class in state 2 or 3 goes to state 4 and asks to spawn;
    // otherwise the denied sound. True when it was taken.
    bool Confirm();
    void RebuildClassSlots();
    void ShowUnitModel(EntityClass* cls);
    void UpdateCountdown();
    void UpdateUnitInfoText();
    void SyncScreen();
    void HandleInput();

    // "SetSoundEffect" with one of the five keys; false for another key.
    bool SetSoundEffect(uint32_t keyHash, const char* soundName);
    // "ScriptCB_SetSpawnDisplayGain": the bus gain while the screen is up and its fade time.
    static void SetSpawnScreenGain(float gain, float fadeSeconds);
    static void GetSpawnScreenGain(float* gain, float* fadeSeconds);
    // The countdown's text: int(r) + 1 of r clamped to 0 .. 99,999 (not finite: 0).
    static void FormatCountdown(float r, char* out, int size);
    // The key of the unit line written last (kCountKey or kCountLimitKey; 0 before any).
    uint32_t GetLastUnitLineKey() const { return lastUnitLineKey_; }
    // A pause press the display took (state 4): back to spawn selection.
    void TakePausePress();

    int32_t GetState() const { return state_; }
    int32_t GetViewIndex() const { return viewIndex_; }
    void SetState(int32_t state) { state_ = state; }
    bool IsShown() const { return shown_; }
    int32_t GetTeam() const { return team_; }
    int32_t GetClassIndex() const { return classIndex_; }
    CommandPost* GetPost();
    int32_t GetSlotCount() const;
    bool IsSpawnRequested() const { return spawnRequested_; }
    bool IsScreenBuilt() const { return screenBuilt_; }
    void SetWaitingForTeam(bool on) { waitingForTeam_ = on; }
    bool IsWaitingForTeam() const { return waitingForTeam_; }
    // The host assigned the team the automatic side choice waits for: the wait ends and the side is selected.
    void ReceiveAssignedTeam(int32_t team);
    void SetSpectatorMode(bool on) { spectatorMode_ = on; }
    // The host's view of this screen (the network's spawn status): its state
    // and the largest respawn countdown it reported.
    void SetNetState(int32_t state) { netState_ = state; }
    int32_t GetNetState() const { return netState_; }
    void RaiseCountdownMaximum(float seconds) { countdownMaximum_ = seconds > countdownMaximum_ ? seconds : countdownMaximum_; }
    float GetCountdownMaximum() const { return countdownMaximum_; }
    bool IsSpectatorMode() const { return spectatorMode_; }
    EntityElement* GetCurrentModel() const { return currentModel_; }
    SoldierElement& GetSoldierModel() { return soldierModel_; }
    RollgardElement& GetRollgardModel() { return rollgardModel_; }
    RedTextElement& GetMessageText() { return messageText_; }
    RedInterfaceElement* GetSlotWindow(int i) const { return i >= 0 && i < kSlots ? slotWindow_[i] : nullptr; }
    RedTextElement* GetSlotTitle(int i) const { return i >= 0 && i < kSlots ? slotTitle_[i] : nullptr; }
    RedTextElement* GetSlotInfo(int i) const { return i >= 0 && i < kSlots ? slotInfoText_[i] : nullptr; }
    RedTextElement* GetUnitCountText() const { return unitCountText_; }
    RedInterfaceElement* GetOkLabel() const { return okLabel_; }
    RedInterfaceElement* GetReadyBackLabel() const { return readyBackLabel_; }
    RedInterfaceElement* GetSideIconSkin(int i) const { return i == 0 || i == 1 ? sideIconSkin_[i] : nullptr; }

    // The hero-offer value of the last class list and the counters the network layer writes.
    static int32_t GetSpawnCounter(int32_t team);
    static void SetSpawnCounter(int32_t team, int32_t value);
    static uint32_t GetEmptyPostChoices();
    static uint32_t GetOpenCount();

private:
    void FindElements();
    // The bodies of the per-frame steps, inlined into Run (the public names call them too);
    // HandleInputStep with the view's analog record (OvInputManager::GetControllerAnalog) at hand.
    void HandleInputStep(InterfaceControlRecord* a);
    void SyncScreenStep();
    void UpdateCountdownStep();
    void UpdateUnitInfoTextStep();
    void SetSlotTitle(EntityClass* cls, int i);
    void SetSlotWeaponList(EntityClass* cls, int i);
    void SetSlotAlpha(int i, uint32_t alpha);
    void StoreSpawnPost(CommandPost* post);
    void HideSideIcons();
    void CentreCursor();
    void PushScreen(const char* name, bool* pushed);
    // The model into the screen's "Info" group (found when the screen was built).
    void MoveModelInto(RedInterfaceElement* group);
    void PlaySound(int index);
    void FireMapMode(int mode);
    bool ConfirmsByItself() const;
    int32_t TeamClassCount(int32_t team) const;

    int32_t state_ = kSideSelect;
    int32_t netState_ = kSideSelect;
    float countdownMaximum_ = 0.0f;
    RedTextElement titleText_;
    RedTextElement messageText_;
    RedScreenGroupElement topLeftGroup_;
    RedScreenGroupElement topGroup_;
    RedScreenGroupElement centreModelGroup_;
    RedScreenGroupElement bottomLeftGroup_;
    RedScreenGroupElement centreGroup_;
    RedScreenGroupElement centreGroup2_;
    RedTextElement* slotInfoText_[kSlots] = {};
    RedTextElement* slotTitle_[kSlots] = {};
    RedInterfaceElement* slotWindow_[kSlots] = {};
    RedTextElement* unitCountText_ = nullptr;
    RedInterfaceElement* sideIconSkin_[2] = {};
    RedInterfaceElement* sideIcon_[2] = {};
    Red3DModelElementLite* sideModel_[2] = {};
    RedInterfaceElement* okLabel_ = nullptr;
    EntityElement* currentModel_ = nullptr;
    RollgardElement rollgardModel_;
    SoldierElement soldierModel_;
    RedInterfaceElement* readyBackLabel_ = nullptr;
    Red3DModelElement backgroundModel_;
    RedInterfaceElement* spawnBackLabel_ = nullptr;
    RedTextElement* spawnBackText_ = nullptr;   // the same when it is a text (shown as one)
    RedInterfaceElement* joinGameLabel_ = nullptr;
    RedInterfaceElement* sideSelectInfo_ = nullptr;
    RedInterfaceElement* spawnSelectInfo_ = nullptr;
    Character* character_ = nullptr;
    bool enabled_ = true;
    bool shown_ = false;
    bool firstOpen_ = true;
    bool screenBuilt_ = false;
    float time_ = 0.0f;
    bool waitingForTeam_ = false;
    float iconPulse_ = 0.0f;
    int32_t viewIndex_ = 0;
    int32_t hudPlayer_ = 0;
    float shownCountdown_ = -1.0f;
    bool wasInSpawnHost_ = false;
    const EntityClass* lastWeaponListClass_ = nullptr;
    const EntityClass* lastInfoClass_ = nullptr;
    uint32_t countdownTick_ = 0;
    float countdownBase_ = 0.0f;
    bool spectatorMode_ = false;
    SoundRef sounds_[kSoundCount];
    bool spawnRequested_ = false;
    int32_t team_ = 1;
    CommandPost* post_ = nullptr;
    KtlHandleRef<GameObject> postHost_;
    int32_t classIndex_ = 0;
    bool heroOffered_ = false;
    int32_t selectedSlot_ = -1;
    uint32_t lastUnitLineKey_ = 0;
    // The hover tests' last answers (bits 0-9 slots, 10-11 side icons) and what they were made under.
    uint32_t hoverHits_ = 0;
    float hoverX_ = NAN;
    float hoverY_ = NAN;
    uint32_t hoverSpots_ = 0;
    int hoverWidth_ = -1;
    int hoverHeight_ = -1;
    // The screen name PushScreen last found needing no push, and the GUI's screen change count then.
    const char* settledScreen_ = nullptr;
    uint32_t settledScreenChanges_ = 0;
};

// Whether hero classes are offered to local player 0 (network hero rule, no
// pre-game countdown, its team's designated hero is its character).
bool IsHeroClassOffered();
// The console variable "spawn.Auto" (registered at start-up).
uint8_t& SpawnDisplayAutoSwitch();
// Fires "player%d.spawnDisplay.disable" (1) of that local player (the pause menu).
void FireSpawnDisplayDisable(int32_t localPlayer);
