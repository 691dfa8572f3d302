/*
 * Turns the state of joysticks, mouse and keyboard into the control record and the interface
 * record, once per call of Process. A call moves the current values to the previous ones, reads
 * the joysticks and then the mouse into the emptied table, and walks the bindings of the active
 * mode with both frames at hand. In a network game the chat step runs that walk, and holds it back
 * while a chat line is open. Interface controls come from fixed tables, not from the bindings, and
 * are computed last. Devices and records are borrowed pointers that must outlive their use.
 */
#include "Source/control/RawControllerInputs.h"

#include "Source/control/BindableKeys.h"
#include "Source/control/ControlRecord.h"
#include "Source/control/InterfaceControlRecord.h"
#include "Source/control/RedJoystick.h"
#include "Source/control/RedKeyboard.h"
#include "Source/control/RedMouse.h"
#include "Source/core/GameState.h"
#include "Source/hud/ChatMessageDisplay.h"
#include "Source/net/NetRoles.h"
#include "Source/net/PlayerInput.h"
#include "Source/shell/PauseMenu.h"
#include "Source/script/LuaRuntime.h"
#include "base/Localize.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Binding = RawControllerInputs::Binding;

constexpr float kPressLevel = 0.125f;
// Compared with the look value after the sensitivity curve, not with the raw stick.
constexpr float kLookAssistBreak = 0.4f;
// Seconds a turn must last before TurnAssist carries it on by itself.
constexpr float kAssistHold = 0.1f;
// Bounds the remembered motion after scaling; the motion returned for the frame is not bounded by
// it.
constexpr double kAssistLimit = 1.1;
constexpr uint8_t kDefaultSensitivity = 4;

// Buttons count from 1 here: Mb(1) is raw input 66, so its code is 67 << 8 = 0x4300.
uint16_t Mb(int button) { return MakeBindingCode(kRawMouseButton1 + button - 1); }
const uint16_t kWheelUp = MakeBindingCode(kRawWheelUp);
const uint16_t kWheelDown = MakeBindingCode(kRawWheelDown);
const uint16_t kMouseX = MakeBindingCode(kRawMouseX);
const uint16_t kMouseY = MakeBindingCode(kRawMouseX + 1);

// Default bindings per mode: {slot, first, second}.
struct DefaultRow {
    int slot;
    uint16_t first, second;
};

// Clearing first leaves a slot without a row unbound and each device byte 0. A later row for the
// same slot replaces both alternatives, which is how the modes override the common rows.
void FillDefaults(int mode, Binding (&out)[43]) {
    std::memset(out, 0, sizeof out);
    auto set = [&](int slot, uint16_t a, uint16_t b) {
        out[slot].code[0] = a;
        out[slot].code[1] = b;
    };
    // Rows common to every mode.
    set(0, Mb(1), 0);
    set(8, 0x12, 0x1C);
    set(9, 0x3E, 0x4B);
    set(10, 0xC9, 0x3B);
    set(11, 0xD1, 0x3C);
    set(12, 0x10, Mb(4));
    set(17, 0x0F, 0x2B);
    set(18, 0x14, 0);
    set(19, 0x15, 0);
    // Slots 20 to 27 are the quick chat keys; ChatStep looks them up by the same index.
    const uint16_t quick[8] = {0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58};
    for (int i = 0; i < 8; ++i) set(20 + i, quick[i], 0);
    set(28, 0x32, 0);
    set(32, kMouseX, 0);
    set(33, kMouseY, 0);
    set(37, 0x11, 0xC8);
    set(38, 0x1F, 0xD0);
    // Mode 4 returns early, so slots 1 to 4, 6, 7, 35 and 36 stay unbound. The keys 0x20 and 0x1E,
    // which drive 35 and 36 in the other modes, drive the look slots 39 and 40 here.
    if (mode == 4) {
        set(5, 0x2C, Mb(3));
        set(13, 0x02, kWheelUp);
        set(14, 0x03, kWheelDown);
        set(39, 0x20, 0xCD);
        set(40, 0x1E, 0xCB);
        return;
    }
    set(1, Mb(2), 0);
    set(2, 0x2A, 0x36);
    set(3, 0x39, 0x52);
    set(4, 0x2E, 0x9D);
    set(5, 0x2C, Mb(3));
    set(6, 0x2F, 0xCF);
    set(7, 0x13, 0xD3);
    set(35, 0x20, 0xCD);
    set(36, 0x1E, 0xCB);
    switch (mode) {
        case 0:
            set(13, 0x02, kWheelDown);
            set(15, 0x03, kWheelUp);
            set(29, 0x38, 0x4F);
            break;
        case 1:
            set(13, 0x02, kWheelUp);
            set(14, 0x03, kWheelDown);
            break;
        case 2:
            set(4, 0x38, 0x9D);
            set(5, 0x1D, Mb(3));
            set(13, 0x02, kWheelUp);
            set(14, 0x03, kWheelDown);
            set(29, 0x2E, 0x4F);
            break;
        case 3:
            set(1, 0x21, Mb(3));
            set(5, 0, 0);
            set(6, 0, 0);
            set(7, Mb(2), 0);
            set(15, 0x02, kWheelUp);
            set(29, 0x38, 0x4F);
            break;
        default: break;
    }
}

