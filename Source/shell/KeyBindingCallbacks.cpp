// The key binding rows of the PC controls screen: the list of actions and
// their bindings, the capture of a new binding (polled every frame), row to
// action and the reset of a configuration. The bindings are the profile's;
// the controller record's working copy is refreshed after every change.
#include <lua5.1/lua.hpp>

#include <cstdio>
#include <cmath>
#include <cstring>
#include <utility>

#include "Source/control/BindableKeys.h"
#include "Source/control/OvInputManager.h"
#include "Source/control/RawControllerInputs.h"
#include "Source/control/RedKeyboard.h"
#include "Source/core/PlayerProfile.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/InterfaceCallbacksLocal.h"
#include "Source/shell/PauseMenu.h"
#include "base/Localize.h"
#include "base/NameHash.h"

namespace {

constexpr int kActions = 43;
// Gets no row on the screen, so it cannot be picked for capture. It still has an entry in the
// profile, and that entry loses its binding when another action takes the same input.
constexpr int kHiddenAction = 34;
constexpr int kEntryBytes = 6;
constexpr int kEscape = 1;
constexpr uint32_t kUnboundKey = 0x6054A42Du;
constexpr int kTextChars = 256;

// One line per control mode, in display order. A -1 takes up no row: in mode 0 the gap after
// action 30, which is row 14, is skipped and action 31 becomes row 15. Code that counts rows must
// skip the same entries, or a selected row would lead to the wrong action.
constexpr int8_t kDisplayOrder[kControlModes][kActions] = {
    {0, 13, 1, 15, 12, 2, 3, 4, 29, 5, 6, 7, 8, 30, -1, 31, -1, 32, 33, 35, 36, 37, 38, 39, 40, 41, 42, 10, 11, 17, 18, 19, 9, 20, 21, 22, 23, 24, 25, 26, 27, 28, 34},
    {0, 1, 12, 2, 3, 4, -1, 5, 6, 7, 8, 13, 14, 30, 31, -1, -1, 32, 33, 35, 36, 37, 38, 39, 40, 41, 42, 10, 11, 17, 18, 19, 9, 20, 21, 22, 23, 24, 25, 26, 27, 28, 34},
    {0, 1, 12, 2, 3, 4, 29, 5, 6, 7, 8, 13, 14, 30, 31, -1, -1, 32, 33, 35, 36, 37, 38, 39, 40, 41, 42, 10, 11, 17, 18, 19, 9, 20, 21, 22, 23, 24, 25, 26, 27, 28, 34},
    {0, 1, 7, 15, 12, 2, -1, -1, 3, 4, 29, 8, 30, 31, -1, -1, 32, -1, 33, 35, 36, 37, 38, 39, 40, 41, 42, 10, 11, 17, 18, 19, 9, 20, 21, 22, 23, 24, 25, 26, 27, 28, 34},
    {0, -1, -1, -1, -1, -1, -1, -1, 12, 5, 31, 37, 38, 8, 13, -1, 14, -1, 32, 33, 39, 40, 41, 42, 10, 11, 17, 18, 19, 9, -1, 20, 21, 22, -1, -1, 23, 24, 25, 26, 27, 28, 34},
};

// The slot to overwrite next when both are taken. It is kept per action and shared by all modes.
uint8_t s_slotToggle[kActions] = {};
// Seconds Escape has been held, kept between calls because each call sees just one frame. Zero
// means that no hold is in progress.
float s_escapeHold = 0.0f;

// One binding entry of the profile (little-endian codes, then the device bytes).
struct Entry {
    // Points into the profile's own table, so Set and Clear change the profile at once, even
    // through a copied Entry.
    uint8_t* bytes;
    // The low byte comes first: bytes 0x34, 0x12 read as 0x1234. A code of 0 marks an empty slot.
    uint16_t Code(int slot) const { return static_cast<uint16_t>(bytes[2 * slot] | bytes[2 * slot + 1] << 8); }
    uint8_t Device(int slot) const { return bytes[4 + slot]; }
    void Set(int slot, uint16_t code, uint8_t device) {
        bytes[2 * slot] = static_cast<uint8_t>(code & 0xFF);
        bytes[2 * slot + 1] = static_cast<uint8_t>(code >> 8);
        bytes[4 + slot] = device;
    }
    void Clear(int slot) { Set(slot, 0, 0); }
};

// Entries lie 6 bytes apart, so action 3 starts at byte 18 of the mode's table. Neither mode nor
// action is checked here.
Entry EntryOf(PlayerProfile* p, int mode, int action) { return {p->bindings[mode] + action * kEntryBytes}; }

// The action of display row `row` (1-based) in `mode`; -1 outside the shown rows.
int ActionOfRow(int mode, int row) {
    if (mode < 0 || mode >= kControlModes || row < 1) return -1;
    int shown = 0;
    for (int8_t action : kDisplayOrder[mode]) {
        if (action < 0 || action == kHiddenAction) continue;
        if (++shown == row) return action;
    }
    return -1;
}

uint32_t ActionNameKey(int action, int mode) {
    char key[48];
    // These actions have a separate name in these modes: action 0 in mode 3 gives
    // "ifs.controls.action0.mode3", while in mode 1 it gives "ifs.controls.action0".
    if ((action == 0 && (mode == 3 || mode == 4)) || (action == 1 && mode == 3))
        std::snprintf(key, sizeof key, "ifs.controls.action%d.mode%d", action, mode);
    else std::snprintf(key, sizeof key, "ifs.controls.action%d", action);
    return HashName(key);
}

uint32_t InputNameKey(int input) {
    if (input < 0 || input >= kRawInputs) return 0;
    char key[40];
    std::snprintf(key, sizeof key, "ifs.controls.input%d", input);
    return HashName(key);
}

// The buffer must hold kTextChars units and be terminated before the first call. Text beyond 255
// characters is dropped, the result stays terminated, and null adds nothing, so the result of
// Localize can be passed in unchecked.
void Append(char16_t* out, const char16_t* text) {
    int n = 0;
    while (n < kTextChars - 1 && out[n] != 0) ++n;
    for (int i = 0; text != nullptr && text[i] != 0 && n < kTextChars - 1; ++i) out[n++] = text[i];
    out[n] = 0;
}

void AppendCodeName(char16_t* out, const RedKeyboard* keyboard, uint16_t code, uint8_t device) {
    // Codes below 256 are keyboard keys and are named by the keyboard; larger ones are device
    // inputs and get a localized name.
    if (code < 256) {
        char16_t name[kTextChars] = {};
        if (keyboard != nullptr && keyboard->GetKeyName(code, name, kTextChars)) {
            for (char16_t& c : name)
                if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        } else {
            char ascii[16];
            // Used when there is no keyboard or it has no name for the key: code 200 is shown as
            // "KEY 200".
            std::snprintf(ascii, sizeof ascii, "KEY %d", code);
            for (int i = 0; ascii[i] != 0; ++i) name[i] = static_cast<char16_t>(ascii[i]);
        }
        Append(out, name);
        return;
    }
    if (device != 0) {
        // Devices count from 0 but are shown from 1, so device 1 gives "#2 ". Device 0 has no
        // prefix.
        const char16_t prefix[] = {u'#', static_cast<char16_t>(u'1' + device), u' ', 0};
        Append(out, prefix);
    }
    Append(out, Localize(InputNameKey(BindingCodeToKey(code))));
}

// The binding block of `mode` from the profile into the record; then the profile follows.
void RefreshRecord(RawControllerInputs* r, PlayerProfile* p, int mode, bool changed) {
    r->ApplyBindingTable(mode, p->bindings[mode], kProfileBindingBytes);
    if (!changed) return;
    p->UpdateControlsDirty();
    p->Apply();
    p->UpdateChecksum();
}

// Slot 0 when free, else slot 1 when free, else the action's toggle (which flips).
int SlotToFill(const Entry& e, int action) {
    if (e.Code(0) == 0) return 0;
    if (e.Code(1) == 0) return 1;
    const int slot = s_slotToggle[action];
    s_slotToggle[action] ^= 1;
    return slot;
}

int Finished(lua_State* L) {
    // Each way of ending a capture goes through here, so a later capture does not inherit a partly
    // counted Escape hold.
    s_escapeHold = 0.0f;
    LuaPushInt(L, 1);
    return 1;
}

// The return value is the number of Lua results. handled is needed beside it because 0 can mean
// two things: Escape is being held and the capture waits, or no key is down and the devices may be
// tried.
int KeyboardStep(lua_State* L, RawControllerInputs* r, PlayerProfile* p, int mode, int action, float dt, bool* handled) {
    *handled = true;
    const RedKeyboard* k = r->Keyboard();
    int key = 0;
    // The search stops at the first key that is down, so with several held the one earliest in the
    // bindable list wins.
    for (int i = 0; k != nullptr && i < kBindableKeyCount && key == 0; ++i)
        if (k->IsKeyDown(GetBindableButtonCode(i))) key = GetBindableButtonCode(i);
    // Escape was let go, or another key took precedence, before the full second: the capture ends
    // with nothing changed. This must come before the test for no key, since a release shows up as
    // key 0.
    if (key != kEscape && s_escapeHold > 0.0f) return Finished(L);
    if (key == 0) {
        *handled = false;
        return 0;
    }
    Entry e = EntryOf(p, mode, action);
    if (e.Code(0) == key || e.Code(1) == key) return Finished(L);
    if (key == kEscape) {
        // The small start value makes the hold count as begun even if dt is 0. With dt at 0.25 the
        // sum runs 0.2501, 0.5001, 0.7501, 1.0001, so the fourth call clears both slots.
        s_escapeHold = (s_escapeHold == 0.0f ? 0.0001f : s_escapeHold) + dt;
        if (s_escapeHold < 1.0f) return 0;
        e.Clear(0);
        e.Clear(1);
        RefreshRecord(r, p, mode, false);
        return Finished(L);
    }
    // A key belongs to one action per mode, so it is taken from the others first. Just the
    // matching slot is emptied; the other slot of that action stays.
    for (int other = 0; other < kActions; ++other) {
        if (other == action) continue;
        Entry o = EntryOf(p, mode, other);
        for (int slot = 0; slot < 2; ++slot)
            if (o.Code(slot) == key) o.Clear(slot);
    }
    e.Set(SlotToFill(e, action), static_cast<uint16_t>(key), 0);
    RefreshRecord(r, p, mode, true);
    return Finished(L);
}

bool IsHalfAxis(int input) { return input >= 48 && input <= 63; }
bool IsMouseMove(int input) { return input == 64 || input == 65; }
bool IsAxisAction(int action) { return action >= 30 && action <= 33; }

// A button or half axis must be above 0.4 and have risen by more than 0.03 since the previous
// reading. Going from 0.1 to 0.5 counts, while a stick resting at 0.5 does not. Mouse movement
// counts in either direction and needs no rise.
bool Qualifies(const RawControllerInputs* r, int device, int input) {
    const float v = r->Current(device, input);
    if (IsMouseMove(input)) return v > 0.5f || v < -0.5f;
    return v > 0.4f && v - r->Previous(device, input) > 0.03f;
}

int DeviceStep(lua_State* L, RawControllerInputs* r, PlayerProfile* p, int mode, int action) {
    for (int d = 0; d < kRawDevices; ++d) {
        if (d != 0 && !r->IsDevicePresent(d)) continue;
        // Device 0 is visited even when absent, but then from input 64 on, which includes the two
        // mouse movements. The other devices are read from 0 to 63.
        const int first = d == 0 && !r->IsDevicePresent(0) ? 64 : 0;
        const int last = d == 0 ? kRawInputs - 1 : 63;
        for (int i = first; i <= last; ++i) {
            if (!Qualifies(r, d, i)) continue;
            // Half axes come in pairs of an even number and the next odd one: 50 and 51 are each
            // other's partner. Other inputs have none.
            const int partner = IsHalfAxis(i) ? (i % 2 == 0 ? i + 1 : i - 1) : -1;
            uint16_t code = MakeBindingCode(i);
            uint16_t partnerCode = partner >= 0 ? MakeBindingCode(partner) : 0;
            // With inverted look, action 33 stores the opposite half of what was pushed. The swap
            // comes before the comparisons below because they work on stored codes.
            if (r->GetInvertLook(mode) && partner >= 0 && action == 33) std::swap(code, partnerCode);
            const uint8_t device = static_cast<uint8_t>(d);
            Entry e = EntryOf(p, mode, action);
            for (int slot = 0; slot < 2; ++slot)
                if (e.Code(slot) == code && e.Device(slot) == device) return Finished(L);
            for (int other = 0; other < kActions; ++other) {
                if (other == action) continue;
                Entry o = EntryOf(p, mode, other);
                for (int slot = 0; slot < 2; ++slot) {
                    if (o.Device(slot) != device) continue;
                    // If either action is one of 30 to 33, the opposite half is taken from the
                    // other action as well, so the two do not share one axis.
                    const bool partnerHit = partner >= 0 && o.Code(slot) == partnerCode &&
                                            (IsAxisAction(other) || IsAxisAction(action));
                    if (o.Code(slot) == code || partnerHit) o.Clear(slot);
                }
            }
            // The action's own binding to the opposite half goes too. Doing this before SlotToFill
            // lets the freed slot be used again.
            if (partner >= 0)
                for (int slot = 0; slot < 2; ++slot)
                    if (e.Code(slot) == partnerCode && e.Device(slot) == device) e.Clear(slot);
            e.Set(SlotToFill(e, action), code, device);
            RefreshRecord(r, p, mode, true);
            return Finished(L);
        }
    }
    return 0;
}

RawControllerInputs* ControllerOfGui() {
    // A negative controller index falls back to controller 0.
    const int controller = GuiManager::Instance().GetControllingController(GuiManager::GetActiveGuiIndex());
    return OvInputManager::GetControllerState(controller >= 0 ? controller : 0);
}

}  // namespace

