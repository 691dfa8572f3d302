// The input manager: the one object between the input devices and the game.
// Once a frame UpdateControllers polls the devices and turns controller 0's
// input block into its ControlRecord and InterfaceControlRecord; it keeps the
// device assignment, the rumble state, the button-glyph names and fills the
// keyboard LCD's pages. Exactly one controller exists (0): every
// per-controller operation given another index yields null, -1 or false.
// Main thread only.
//
//   OvInputManager::UpdateControllers(dt);
//   const ControlRecord* r = OvInputManager::GetControlRecord(0);   // r->axes[1]: move
#pragma once

#include "Source/control/ControlRecord.h"
#include "Source/control/InterfaceControlRecord.h"
#include "Source/control/RawControllerInputs.h"
#include "Source/control/RedInputEventHandler.h"

#include <cstdint>

struct RumbleRecord {
    int32_t state = 0;   // 0 off, 1 timed, 2 pulsed
    int32_t joystick = 0;
    float rateB = 0.0f, rateA = 0.0f;
    float strengthA = 0.0f, strengthB = 0.0f;
    float timerA = 0.0f, timerB = 0.0f;
    float period = 0.0f, accumulator = 0.0f;
    float durationB = 0.0f, durationA = 0.0f;
    uint8_t enabled = 0;
};

class OvInputManager : public RedInputEventHandler {
public:
    static constexpr int kLcdMessageCapacity = 512;

    static void UpdateControllers(float dt);
    static RawControllerInputs* GetControllerState(int controller);
    static ControlRecord* GetControlRecord(int controller);
    static InterfaceControlRecord* GetControllerAnalog(int controller);
    static RumbleRecord* GetRumble(int controller);
    static bool IsDeviceConnected(int device);
    static int CountConnectedDevices();
    static int GetPrimaryDevice(int controller);
    static int GetControllerOfDevice(int device);
    static void SelectPrimaryDevice(int controller);
    static void SwapPrimaryDevices();
    static void RestorePrimaryDevice();
    // n is one-based; only 1 detaches controller 0 before it is attached again.
    static void ReportMissingController(int n);
    // On a change the GUI's inputs count as held until released (MarkAllGuiInputsHeld).
    static void SetReadAllControllers(bool on);
    static bool IsReadingAllControllers();
    // The read-all mode's first-device sub-mode (the second shell flag).
    static bool IsFirstDeviceMode();
    // The primary controller (0 until the shell sets another; -1 none).
    static int GetPrimaryController();
    // The secondary controller (-1 none).
    static int GetSecondaryController();
    // Shell flags 1 (the read-all mode's first-device sub-mode) and 2 (a read-all request of the shell's
    // three-argument form); flag 0 is SetReadAllControllers. Other numbers are ignored.
    static void SetShellFlag(int flag, bool on);
    // Device d was enumerated and is marked connected (device 0, the keyboard's, whenever it is connected).
    static bool IsDevicePresent(int device);
    static bool IsControllerBlocked(int controller);
    static void FlushInput();
    // The pending control record of the local player that `playerIndex` maps to starts over (a death).
    static void ResetPlayerInput(int32_t playerIndex);
    static void SetRumbleEnabled(int controller, bool on);
    static void StopPlayerRumble(int player);
    // At most 511 characters are kept; shown for 6 s.
    static void PostLcdMessage(const char16_t* text);
    static bool IsKeyboardLcdPresent();
    static void RefreshBindingGlyphs();
    // The keyboard's own name of the key that feeds interface control
    // `control` (RedKeyboard::GetKeyName); false without a keyboard, such a
    // key or its name.
    static bool GetInterfaceKeyName(int control, char16_t* out, int capacity);
    static uint16_t GetBindingGlyph(int slot);
    static void ResetForLevel();
    static void ResetShellFlags();
    static void ClearNoticeOwner();
    static void SetAutoAcquire(bool on);
    static void SetIgnoreRemoval(bool on);
    static uint8_t GetLcdViewFlag();
    static const char16_t* GetLcdMessage();

    void OnKeyboardEvent(int, RedKeyboard*, int, int, uint32_t) override {}

private:
    friend OvInputManager& InputManager();
    OvInputManager();
    void Update(float dt);
    void RefreshDevicePointers();
    void DrawLcdPages();
    void UpdateRumble(float dt);

    uint8_t lcdView_ = 0;
    char16_t lcdMessage_[kLcdMessageCapacity] = {};
    float lcdMessageTimer_ = 0.0f;
    float objectivesTimer_ = 0.0f;
    int32_t objectivesIndex_ = 0;
    RawControllerInputs block_;
    ControlRecord record_;
    RumbleRecord rumble_;
    InterfaceControlRecord interface_;
    int32_t device_ = 0;
    int32_t secondDevice_ = -1;
    int32_t primary_ = 0, secondary_ = -1;
    int32_t savedPrimary_ = -1, savedSecondary_ = -1;
    uint8_t connected_[10] = {1};
    uint8_t shellFlags_[4] = {0, 1, 0, 0};
    int32_t noticeOwner_ = -1;
    uint8_t blocked_ = 0;
    uint8_t autoAcquire_ = 0;
    uint8_t ignoreRemoval_ = 0;
    ControlRecord lastLogged_;
};

// Ammo text of a weapon line on the LCD ("12 / 48 : ", "* : ", ...).
void FormatLcdAmmoText(double roundsPerClip, float secondAmmo, float clipFill, float spareClips, char* out,
                       int capacity);