// Maps a raw input to a control slot, -1 for none. Several buttons may share a slot: the first and
// third of the eight differ, but the third and fifth both give 5.
void FillLegacyMouse(int mode, int32_t (&out)[kRawInputs]) {
    for (int32_t& v : out) v = -1;
    out[kRawMouseX] = 32;
    out[kRawMouseX + 1] = 33;
    static const int32_t kButtons[8] = {0, 1, 5, 6, 5, 7, 3, 1};
    for (int i = 0; i < 8; ++i) out[kRawMouseButton1 + i] = kButtons[i];
    if (mode == 2) out[kRawMouseButton1 + 3] = -1;
    out[kRawWheelUp] = 13;
    out[kRawWheelDown] = 14;
}

// Interface controls fed by keys: {scan code, control, second control or -1}.
struct KeyFeed {
    uint8_t scan;
    int8_t control, second;
};
// Row order matters to GetInterfaceKey, which returns the first match: control 4 is reported as
// 0x02, although 0x39 feeds it too.
constexpr KeyFeed kKeyFeeds[] = {
    {0x01, 1, 2}, {0x1C, 0, 21}, {0x9C, 0, -1}, {0x02, 4, -1}, {0x39, 4, -1}, {0x03, 5, -1},
    {0x04, 10, -1}, {0xC9, 10, -1}, {0x05, 11, -1}, {0xD1, 11, -1}, {0x0E, 3, -1}, {0x32, 3, -1},
    {0x11, 6, -1}, {0xC8, 6, -1}, {0x1F, 7, -1}, {0xD0, 7, -1}, {0x1E, 8, -1}, {0xCB, 8, -1},
    {0x20, 9, -1}, {0xCD, 9, -1}, {0x2B, 20, -1}, {0x0D, 22, -1}, {0x1B, 23, -1}, {0x0C, 24, -1},
    {0x1A, 25, -1}, {0xC7, 18, -1}, {0xCF, 19, -1},
};

// Raw inputs of a joystick: buttons 0-31 (a game controller's A B X Y Back
// Guide Start LS RS LB RB), POV 1 up, right, down, left at 32-35, axis a at
// 48 + 2a and its negation at 49 + 2a (the left stick is axes 0 and 1).
constexpr int kRawPovUp = 32;
constexpr int kRawLeftStick = 48;

// Interface control fed by a raw input of a device record; -1 none. Buttons
// 1-4 accept, except that B goes back; Start, the shoulders, the d-pad and the
// left stick move through the screens. The mouse motion feeds the two signed
// cursor controls 16 and 17.
int InterfaceControlOfRaw(int device, int n) {
    // These numbers mean the same on every device. Stick directions give the controls of the
    // matching d-pad directions: input 48 (axis 0 positive) gives 9 like POV right, and input 50
    // (axis 1 positive) gives 7 like POV down.
    switch (n) {
        case 0: case 2: case 3: return 0;
        case 1: return 1;
        case 6: return 2;
        case 9: return 10;
        case 10: return 11;
        case kRawPovUp: return 6;
        case kRawPovUp + 1: return 9;
        case kRawPovUp + 2: return 7;
        case kRawPovUp + 3: return 8;
        case kRawLeftStick: return 9;
        case kRawLeftStick + 1: return 8;
        case kRawLeftStick + 2: return 7;
        case kRawLeftStick + 3: return 6;
        default: break;
    }
    // Inputs from 64 up belong to the mouse, which writes only row 0.
    if (device != 0) return -1;
    switch (n) {
        case kRawMouseX: return 16;
        case kRawMouseX + 1: return 17;
        case kRawMouseButton1: return 0;
        case kRawMouseButton1 + 1: return 4;
        case kRawMouseButton1 + 2: return 10;
        case kRawWheelUp: return 6;
        case kRawWheelDown: return 7;
        default: return -1;
    }
}

