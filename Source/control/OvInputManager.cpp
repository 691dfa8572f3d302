/*
 * Runs the input of controller 0 through one manager object, created on first use. Update
 * refreshes the block's device pointers, polls the devices, has the block process the new state,
 * and then serves the LCD and the rumble motors; every eighth call also renews the binding glyphs.
 * ResetForLevel connects the block to the control and interface records that the accessors hand
 * out. For another controller these accessors answer null. Temporary changes of the primary device
 * keep the earlier choice in saved fields until RestorePrimaryDevice puts it back.
 */
#include "Source/control/OvInputManager.h"

#include "Source/control/InputDevices.h"
#include "Source/control/LocalPlayerStatus.h"
#include "Source/control/RedJoystick.h"
#include "Source/control/RedKeyboard.h"
#include "Source/control/RedLogitechLCD.h"
#include "Source/control/RedMouse.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/hud/ObjectiveList.h"
#include "Source/shell/ShellServices.h"
#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/TextGlyphMap.h"
#include "base/Log.h"
#include "base/NameHash.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr float kLcdMessageSeconds = 6.0f;
constexpr float kObjectivesSeconds = 4.0f;
constexpr int kGlyphRefreshFrames = 8;
constexpr int kObjectiveKind = 2;
int32_t s_frameCounter = 0;