int ScriptGetKeyBoardCmds(lua_State* L) {
    const RawControllerInputs* r = OvInputManager::GetControllerState(0);
    const int mode = r != nullptr ? r->GetControlMode() : 0;
    PlayerProfile* p = GetCurrentProfile();
    lua_newtable(L);
    int row = 0;
    for (int8_t action : kDisplayOrder[mode]) {
        if (action < 0 || action == kHiddenAction) continue;
        char16_t actionText[kTextChars] = {};
        Append(actionText, Localize(ActionNameKey(action, mode)));
        Append(actionText, u": ");
        char16_t keys[kTextChars] = {};
        if (p != nullptr) {
            const Entry e = EntryOf(p, mode, action);
            for (int slot = 0; slot < 2; ++slot) {
                if (e.Code(slot) == 0) continue;
                if (keys[0] != 0) Append(keys, u", ");
                AppendCodeName(keys, r != nullptr ? r->Keyboard() : nullptr, e.Code(slot), e.Device(slot));
            }
        }
        // Reached with both slots empty and also when there is no profile, so a row's key text
        // comes from here in both cases.
        if (keys[0] == 0) Append(keys, Localize(kUnboundKey));
        lua_newtable(L);
        PushLuaWideString(L, actionText);
        lua_setfield(L, -2, "actionStr");
        PushLuaWideString(L, keys);
        lua_setfield(L, -2, "keyStr");
        // Stores the row's table under the next number and pops it, which leaves the outer table
        // on top for the next row. The numbers match those ActionOfRow expects.
        lua_rawseti(L, -2, ++row);
    }
    lua_setglobal(L, "ifs_opt_pckeyboard_listbox_contents");
    LuaCollectGarbage(false);
    return 0;
}