// Below the knee c the value is multiplied by b; above it the factor slides from b to 1, so a full
// deflection still gives 1. Sensitivity 4 gives b = 1 and leaves the value as it is. Sensitivity 9
// gives b = 2 and c = 0.5, so 0.4 becomes 0.8 and 0.5 already reaches 1. Sensitivity 0 gives b =
// 0.2, so 0.5 becomes 0.1.
float LookCurve(int sensitivity, float v) {
    const float b = static_cast<float>(sensitivity + 1) * 0.2f;
    // For a steep b the knee moves to the point where b * v reaches 1. It never exceeds 0.85, so
    // the division by 1 - c below is sound.
    const float c = (b > 1.0f && 0.85f * b > 1.0f) ? 1.0f / b : 0.85f;
    float r;
    if (std::fabs(v) < c) {
        r = b * v;
    } else {
        const float f = std::clamp((std::fabs(v) - c) / (1.0f - c), 0.0f, 1.0f);
        r = (b * (1.0f - f) + f) * v;
    }
    return std::clamp(r, -1.0f, 1.0f);
}

// The script's "gbWantMousedownEvents": every interface control repeats while held.
bool WantsMousedownEvents() {
    lua_State* L = IsLuaStateOpen() ? GetLuaState() : nullptr;
    if (L == nullptr) return false;
    // The name is kept in the registry, so the string the look-up needs is
    // never garbage: a frame allocates nothing in Lua for it.
    static const char s_anchor = 0;
    // The address of s_anchor is the registry key, so it cannot clash with a string key. Asking
    // the registry instead of a C++ flag means a newly opened Lua state gets its own anchor.
    lua_pushlightuserdata(L, const_cast<char*>(&s_anchor));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1)) {
        lua_pushlightuserdata(L, const_cast<char*>(&s_anchor));
        lua_pushliteral(L, "gbWantMousedownEvents");
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    // Removes the string, or the nil of the first call, so the stack is level again.
    lua_pop(L, 1);
    lua_getfield(L, LUA_GLOBALSINDEX, "gbWantMousedownEvents");
    // Lua counts only nil and false as false; an unset global gives false, the number 0 gives
    // true.
    const bool on = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return on;
}

bool IsHorizontalLookSlot(int slot) { return slot == 32 || slot == 39 || slot == 40; }
bool IsVerticalLookSlot(int slot) { return slot == 33 || slot == 41 || slot == 42; }

// Text keys for Localize, in the order of slots 20 to 27.
constexpr uint32_t kQuickChatKeys[8] = {0x0E6CFCDEu, 0x0F6CFE71u, 0x0C6CF9B8u, 0x0D6CFB4Bu,
                                        0x126D032Au, 0x136D04BDu, 0x106D0004u, 0x116D0197u};
constexpr uint32_t kChatAllColour = 0xFFDFDF20u;
constexpr uint32_t kChatTeamColour = 0xFF20DF20u;

}  // namespace

// The per-mode tables, apart from invert_, have no initializers in the class, so they hold no
// usable values until this loop has run. The mouse scale is set separately because
// ResetModeToDefaults leaves it alone.
RawControllerInputs::RawControllerInputs() {
    for (int m = 0; m < kControlModes; ++m) {
        FillLegacyMouse(m, legacyMouse_[m]);
        ResetModeToDefaults(m);
        mouseScale_[m] = 1.0;
    }
}

bool RawControllerInputs::SetControlMode(int mode) {
    if (mode < 0 || mode >= kControlModes) return false;
    mode_ = mode;
    return true;
}

// Only the indices are checked. A code or device that BindingStep cannot resolve is stored as
// given and skipped there.
bool RawControllerInputs::SetBinding(int mode, int slot, int alternative, uint16_t code, uint8_t device) {
    if (mode < 0 || mode >= kControlModes || slot < 0 || slot >= kControlSlotCount || alternative < 0 ||
        alternative > 1)
        return false;
    bindings_[mode][slot].code[alternative] = code;
    bindings_[mode][slot].device[alternative] = device;
    return true;
}

bool RawControllerInputs::GetBinding(int mode, int slot, int alternative, uint16_t* code, uint8_t* device) const {
    if (mode < 0 || mode >= kControlModes || slot < 0 || slot >= kControlSlotCount || alternative < 0 ||
        alternative > 1)
        return false;
    if (code) *code = bindings_[mode][slot].code[alternative];
    if (device) *device = bindings_[mode][slot].device[alternative];
    return true;
}