// (int) of a float that saturates instead of overflowing; NaN gives 0.
int SaturatingInt(double v) {
    if (std::isnan(v)) return 0;
    // The bounds are tested before the cast, because converting a double outside int's range is
    // undefined.
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

OvInputManager& InputManager() {
    static OvInputManager manager;
    return manager;
}

OvInputManager::OvInputManager() { Register(); }

void FormatLcdAmmoText(double roundsPerClip, float secondAmmo, float clipFill, float spareClips, char* out,
                       int capacity) {
    if (out == nullptr || capacity <= 0) return;
    // A clip size of 2^31 or more, or a second ammo value of 0, shows a star in place of counts.
    if (roundsPerClip >= 2147483648.0 || secondAmmo == 0.0f) {
        std::snprintf(out, static_cast<size_t>(capacity), "* : ");
        return;
    }
    // With 30 rounds per clip, clipFill 0.5 and 2 spare clips, w is 15 and v is 75, which counts
    // the loaded rounds too: "15 / 75 : ". Unlimited spare clips make v -1 and give "15 / * : ".
    const int w = SaturatingInt(static_cast<double>(clipFill) * roundsPerClip);
    const int v = spareClips == FLT_MAX ? -1 : SaturatingInt((static_cast<double>(clipFill) + spareClips) * roundsPerClip);
    if (w == -1 && v == -1)
        std::snprintf(out, static_cast<size_t>(capacity), "* : ");
    else if (w == -1)
        std::snprintf(out, static_cast<size_t>(capacity), "%d : ", v);
    else if (v == -1)
        std::snprintf(out, static_cast<size_t>(capacity), "%d / * : ", w);
    else
        std::snprintf(out, static_cast<size_t>(capacity), "%d / %d : ", w, v);
}

// Rebuilds the block's pointers from the device records, with null for a joystick without a
// device, an absent mouse or a keyboard that was not created. Update repeats this, so a change in
// a record reaches the block within a frame.
void OvInputManager::RefreshDevicePointers() {
    for (int i = 0; i < kJoystickRecords; ++i) {
        RedJoystick* j = GetJoystickDevice(i);
        block_.SetJoystick(i, (j != nullptr && j->HasDevice()) ? j : nullptr);
    }
    // Controller 0 is given device 0 even when no joystick is attached.
    device_ = 0;
    RedMouse* mouse = GetMouseDevice(0);
    block_.SetMouse(mouse != nullptr && mouse->IsPresent() ? mouse : nullptr);
    RedKeyboard* keyboard = GetKeyboardDevice(0);
    block_.SetKeyboard(keyboard != nullptr && keyboard->IsCreated() ? keyboard : nullptr);
    block_.SetLcd(GetKeyboardLcd(0));
}

void OvInputManager::Update(float dt) {
    RefreshDevicePointers();
    UpdateInputDevices(dt);
    if (autoAcquire_) {
        RedJoystick* j = GetJoystickDevice(0);
        if (j != nullptr && j->HasDevice()) {
            connected_[0] = 1;
            device_ = 0;
            if (primary_ < 0) primary_ = 0;
            // Device 0 becomes secondary only when the primary is another device, so this step
            // cannot put it in both places.
            if (secondary_ < 0 && primary_ != 0) secondary_ = 0;
        }
    }
    // Must follow UpdateInputDevices, or the block would work on the state polled in the last
    // frame.
    block_.Process(dt);
    // Both timers stop at 0, which DrawLcdPages takes as nothing left to show.
    lcdMessageTimer_ = std::fmax(0.0f, lcdMessageTimer_ - dt);
    objectivesTimer_ = std::fmax(0.0f, objectivesTimer_ - dt);
    DrawLcdPages();
    UpdateRumble(dt);
    if (++s_frameCounter % kGlyphRefreshFrames == 0) RefreshBindingGlyphs();
    if (std::memcmp(&record_, &lastLogged_, sizeof record_) != 0) {
        lastLogged_ = record_;
        SK_LOG(LOG_VERBOSE, "control record 0: strafe %.3f move %.3f turn %.3f look %.3f bits %08x",
               static_cast<double>(record_.axes[0]), static_cast<double>(record_.axes[1]),
               static_cast<double>(record_.axes[2]), static_cast<double>(record_.axes[3]), record_.bits);
    }
}

// Picks one page per frame: without a controlled object a posted message or the title, otherwise
// an objective while its timer runs, otherwise the weapons and bars. The first two return as soon
// as they are drawn, so pages do not mix.
void OvInputManager::DrawLcdPages() {
    RedLogitechLCD* lcd = block_.Lcd();
    if (lcd == nullptr || !lcd->IsConnected() || !lcd->IsOpened()) return;
    LocalPlayerStatus status;
    const bool player = QueryLocalPlayerStatus(&status);
    if (!player || !status.controlled) {
        // A player without a controlled object sees a running message.
        if (player && lcdMessageTimer_ > 0.0f) {
            lcd->DrawWrappedText(lcdMessage_);
            return;
        }
        lcd->DrawText("Halvorix", 55, 4);
        lcd->DrawText("Skirmora II", 50, 20);
        return;
    }
    if (lcd->WasSoftButtonPressed(0)) lcdView_ ^= 1;
    if (lcd->WasSoftButtonPressed(1)) {
        // A press while the page is up moves on to the next objective; once the timer has run out
        // it starts again at the first. Each press restarts the four seconds.
        objectivesIndex_ = objectivesTimer_ > 0.0f ? objectivesIndex_ + 1 : 0;
        objectivesTimer_ = kObjectivesSeconds;
    }
    if (objectivesTimer_ > 0.0f) {
        int position = 0;
        bool drawn = false;
        // position counts only entries of the wanted kind and the player's team. With matches at i
        // = 1 and i = 4, an objectivesIndex_ of 1 draws the one at 4.
        for (int i = 0; i < ObjectiveList::Count() && !drawn; ++i) {
            const Objective* o = ObjectiveList::Get(i);
            if (o == nullptr || o->kind != kObjectiveKind || o->team != status.team) continue;
            if (position++ == objectivesIndex_) {
                lcd->DrawWrappedText(o->text);
                drawn = true;
            }
        }
        // Stepping past the last objective ends the page, so the weapons return in the next frame
        // and a later press starts at the first objective.
        if (!drawn) objectivesTimer_ = 0.0f;
        return;
    }
    static const int kLineY[2] = {2, 16};
    for (int c = 0; c < 2; ++c) {
        const LcdWeaponStatus& w = status.weapons[c];
        if (!w.present || w.name == nullptr) continue;
        char ammo[64];
        FormatLcdAmmoText(w.roundsPerClip, w.secondAmmo, w.clipFill, w.spareClips, ammo, sizeof ammo);
        char16_t line[160];
        int n = 0;
        // Both loops stop at 159 characters, which leaves the last element of line for the
        // terminator; a long weapon name is cut.
        for (const char* p = ammo; *p != 0 && n < 159; ++p) line[n++] = static_cast<unsigned char>(*p);
        for (const char16_t* p = w.name; *p != 0 && n < 159; ++p) line[n++] = *p;
        line[n] = 0;
        lcd->DrawTextWide(line, 5, kLineY[c]);
    }
    if (!status.isGameObject) return;
    // A full bar runs from x = 0 to 159 and a half-full one to 79. The negated test also turns
    // away a NaN maximum, and a bar that would end at 0 or below is not drawn.
    auto bar = [lcd](float value, float maximum, std::initializer_list<int> rows) {
        if (!(maximum > 0.0f)) return;
        const int end = SaturatingInt(160.0 * value / maximum) - 1;
        if (end <= 0) return;
        for (int y : rows) lcd->DrawLine(0, y, end, y);
    };
    bar(status.shield, status.maxShield, {32});
    bar(status.health, status.maxHealth, {35, 36, 37});
    bar(status.energy, status.maxEnergy, {40, 41});
}

// Drives the two motors by r.state: 1 fades each strength after a delay, 2 sets the strengths
// again at intervals, and other values clear them. The end of the mission clears strengths and
// timers before anything else. A missing or unacquired joystick, disabled rumble or demo mode
// leaves the record as it is.
void OvInputManager::UpdateRumble(float dt) {
    RumbleRecord& r = rumble_;
    if (IsMissionOver()) {
        r.strengthA = r.strengthB = r.timerA = r.timerB = 0.0f;
        return;
    }
    RedJoystick* j = GetJoystickDevice(r.joystick);
    if (j == nullptr || !j->IsAcquired() || !r.enabled || IsDemoMode()) return;
    if (r.state == 1) {
        // In this state the timers are start delays, and a motor begins to fade once its own
        // reaches 0. With strength 1.0, rate 2.0 and dt 0.1, the first such step sets 0.8.
        r.timerA -= dt;
        r.timerB -= dt;
        if (r.timerA <= 0.0f) {
            r.strengthA -= r.rateA * dt;
            r.durationA -= dt;
            if (r.strengthA > 0.0f && r.durationA > 0.0f) j->SetMotorA(r.strengthA);
        }
        if (r.timerB <= 0.0f) {
            r.strengthB -= r.rateB * dt;
            r.durationB -= dt;
            if (r.strengthB > 0.0f && r.durationB > 0.0f) j->SetMotorB(r.strengthB);
        }
        // Both strengths or both durations must be used up; one motor out of strength and the
        // other out of time does not end the state yet.
        if ((r.strengthA <= 0.0f && r.strengthB <= 0.0f) || (r.durationA <= 0.0f && r.durationB <= 0.0f)) r.state = 0;
    } else if (r.state == 2) {
        r.accumulator += dt;
        if (r.accumulator > r.period) {
            r.timerA -= dt;
            r.timerB -= dt;
            if (r.timerA <= 0.0f) {
                j->SetMotorA(r.strengthA);
                // The rate fields hold the interval until the next motor call in this state, not a
                // fade speed.
                r.timerA = r.rateA;
            }
            if (r.timerB <= 0.0f) {
                j->SetMotorB(r.strengthB);
                r.timerB = r.rateB;
            }
            // Subtracting instead of zeroing keeps the excess: a period of 0.05 and an accumulator
            // of 0.06 leave 0.01 for the next call.
            r.accumulator -= r.period;
        }
    } else {
        r.strengthA = r.strengthB = r.timerA = r.timerB = 0.0f;
    }
}

void OvInputManager::UpdateControllers(float dt) { InputManager().Update(dt); }

RawControllerInputs* OvInputManager::GetControllerState(int controller) {
    return controller == 0 ? &InputManager().block_ : nullptr;
}
ControlRecord* OvInputManager::GetControlRecord(int controller) {
    return controller == 0 ? &InputManager().record_ : nullptr;
}
void OvInputManager::ResetPlayerInput(int32_t playerIndex) {
    // The local player index serves as the controller number, so a player who does not map to
    // controller 0 has no record and nothing is reset.
    if (ControlRecord* record = GetControlRecord(GetLocalPlayerIndex(playerIndex))) *record = ControlRecord();
}

void ResetPlayerInput(int32_t playerIndex) { OvInputManager::ResetPlayerInput(playerIndex); }
void StopPlayerRumble(int32_t playerIndex) { OvInputManager::StopPlayerRumble(playerIndex); }

InterfaceControlRecord* OvInputManager::GetControllerAnalog(int controller) {
    return controller == 0 ? &InputManager().interface_ : nullptr;
}
RumbleRecord* OvInputManager::GetRumble(int controller) {
    return controller == 0 ? &InputManager().rumble_ : nullptr;
}
bool OvInputManager::IsDeviceConnected(int device) { return device == 0 && InputManager().connected_[0] != 0; }

// Counts the joystick records that hold a device but answers 1 when there are none, so callers
// cannot tell no joystick from one.
int OvInputManager::CountConnectedDevices() {
    int n = 0;
    for (int i = 0; i < kJoystickRecords; ++i)
        if (RedJoystick* j = GetJoystickDevice(i); j != nullptr && j->HasDevice()) ++n;
    return n > 0 ? n : 1;
}

int OvInputManager::GetPrimaryDevice(int controller) { return controller == 0 ? InputManager().device_ : -1; }
int OvInputManager::GetControllerOfDevice(int device) {
    return (device >= 0 && device == InputManager().device_) ? 0 : -1;
}

// Makes device 0 the primary of controller 0. An earlier saved choice is restored first, so that
// the value saved here is the original and not a temporary one. A negative controller only
// restores.
void OvInputManager::SelectPrimaryDevice(int controller) {
    OvInputManager& m = InputManager();
    if (m.savedPrimary_ >= 0 || controller < 0) RestorePrimaryDevice();
    if (controller == 0 && m.device_ >= 0) {
        m.savedPrimary_ = m.primary_;
        m.primary_ = 0;
    }
}

void OvInputManager::SwapPrimaryDevices() {
    OvInputManager& m = InputManager();
    if (m.primary_ < 0 || m.secondary_ < 0) return;
    // Saved only when no primary is saved yet, so swapping again does not overwrite the first
    // pair.
    if (m.savedPrimary_ < 0) {
        m.savedPrimary_ = m.primary_;
        m.savedSecondary_ = m.secondary_;
    }
    const int32_t p = m.primary_;
    m.primary_ = m.secondary_;
    m.secondary_ = p;
}

void OvInputManager::RestorePrimaryDevice() {
    OvInputManager& m = InputManager();
    // A value of -1 means nothing was saved. Each field is tested on its own because
    // SelectPrimaryDevice saves the primary alone.
    if (m.savedPrimary_ >= 0) m.primary_ = m.savedPrimary_;
    if (m.savedSecondary_ >= 0) m.secondary_ = m.savedSecondary_;
    m.savedPrimary_ = m.savedSecondary_ = -1;
}

// For n = 1, device 0 is first detached: the records are cleared and each field that names it is
// set to -1. For every n it is then made connected and primary again, so the controller ends with
// a device in either case.
void OvInputManager::ReportMissingController(int n) {
    OvInputManager& m = InputManager();
    bool detached = false;
    if (n == 1) {
        detached = true;
        m.connected_[0] = 0;
        m.device_ = m.secondDevice_ = -1;
        m.block_.MarkAnalogInputsPressed();
        m.record_.Clear();
        // BeginFrame moves the raw values to previousRaw and zeroes the outputs, so readers see no
        // interface input left over from the detached device.
        m.interface_.BeginFrame();
        if (m.primary_ == 0) m.primary_ = -1;
        if (m.secondary_ == 0) m.secondary_ = -1;
        if (m.savedPrimary_ == 0) m.savedPrimary_ = -1;
        if (m.savedSecondary_ == 0) m.savedSecondary_ = -1;
        if (m.noticeOwner_ == 0) m.noticeOwner_ = -1;
    }
    m.device_ = 0;
    m.connected_[0] = 1;
    if (detached) m.shellFlags_[2] = m.shellFlags_[3] = 0;
    m.primary_ = 0;
}

void OvInputManager::SetReadAllControllers(bool on) {
    OvInputManager& m = InputManager();
    const uint8_t flag = on ? 1 : 0;
    // Without a change nothing below runs, so repeated calls do not mark the held inputs again.
    if (m.shellFlags_[0] == flag) return;
    m.shellFlags_[0] = flag;
    // Turning the mode off with several joysticks attached leaves the connected flag as it was.
    if (on || CountConnectedDevices() <= 1) m.connected_[0] = 1;
    m.RefreshDevicePointers();
    MarkAllGuiInputsHeld(0);
}

bool OvInputManager::IsReadingAllControllers() { return InputManager().shellFlags_[0] != 0; }

bool OvInputManager::IsFirstDeviceMode() { return InputManager().shellFlags_[1] != 0; }

int OvInputManager::GetPrimaryController() { return InputManager().primary_; }

int OvInputManager::GetSecondaryController() { return InputManager().secondary_; }

void OvInputManager::SetShellFlag(int flag, bool on) {
    // Other numbers are ignored; flag 0 changes through SetReadAllControllers, which does more
    // than store it.
    if (flag == 1 || flag == 2) InputManager().shellFlags_[flag] = on ? 1 : 0;
}

bool OvInputManager::IsDevicePresent(int device) {
    // Device 0 counts as present by its connected flag alone, even when its record holds no
    // joystick.
    if (device == 0 && IsDeviceConnected(0)) return true;
    if (device < 0 || device >= kJoystickRecords) return false;
    RedJoystick* j = GetJoystickDevice(device);
    return j != nullptr && j->HasDevice();
}

bool OvInputManager::IsControllerBlocked(int controller) { return controller == 0 && InputManager().blocked_ != 0; }

// Stops the rumble at once instead of waiting for UpdateRumble: the record is cleared and both
// motors are set to 0 directly. If the rumble's joystick number has no record, only the first part
// is done.
void OvInputManager::FlushInput() {
    OvInputManager& m = InputManager();
    m.rumble_.state = 0;
    m.rumble_.strengthA = m.rumble_.strengthB = m.rumble_.timerA = m.rumble_.timerB = 0.0f;
    if (RedJoystick* j = GetJoystickDevice(m.rumble_.joystick)) {
        j->SetMotorA(0.0f);
        j->SetMotorB(0.0f);
        j->Poll(0.0f);
    }
}

void OvInputManager::SetRumbleEnabled(int controller, bool on) {
    if (controller == 0) InputManager().rumble_.enabled = on ? 1 : 0;
}

void OvInputManager::StopPlayerRumble(int player) {
    if (player < 0 || GetLocalPlayerIndex(player) < 0) return;   // a player of another machine
    RumbleRecord& r = InputManager().rumble_;
    // Only the repeating state is stopped here; a fade in state 1 runs out by itself.
    if (r.state == 2) {
        r.state = 0;
        r.strengthA = r.strengthB = r.timerA = r.timerB = 0.0f;
    }
}

void OvInputManager::PostLcdMessage(const char16_t* text) {
    OvInputManager& m = InputManager();
    int i = 0;
    // A null text stores an empty message, and a long one is cut to leave room for the terminator.
    // The timer starts in either case.
    for (; text != nullptr && i < kLcdMessageCapacity - 1 && text[i] != 0; ++i) m.lcdMessage_[i] = text[i];
    m.lcdMessage_[i] = 0;
    m.lcdMessageTimer_ = kLcdMessageSeconds;
}

bool OvInputManager::IsKeyboardLcdPresent() {
    const RedLogitechLCD* lcd = InputManager().block_.Lcd();
    return lcd != nullptr && lcd->IsConnected();
}

uint16_t OvInputManager::GetBindingGlyph(int slot) {
    const RawControllerInputs& block = InputManager().block_;
    uint16_t code = 0;
    if (!block.GetBinding(block.GetControlMode(), slot, 0, &code, nullptr)) return 0;
    // Codes above 0x100 move up by 0x8000, so 0x101 becomes 0x8101. Other codes are turned into
    // the key's character, or returned as they are when there is no keyboard.
    if (code > 0x100) return static_cast<uint16_t>(code + 0x8000);
    if (RedKeyboard* k = block.Keyboard()) return static_cast<uint16_t>(k->ScanCodeToChar(code));
    return code;
}

bool OvInputManager::GetInterfaceKeyName(int control, char16_t* out, int capacity) {
    const RedKeyboard* k = InputManager().block_.Keyboard();
    const int scan = RawControllerInputs::GetInterfaceKey(control);
    // The text in out is read only after GetKeyName has succeeded, so callers may use it only when
    // the result is true.
    return k != nullptr && scan != 0 && k->GetKeyName(scan, out, capacity) && out[0] != 0;
}

// Ties the hashed name of each of the 34 binding slots to its present glyph. Since Update repeats
// this, a changed binding shows within eight frames.
void OvInputManager::RefreshBindingGlyphs() {
    TextGlyphMap& map = GetKeyNameMap();
    map.Set(0xE70B21B8u, 0x8100);
    map.Set(0x1E8375FAu, 0x8101);
    struct SlotHashes {
        uint32_t hash[34];
        SlotHashes() {
            for (int slot = 0; slot < 34; ++slot) {
                char name[24];
                std::snprintf(name, sizeof name, "control%02d", slot);
                // Slot 5 hashes "control05", while slots 10, 18 and 28 go by names of their own.
                hash[slot] = HashName(slot == 10 ? "AcceptHero" : slot == 18 ? "chat" : slot == 28 ? "map" : name);
            }
        }
    };
    // Being static, the names are hashed once, on the first call; later calls look up only the
    // glyphs.
    static const SlotHashes s_slots;
    for (int slot = 0; slot < 34; ++slot) map.Set(s_slots.hash[slot], GetBindingGlyph(slot));
}

void OvInputManager::ResetForLevel() {
    OvInputManager& m = InputManager();
    // The pointers come first, because the glyphs below need the block's keyboard and the title
    // needs its LCD.
    m.RefreshDevicePointers();
    m.block_.SetClearBeforeMapping(true);
    // These are the records that GetControlRecord and GetControllerAnalog hand out, so what is
    // written through the block is what their callers read.
    m.block_.SetRecords(&m.record_, &m.interface_);
    m.blocked_ = 0;
    m.block_.ResetChat();
    RefreshBindingGlyphs();
    if (RedLogitechLCD* lcd = m.block_.Lcd(); lcd != nullptr && lcd->IsConnected()) {
        lcd->Clear();
        lcd->DrawText("Halvorix", 55, 4);
        lcd->DrawText("Skirmora II", 50, 20);
        lcd->Show();
    }
}

void OvInputManager::ResetShellFlags() {
    OvInputManager& m = InputManager();
    // Flags 0 and 1, the read-all and first-device modes, keep their values.
    m.shellFlags_[2] = m.shellFlags_[3] = 0;
}

void OvInputManager::ClearNoticeOwner() { InputManager().noticeOwner_ = -1; }
void OvInputManager::SetAutoAcquire(bool on) { InputManager().autoAcquire_ = on ? 1 : 0; }
void OvInputManager::SetIgnoreRemoval(bool on) { InputManager().ignoreRemoval_ = on ? 1 : 0; }
uint8_t OvInputManager::GetLcdViewFlag() { return InputManager().lcdView_; }
// Points into the manager's own buffer, so the next PostLcdMessage changes the text a caller still
// holds.
const char16_t* OvInputManager::GetLcdMessage() { return InputManager().lcdMessage_; }
