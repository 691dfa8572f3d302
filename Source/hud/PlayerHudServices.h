// What the player controller and the cameras ask of the HUD: the tool-tips
// display, the element map's hint state, text pop-ups (kind 1 hint pages,
// kind 2 the objective pop-up), the active objective's target, screen fades
// and the chat-message and capture displays made at mission start; the
// status display's damage indicator that a hit flashes.
//
//   if (!IsTextPopupOpen() && GetActiveObjectiveTarget() != 0) OpenTextPopup(2);
//   ShowToolTip(local, 21);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class Character;
class GameObject;
class ToolTipState;

// The status display of view 0 (StatusDisplay.h).
class StatusDisplay {
public:
    // Flashes the damage indicator toward a hit coming along `localDirection` (in the soldier's own frame;
    // local player 0 only).
    static void FlashDamageIndicator(int local, const Vector3& localDirection);
    // The pause menu: hidden (show false) while it is open (PausedDisplays.h).
    static void SetPaused(int view, bool show);
};

// The local players' tool tips by number (1..31; others do nothing), in
// every view (ToolTipsDisplay.h): requested (its situation arose), marked
// done (the player did what it explains: a showing tip leaves the screen, any
// other lingers as if shown), reset (every showing or lingering tip ends,
// counted); whether view 0 may still show it (true without a display);
// tip 5 kept alive; every view's tips turned off (their text withdrawn) or
// view 0's turned on again (always, or up to each tip's limit).
class ToolTipsDisplay {
public:
    static void RequestTip(int32_t tip);
    static void MarkTipDone(int32_t tip);
    static void ResetAllTips();
    static bool CanShowTip(int32_t tip);
    static void KeepTip5();
    static void TurnOff();
    static void TurnOn(bool alwaysOn);
};

// A vehicle driver's target tracker (TargetTracker.h), set by the vehicle each frame: the lock class of its
// weapon, its search and keep ranges, the keep and acquire cones of a vehicle's lock-on; the slots wanted by
// whether tracking is on. A lock asked (a press) and released (a hold); false without a tracker.
void SetVehicleTrackerSettings(int local, uint32_t lockClass, float searchRange, float keepRange);
// The local player's aim-assist record (its target tracker, which SetVehicleTrackerSettings fills); null without.
void* GetPlayerAimAssistRecord(int local);
bool RequestTrackerLock(int local);
bool ReleaseTrackerLock(int local);
// Whether the object may stay the viewer's current target (not as a tracked target, two slots, tracking off).
bool IsKeepableTarget(GameObject* object, GameObject* viewer, uint32_t categoryMask);

// The spawn display (SpawnDisplay.h): opened for a class change at a friendly
// command post; closed (the mission is over). Nothing without a display.
void OpenSpawnDisplayAtCommandPost(Character* character);
void CloseSpawnDisplay();
// The spawn display's screen is open (any state).
bool IsSpawnDisplayShown();
// A spawn display is shown in its spawn selection (class choice) state: soldiers then draw at low detail.
bool IsSpawnDisplayChoosingSpawn();
// "spawn.Auto": 0 the player confirms, 1 the display confirms the shown
// choice by itself, 2 only without the system's input devices (headless) or a
// built screen (the default).
void SetSpawnDisplayAutoMode(int mode);
// Tests: the number keys the spawn display reads (null: the keyboard).
void SetSpawnDisplayKeyProbe(bool (*probe)(int scan));
// Closes the weapons' scope display of every view.
void CloseScopeDisplay();

// The tool-tip displays, one per view (at most 4), made at mission start:
// each sets up the 32 tips' states (ToolTips.h) with the counts of the
// player's profile and steps tips 1..31 once an unpaused frame, a tip allowed
// on screen only while no other of its view is.
void CreateToolTipsDisplayArray(int views);
void DestroyToolTipsDisplayArray();
int GetToolTipsDisplayCount();
// Null outside the made views or 0..31.
const ToolTipState* GetToolTipsDisplayTip(int view, int tip);
void UpdateToolTipsDisplays(float dt);
// The boot display's single instance: made at mission start, deleted at level unload.
void CreateBootDisplayInstance();
void DestroyBootDisplayInstance();
bool HasBootDisplayInstance();
// Space assault's status display of a local player (only local player 0 has
// one, SpaceAssaultPlayerDisplay.h): 36 bitmap elements, 0..3 the sides' base
// and overlay bitmaps, 4..35 the system icons, in the player's HUD group
// "player%dspaceassaultgroup". The group's size is false when it is missing
// or hidden; placing and colouring do nothing without the group or display.
bool CreateSpaceAssaultDisplay(int local);
void DestroySpaceAssaultDisplays();
bool GetSpaceAssaultGroupSize(int local, float* width, float* height);
void PlaceSpaceAssaultElement(int local, int element, float x, float y, float width, float height, uint32_t texture,
                              int32_t order, bool visible);
void SetSpaceAssaultElementColour(int local, int element, uint32_t colour);

// Posts the text (null: nothing) in the colour to local player `local`'s message display.
void PostToMessageDisplay(int local, const char16_t* text, uint32_t colour);
// The text pop-up closed and empty (kind 0, no pages, no pending text): the end of mission loading.
void ResetTextPopupState();

// The tool-tips display of the view learns whether the mode's legacy mouse table is the default (tips are
// requested only while it is); a tip requested in that view only.
void SetToolTipsDefaultMouseTable(int local, bool isDefault);
void ShowToolTip(int local, int tip);
// A tip the player (a network slot) has followed (sprint 2, jet 1, double jump 20, ...) is marked done.
void MarkToolTipDone(int32_t playerIndex, int32_t tip);
// The player's map element is in its hint state: a large map, where the objectives and hints are offered
// (ElementMap.cpp). A view without a map element keeps the state it was set to.
bool IsHudHintState(int local);
void SetHudHintState(int local, bool on);
// The text pop-up (TextPopup.h): kind 1 the current hint page, kind 2 the active objective's pop-up text.
bool IsTextPopupOpen();
void OpenTextPopup(int kind);
void CloseTextPopup();
// The name hash of the active objective's target (the first registered objective list's), 0 when none.
uint32_t GetActiveObjectiveTarget();
void CreateChatMessageDisplay();
void CreateCaptureDisplay();

// What the HUD was asked (tests).
struct PlayerHudRecord {
    bool defaultMouseTable = false;
    int tipCount = 0;
    int lastTip = -1;
    uint32_t tipsDone[32] = {};
    int captureDisplays = 0;
    int damageFlashes = 0;
    int lastDamageFlashLocal = -1;
    Vector3 lastDamageFlashDirection;
    uint32_t tipsRequested = 0;   // bit n: tip n (0-31) requested since the last reset
    int tipResets = 0;
    int scopeCloses = 0;
};
const PlayerHudRecord& GetPlayerHudRecord();
// The record the displays note their calls in.
PlayerHudRecord& NotePlayerHudRecord();
// Records a damage flash (the status display's, StatusDisplay.h).
void NoteDamageFlash(int local, const Vector3& localDirection);
void ResetPlayerHudServices();