// The size is checked before the first write, so a short table changes nothing; bytes past 258 are
// ignored. Slot 37 starts at byte 37 * 6 = 222, where 11 00 C8 00 00 00 means codes 0x11 and 0xC8
// on device 0.
bool RawControllerInputs::ApplyBindingTable(int mode, const uint8_t* bytes, int size) {
    if (mode < 0 || mode >= kControlModes || bytes == nullptr || size < kBindingTableBytes) return false;
    for (int s = 0; s < kControlSlotCount; ++s) {
        const uint8_t* p = bytes + s * 6;
        Binding& b = bindings_[mode][s];
        b.code[0] = static_cast<uint16_t>(p[0] | (p[1] << 8));
        b.code[1] = static_cast<uint16_t>(p[2] | (p[3] << 8));
        b.device[0] = p[4];
        b.device[1] = p[5];
    }
    return true;
}

// No size is passed, so the buffer must have room for kBindingTableBytes.
void RawControllerInputs::WriteBindingTable(int mode, uint8_t* bytes) const {
    if (mode < 0 || mode >= kControlModes || bytes == nullptr) return;
    for (int s = 0; s < kControlSlotCount; ++s) {
        uint8_t* p = bytes + s * 6;
        const Binding& b = bindings_[mode][s];
        p[0] = static_cast<uint8_t>(b.code[0]);
        p[1] = static_cast<uint8_t>(b.code[0] >> 8);
        p[2] = static_cast<uint8_t>(b.code[1]);
        p[3] = static_cast<uint8_t>(b.code[1] >> 8);
        p[4] = b.device[0];
        p[5] = b.device[1];
    }
}

void RawControllerInputs::ResetModeToDefaults(int mode) {
    if (mode < 0 || mode >= kControlModes) return;
    FillDefaults(mode, bindings_[mode]);
    invert_[mode] = mode == 2 ? 1 : 0;
    lookHorizontal_[mode] = lookVertical_[mode] = kDefaultSensitivity;
    turnAssist_[mode] = 1;
}

void RawControllerInputs::SetInvertLook(int mode, bool on) {
    if (mode >= 0 && mode < kControlModes) invert_[mode] = on ? 1 : 0;
}
bool RawControllerInputs::GetInvertLook(int mode) const {
    return mode >= 0 && mode < kControlModes && invert_[mode] != 0;
}
void RawControllerInputs::SetLookSensitivity(int mode, uint8_t horizontal, uint8_t vertical) {
    if (mode < 0 || mode >= kControlModes) return;
    lookHorizontal_[mode] = horizontal;
    lookVertical_[mode] = vertical;
}
void RawControllerInputs::SetMouseScale(int mode, double scale) {
    // A NaN or infinite scale is replaced here, since it would spoil each mouse value of the mode.
    if (mode >= 0 && mode < kControlModes) mouseScale_[mode] = std::isfinite(scale) ? scale : 1.0;
}
void RawControllerInputs::SetTurnAssist(int mode, bool on) {
    if (mode >= 0 && mode < kControlModes) turnAssist_[mode] = on ? 1 : 0;
}
bool RawControllerInputs::GetTurnAssist(int mode) const {
    return mode >= 0 && mode < kControlModes && turnAssist_[mode] != 0;
}

void RawControllerInputs::SetJoystickDeadZone(int level) {
    static const float kFractions[11] = {0.0f, 0.002f, 0.004f, 0.006f, 0.008f, 0.01f,
                                         0.05f, 0.1f, 0.15f, 0.2f, 0.3f};
    // Levels are clamped, so 12 acts as 10 and gives 0.3. The level is not stored: a joystick
    // without a device at this moment is passed over and needs another call later.
    const float fraction = kFractions[std::clamp(level, 0, 10)];
    for (RedJoystick* j : joysticks_)
        if (j != nullptr && j->HasDevice()) j->SetDeadZone(fraction);
}

// The key states in chatDown_ stay, so a key still down counts as held and not as newly pressed.
void RawControllerInputs::ResetChat() {
    chatMode_ = 0;
    chatLength_ = 0;
    std::memset(chatText_, 0, sizeof chatText_);
}

bool RawControllerInputs::IsModeTableDefault(int mode) const {
    if (mode < 0 || mode >= kControlModes) return false;
    int32_t defaults[kRawInputs];
    FillLegacyMouse(mode, defaults);
    return std::memcmp(defaults, legacyMouse_[mode], sizeof defaults) == 0;
}

// Works on current_, so it sees the values of the last Process. held_ is the byte BindingStep
// hands to ApplyControl; inputs under 0.125 have theirs cleared.
void RawControllerInputs::MarkAnalogInputsPressed() {
    for (int d = 0; d < kRawDevices; ++d)
        for (int n = 0; n < kRawInputs; ++n) {
            if (n > 4 && n < kRawMouseButton1) continue;
            held_[d][n] = std::fabs(current_[d][n]) >= kPressLevel ? 1 : 0;
        }
}