// (row, dt): 1 when the capture ended, nothing while it waits; a row outside the list ends it.
int ScriptSetBinding(lua_State* L) {
    const int row = LuaFloatToInt(LuaCheckFloat(L, 1));
    const float dt = LuaCheckFloat(L, 2);
    RawControllerInputs* r = ControllerOfGui();
    PlayerProfile* p = GetCurrentProfile();
    const int mode = r != nullptr ? r->GetControlMode() : 0;
    const int action = ActionOfRow(mode, row);
    // A dt that is not finite is refused because a NaN in the hold time would fail the "below 1"
    // test and clear the binding at once.
    if (r == nullptr || p == nullptr || action < 0 || !std::isfinite(dt)) return Finished(L);
    bool handled = false;
    const int results = KeyboardStep(L, r, p, mode, action, dt, &handled);
    // Devices are read only when no key is down, so a key wins over a button pressed in the same
    // frame.
    if (handled) return results;
    return DeviceStep(L, r, p, mode, action);
}

int ScriptGetActionFromIdx(lua_State* L) {
    const int row = LuaFloatToInt(LuaCheckFloat(L, 1));
    const RawControllerInputs* r = OvInputManager::GetControllerState(PauseMenu::GetPausingViewport());
    // Gives -1 for a row outside the list. Without a controller record, mode 0 is assumed.
    LuaPushInt(L, ActionOfRow(r != nullptr ? r->GetControlMode() : 0, row));
    return 1;
}

int ScriptResetControl(lua_State*) {
    RawControllerInputs* r = ControllerOfGui();
    PlayerProfile* p = GetCurrentProfile();
    if (r == nullptr || p == nullptr) return 0;
    const int mode = r->GetControlMode();
    // The defaults are built in a temporary record and written to the profile for the current mode
    // alone; the bindings of the other modes stay.
    RawControllerInputs defaults;
    defaults.ResetModeToDefaults(mode);
    defaults.WriteBindingTable(mode, p->bindings[mode]);
    // Set to 1 for mode 2 and to 0 for the other modes, whatever the player had chosen before.
    p->yFlip[mode] = mode == 2 ? 1 : 0;
    p->Apply();
    p->UpdateChecksum();
    return 0;
}