void RawControllerInputs::SetJoystick(int index, RedJoystick* joystick) {
    if (index >= 0 && index < kRawDevices) joysticks_[index] = joystick;
}

// Either record may be null; its part of the frame is then skipped.
void RawControllerInputs::SetRecords(ControlRecord* control, InterfaceControlRecord* interface) {
    record_ = control;
    interface_ = interface;
}

float RawControllerInputs::Current(int device, int input) const {
    if (device < 0 || device >= kRawDevices || input < 0 || input >= kRawInputs) return 0.0f;
    return current_[device][input];
}

float RawControllerInputs::Previous(int device, int input) const {
    if (device < 0 || device >= kRawDevices || input < 0 || input >= kRawInputs) return 0.0f;
    return previous_[device][input];
}

// With a remembered motion of 0, the next TurnAssist call passes its motion through unchanged.
void RawControllerInputs::ClearTurnAssist() {
    rememberedX_ = rememberedY_ = 0.0;
    holdX_ = holdY_ = 0.0f;
}

bool RawControllerInputs::IsMouseLookAssisted() const {
    return turnAssist_[mode_] != 0 && (mode_ == 1 || mode_ == 2 || mode_ == 4) &&
           GameState::GetCurrentId() == GameState::kMissionId && !PauseMenu::IsPlayerPaused(0);
}

// Keeps a turn going when the mouse slows or stops. The remembered motion of the last frame is the
// turn; at or under the threshold there is none and the motion passes through.
float RawControllerInputs::TurnAssist(float motion, double* remembered, float* hold, float dt, float threshold,
                                      double scale) {
    double m = motion;
    if (std::fabs(*remembered) <= threshold) {
        *hold = 0.0f;
    } else if ((m < 0.0) != (*remembered < 0.0) && m != 0.0) {
        // Motion against the turn brakes it at double weight. With 2000 remembered, -500 gives
        // 1000, which keeps turning more slowly; -1500 gives -1000, which has crossed zero, so the
        // turn ends with 0.
        m = 2.0 * m + *remembered;
        if ((m < 0.0) == (*remembered < 0.0) && m != 0.0) {
            *hold += dt;
        } else {
            m = 0.0;
            *hold = 0.0f;
        }
    } else {
        *hold += dt;
        // After more than 0.1 s a weaker motion, even 0, is replaced by the remembered one. Before
        // that the weaker motion is itself remembered, so stopping early ends the turn.
        if (std::fabs(m) < std::fabs(*remembered) && *hold > kAssistHold) m = *remembered;
    }
    double keep = m;
    // Keeps a quick flick from becoming an endless fast spin: at a scale of 1/2048 at most 1.1 *
    // 2048 = 2252.8 is remembered. A scale of 0 or less skips the cap and its division.
    if (scale > 0.0 && std::fabs(keep * scale) > kAssistLimit) keep = std::copysign(kAssistLimit / scale, keep);
    *remembered = keep;
    return static_cast<float>(m);
}

void RawControllerInputs::ReadJoysticks() {
    for (int i = 0; i < kRawDevices; ++i) {
        const RedJoystick* j = joysticks_[i];
        if (j == nullptr) continue;
        // Marked even when nothing is pressed, so Process moves and clears this row next frame.
        rowsWritten_ |= 1u << i;
        const uint64_t bits = j->Buttons();
        // Only pressed bits are written; Process has already zeroed the row.
        for (int b = 0; b < 48; ++b)
            if (bits & (uint64_t{1} << b)) current_[i][b] = 1.0f;
        for (int a = 0; a < RedJoystick::kAxisCount; ++a) {
            float v = j->Axis(a);
            // NaN must go before the clamp, because std::clamp would return it.
            v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
            // An axis value of -0.6 is stored as -0.6 and 0.6, so each direction can be bound as a
            // positive input. Axes end below input 64, where the mouse begins, which allows at
            // most 8.
            current_[i][48 + 2 * a] = v;
            current_[i][49 + 2 * a] = -v;
        }
        // A sensitivity of 0 is replaced for good in the active mode, but only while a joystick is
        // set.
        if (lookHorizontal_[mode_] == 0) lookHorizontal_[mode_] = kDefaultSensitivity;
        if (lookVertical_[mode_] == 0) lookVertical_[mode_] = kDefaultSensitivity;
    }
}

void RawControllerInputs::ReadMouse(float dt) {
    if (mouse_ == nullptr) {
        // Only the low byte of reserved becomes 1; the upper bits keep their values.
        if (record_) record_->reserved = (record_->reserved & ~0xFFu) | 1u;
        return;
    }
    // Row 0 is shared: joystick 0 fills inputs below 64, the mouse those from 64 up.
    rowsWritten_ |= 1u;
    for (int b = 0; b < 8; ++b)
        if (mouse_->IsButtonDown(b)) current_[0][kRawMouseButton1 + b] = 1.0f;
    int dx = mouse_->MotionX(), dy = mouse_->MotionY();
    // A frame without motion repeats the last motion once, which bridges a single gap: 6, 0, 0 is
    // read as 6, 6, 0.
    if (dx == 0 && dy == 0) {
        dx = lastMotionX_;
        dy = lastMotionY_;
        lastMotionX_ = lastMotionY_ = 0;
    } else {
        lastMotionX_ = dx;
        lastMotionY_ = dy;
    }
    float x = 0.0f, y = 0.0f;
    // Motion becomes a speed per second, so the result does not depend on the frame rate; a dt of
    // 0 gives no motion. The vertical sign is turned round.
    if (dt > 0.0f) {
        x = static_cast<float>(dx) / dt;
        y = static_cast<float>(-dy) / dt;
    }
    double scale = mouseScale_[mode_];
    if (!std::isfinite(scale)) scale = 1.0;
    // At a mouse scale of 1, a speed of 2048 per second gives the value 1.
    scale *= 1.0 / 2048.0;
    if (IsMouseLookAssisted()) {
        // The threshold applies to the speed before scaling; with 1 in mode 2, nearly any motion
        // starts a turn.
        const float threshold = mode_ == 2 ? 1.0f : 1000.0f;
        x = TurnAssist(x, &rememberedX_, &holdX_, dt, threshold, scale);
        y = TurnAssist(y, &rememberedY_, &holdY_, dt, threshold, scale);
    } else {
        // Forgets the turn, so that it does not resume after a pause or a change of mode.
        ClearTurnAssist();
    }
    const float mx = static_cast<float>(scale * x), my = static_cast<float>(scale * y);
    // Tested after the conversion to float, since a very small dt can push the speed to infinity.
    current_[0][kRawMouseX] = std::isfinite(mx) ? mx : 0.0f;
    current_[0][kRawMouseX + 1] = std::isfinite(my) ? my : 0.0f;
    if (mouse_->Wheel() > 0) current_[0][kRawWheelUp] = 1.0f;
    if (mouse_->Wheel() < 0) current_[0][kRawWheelDown] = 1.0f;
}

int RawControllerInputs::GetInterfaceKey(int control) {
    // The test for a negative control keeps -1 from matching the empty second entries.
    for (const KeyFeed& f : kKeyFeeds)
        if (control >= 0 && (f.control == control || f.second == control)) return f.scan;
    return 0;
}

void RawControllerInputs::FeedInterfaceFromKey(int scan) {
    if (interface_ == nullptr) return;
    for (const KeyFeed& f : kKeyFeeds)
        if (f.scan == scan) {
            interface_->Feed(f.control, 1.0f);
            if (f.second >= 0) interface_->Feed(f.second, 1.0f);
        }
}

// Needs a keyboard, which Process checks. Interface keys are fed and Print Screen is watched even
// without a control record; the slots need one.
void RawControllerInputs::BindingStep() {
    // With no key down the key walks find nothing, and Print Screen has no
    // edge unless it was down.
    const bool anyKey = keyboard_->AnyKeyDown();
    for (int i = 0; anyKey && i < kBindableKeyCount; ++i) {
        const int code = GetBindableButtonCode(i);
        if (keyboard_->IsKeyDown(code)) FeedInterfaceFromKey(code);
    }
    if (anyKey || printScreenDown_) {
        bool printScreenBound = false;
        for (const Binding& b : bindings_[mode_])
            for (int a = 0; a < 2; ++a)
                if (b.code[a] == 0xB7 && b.device[a] == 0) printScreenBound = true;
        if (!printScreenBound) {
            const uint8_t down = keyboard_->IsKeyDown(0xB7) ? 1 : 0;
            // Set on the press and not cleared here: the flag waits for whoever takes it through
            // PrintScreenPressed.
            if (down && !printScreenDown_) printScreenPressed_ = 1;
            printScreenDown_ = down;
        }
    }
    if (record_ == nullptr) return;
    // Both alternatives are applied on their own, so either one can drive the slot.
    for (int slot = 0; slot < kControlSlotCount; ++slot)
        for (int a = 0; a < 2; ++a) {
            const uint16_t code = bindings_[mode_][slot].code[a];
            if (code == 0) continue;
            if (code < 256) {
                if (!anyKey || !keyboard_->IsKeyDown(code)) continue;
                if (IsHorizontalLookSlot(slot) || IsVerticalLookSlot(slot)) ClearTurnAssist();
                // A key has no stored history: it counts as coming from 0 to full, has no held
                // byte, and makes no call while up.
                record_->ApplyControl(slot, 0.0f, nullptr, 1.0f);
                continue;
            }
            // 0x4300 / 256 - 1 gives raw input 66, the first mouse button.
            const int n = BindingCodeToKey(code);
            const int d = bindings_[mode_][slot].device[a];
            if (n < 0 || n >= kRawInputs || d >= kRawDevices) continue;
            float value = current_[d][n], previous = previous_[d][n];
            // Only joystick inputs take the curve and can break the assist; mouse motion has its
            // own scale and would otherwise cancel the turn it feeds.
            if (n < 64 && (IsHorizontalLookSlot(slot) || IsVerticalLookSlot(slot))) {
                const int s = IsHorizontalLookSlot(slot) ? lookHorizontal_[mode_] : lookVertical_[mode_];
                value = LookCurve(s, value);
                // The previous value takes the same curve and inversion, so both frames stay
                // comparable.
                previous = LookCurve(s, previous);
                if (std::fabs(value) > kLookAssistBreak) ClearTurnAssist();
            }
            if (slot == 33 && invert_[mode_]) {
                value = -value;
                previous = -previous;
            }
            // The source bits follow the input that changed last in this walk, so a device at rest
            // does not take them over.
            if (value != previous)
                record_->bits = (record_->bits & kControlBitsMask) | (n < 64 ? 0u : kControlSourceMouse);
            // The held byte belongs to the raw input, not the slot, so slots bound to the same
            // input share it.
            record_->ApplyControl(slot, previous, &held_[d][n], value);
        }
}

// ChatStep passes either a press or a release. A press edits the line or cancels it; only the
// release of Enter sends it.
void RawControllerInputs::ChatKey(int key, bool pressed, bool released) {
    const int code = GetBindableButtonCode(key);
    if (pressed) {
        switch (code) {
            case 0x01:
                ResetChat();
                ChatMessageDisplay::SetVisible(false);
                return;
            // These keys add no character. Enter is ignored here because it acts on release, when
            // it can no longer reach the bindings as a held key.
            case 0x1C: case 0x9C: case 0x0F: case 0x1D: case 0x9D: case 0x2A: case 0x36: case 0x3A: return;
            case 0x0E:
                // On an empty line the length stays 0.
                if (chatLength_ > 0) --chatLength_;
                chatText_[chatLength_] = 0;
                return;
            default:
                // At most 62 characters are taken, so the terminator always fits in the 64
                // entries.
                if (chatLength_ < kChatMaxLength) {
                    const char16_t c = static_cast<char16_t>(keyboard_->ScanCodeToChar(code) & 0xFF);
                    chatText_[chatLength_] = c;
                    // A key without a character gives 0, which is written but not counted.
                    if (c != 0) ++chatLength_;
                    chatText_[chatLength_] = 0;
                }
                return;
        }
    }
    if (released && (code == 0x1C || code == 0x9C)) {
        // Chat mode 1 passes 0 and mode 2 passes 1, the value quick chat uses too. An empty line
        // closes without sending.
        if (chatLength_ > 0) NetSendChat(0, chatMode_ == 1 ? 0 : 1, -1, chatText_);
        ResetChat();
        ChatMessageDisplay::SetVisible(false);
    }
}

// With no line open, the bindings run first, so the tests of bits 18 and 19 below see this frame's
// controls.
void RawControllerInputs::ChatStep() {
    if (chatMode_ == 0) {
        BindingStep();
        for (int i = 0; i < 8; ++i) {
            const int k = BindableKeyIndex(bindings_[mode_][20 + i].code[0]);
            // The key states are refreshed only after this loop, so a press is noticed one frame
            // later. Only the first alternative counts, and the break allows one message per
            // frame.
            if (k >= 0 && chatDown_[k] && !chatPreviousDown_[k]) {
                NetSendChat(0, 1, i, Localize(kQuickChatKeys[i]));
                break;
            }
        }
        // Keeping the states up to date while chat is closed makes the key that opens the line
        // count as held, so its letter is not typed at once.
        for (int k = 0; k < kBindableKeyCount; ++k) {
            chatPreviousDown_[k] = chatDown_[k];
            chatDown_[k] = keyboard_->IsKeyDown(GetBindableButtonCode(k)) ? 1 : 0;
        }
        if (record_ != nullptr && !PauseMenu::IsPlayerPaused(0) && (record_->TestBit(18) || record_->TestBit(19)) &&
            !NetIsSplitScreenGame()) {
            // Must come before the next line, because it sets chatMode_ to 0. If both bits are
            // set, slot 18 wins.
            ResetChat();
            chatMode_ = record_->TestBit(18) ? 1 : 2;
            ChatMessageDisplay::HandleKey(chatMode_);
        }
        return;
    }
    // Stops as soon as a key closes the line, so later keys cannot type into it.
    for (int k = 0; k < kBindableKeyCount && chatMode_ != 0; ++k) {
        chatPreviousDown_[k] = chatDown_[k];
        bool pressed = false, released = false;
        if (keyboard_->IsKeyDown(GetBindableButtonCode(k))) {
            chatDown_[k] = 1;
            if (chatPreviousDown_[k]) {
                // Repeats count frames, not time: the first comes on the 11th held frame, and
                // restarting at 9 gives one every second frame after that.
                if (++chatRepeat_[k] > 10) {
                    pressed = true;
                    chatRepeat_[k] = 9;
                }
            } else {
                pressed = true;
            }
        } else {
            released = chatPreviousDown_[k] != 0;
            chatDown_[k] = 0;
            chatRepeat_[k] = 0;
        }
        if (pressed || released) ChatKey(k, pressed, released);
    }
    if (chatMode_ == 0) return;
    // Counting from 10 to below 0 flips the cursor every 11 frames.
    if (--chatBlink_ < 0) {
        chatCursorOn_ = !chatCursorOn_;
        chatBlink_ = 10;
    }
    // Has room for 62 characters, the cursor and the terminator.
    char16_t shown[kChatCapacity + 2];
    int n = 0;
    for (; n < chatLength_; ++n) shown[n] = chatText_[n];
    if (chatCursorOn_) shown[n++] = u'I';
    shown[n] = 0;
    ChatMessageDisplay::SetInputText(shown, chatMode_ == 1 ? kChatAllColour : kChatTeamColour);
}

void RawControllerInputs::Process(float dt) {
    // Only rows a device wrote can hold values: the others stay zero.
    for (int d = 0; d < kRawDevices; ++d) {
        const uint32_t row = 1u << d;
        if ((rowsWritten_ & row) != 0) {
            // Last frame's values must be saved before the row is emptied, as the readers below
            // write only what is active.
            std::memcpy(previous_[d], current_[d], sizeof previous_[d]);
            std::memset(current_[d], 0, sizeof current_[d]);
        } else if ((rowsWrittenBefore_ & row) != 0) {
            // The device wrote two frames ago but not last frame: current_ is already zero, but
            // previous_ still holds old values that would look like a change.
            std::memset(previous_[d], 0, sizeof previous_[d]);
        }
    }
    rowsWrittenBefore_ = rowsWritten_;
    rowsWritten_ = 0;
    if (interface_) interface_->BeginFrame();
    // The mode indexes the per-mode arrays, so it is checked before the readers use it.
    if (mode_ < 0 || mode_ >= kControlModes) mode_ = 0;
    ReadJoysticks();
    ReadMouse(dt);
    // Has to precede the mapping, which would otherwise be wiped.
    if (record_ && clearBeforeMapping_) record_->Clear();
    if (keyboard_ != nullptr && keyboard_->IsCreated()) {
        // While a chat line is open no key reaches the controls or the interface; mouse and
        // joysticks still feed the interface below.
        if (IsNetworkGame())
            ChatStep();
        else
            BindingStep();
        keyboard_->MarkRead();
    }
    if (interface_ != nullptr) {
        for (int d = 0; d < kRawDevices; ++d) {
            if (d > 0 && joysticks_[d] == nullptr) continue;
            // Without joystick 0, only the mouse part of row 0 can hold values. Other rows end at
            // 64.
            const int first = (d == 0 && joysticks_[0] == nullptr) ? kRawMouseX : 0;
            const int last = d == 0 ? kRawInputs : 64;
            for (int n = first; n < last; ++n) {
                const int control = InterfaceControlOfRaw(d, n);
                float value = current_[d][n];
                // The left stick steps like the d-pad once past half way.
                if (n >= kRawLeftStick && n < kRawLeftStick + 4) value = value > 0.5f ? 1.0f : 0.0f;
                // Tests for not zero rather than above zero, because mouse motion is signed.
                if (control >= 0 && value != 0.0f) interface_->Feed(control, value);
            }
        }
        // Comes after keys, joysticks and mouse have fed their values.
        interface_->ComputeOutputs(WantsMousedownEvents());
        if (mouse_ != nullptr) {
            interface_->cursorX = static_cast<float>(mouse_->CursorX());
            interface_->cursorY = static_cast<float>(mouse_->CursorY());
        }
    }
}
