// The option rows over the pausing player's profile and controller: difficulty,
// function ids, control flags and scales, resets, general and online options,
// tool-tip states, control mode and the metagame's all-maps flag.
#include <lua5.1/lua.hpp>

#include <cmath>

#include "Source/control/OvInputManager.h"
#include "Source/control/RawControllerInputs.h"
#include "Source/core/MissionSession.h"
#include "Source/core/PlayerProfile.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/objects/DamageServices.h"
#include "Source/script/LuaFields.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/shell/OptionCallbacksLocal.h"
#include "Source/shell/PauseMenu.h"

namespace {

// Gives Lua the options of the current profile and the bindings, mode and flags of the controller
// that opened the pause menu. Profile and controller are looked up anew on each call and either
// can be null, in which case the getters fall back to a default or an empty table. A changed
// profile needs a new checksum: MarkControlsChanged first copies controller state into the
// profile, ApplyAndChecksum first applies it. General and online options travel as whole tables,
// driven by arrays that pair a Lua key with a profile field.
constexpr int kFunctionGroups = 5;
constexpr int kFunctionPositions = 21;
// Rows are groups, columns positions, and -1 marks an empty position. Within a row no function
// number occurs twice, so the search by function has one answer. Column 0 is empty in each row,
// which frees position 0 to mean not found.
constexpr int8_t kButtonFunctions[kFunctionGroups][kFunctionPositions] = {
    {-1, 2, 4, 3, 0, 1, 13, 15, 8, 5, 7, 9, 10, 11, 12, -1, 6, -1, -1, -1, -1},
    {-1, 2, -1, 3, 0, 1, 13, -1, 8, 5, 7, 9, 10, 11, 12, -1, 6, -1, -1, -1, -1},
    {-1, 2, 4, 3, 0, 1, 13, -1, 8, 5, 7, 9, 10, 11, 12, -1, 6, -1, -1, -1, -1},
    {-1, 2, 4, 3, 0, 1, 13, 15, 8, 5, 7, 9, 10, 11, 12, -1, 6, -1, -1, -1, -1},
    {-1, -1, -1, 3, 0, 1, 13, -1, 8, 5, 7, 9, 10, 11, 12, -1, 6, -1, -1, -1, -1},
};
constexpr int kControlScaleBytes = 2 * kProfileControllerSlots;

PlayerProfile* Profile() { return GetCurrentProfile(); }

RawControllerInputs* PausingController() { return OvInputManager::GetControllerState(PauseMenu::GetPausingJoystick()); }

// Mode 0 stands in when there is no pausing controller, so callers can use the result without a
// null test.
int ControlMode() {
    const RawControllerInputs* c = PausingController();
    return c != nullptr ? c->GetControlMode() : 0;
}

// The position of `function` in `group`'s list; 0 when it is not there or the group is unknown.
int PairFromButtonFunction(int function, int group) {
    if (group < 0 || group >= kFunctionGroups || function < 0) return 0;
    // Function 13 in group 0 is found at position 6.
    for (int position = 0; position < kFunctionPositions; ++position)
        if (kButtonFunctions[group][position] == function) return position;
    return 0;
}

// The reverse of PairFromButtonFunction: position 6 in group 0 gives 13. Outside the table the
// result is -1, the same as for an empty position.
int ButtonFunctionFromPair(int position, int group) {
    if (group < 0 || group >= kFunctionGroups || position < 0 || position >= kFunctionPositions) return -1;
    return kButtonFunctions[group][position];
}

// The controller's flags and current bindings into the profile, then its checksum.
void MarkControlsChanged() {
    PlayerProfile* p = Profile();
    if (p == nullptr) return;
    p->SyncControlFlags();
    if (const RawControllerInputs* c = PausingController()) {
        const int mode = c->GetControlMode();
        // The mode indexes the profile's bindings, so one outside the slots is skipped; flags and
        // checksum are still brought up to date.
        if (mode >= 0 && mode < kProfileControllerSlots) c->WriteBindingTable(mode, p->bindings[mode]);
    }
    // Has to come last, so that it covers the flags and bindings copied above.
    p->UpdateChecksum();
}

// Callers finish all their field writes first and call this once, so the checksum matches the
// complete new state.
void ApplyAndChecksum(PlayerProfile* p) {
    p->Apply();
    p->UpdateChecksum();
}

// Looks at the type itself, so a numeric string is refused although Lua could convert it.
bool ExactlyOneNumber(lua_State* L) { return lua_gettop(L) == 1 && lua_type(L, 1) == LUA_TNUMBER; }

// A number argument as an int, false when it is no number or not finite.
bool FiniteIntArg(lua_State* L, int n, int* out) {
    if (lua_type(L, n) != LUA_TNUMBER) return false;
    const lua_Number v = lua_tonumber(L, n);
    // Converting NaN or infinity to int is undefined in C++, so the test must precede the
    // conversion. On failure the output is left alone, and callers start theirs at a known value.
    if (!std::isfinite(v)) return false;
    *out = LuaToInt(L, n);
    return true;
}

// The tool-tip state word: low byte all on, high byte all off.
enum ToolTipWord : uint16_t { kTipsAuto = 0x0000, kTipsOn = 0x0001, kTipsOff = 0x0100 };

uint16_t ToolTipWordOf(const PlayerProfile& p) {
    // The shift binds tighter than the or: on 0 and off 1 give 0x0100, which is kTipsOff.
    return static_cast<uint16_t>(p.toolTipsOn | p.toolTipsOff << 8);
}

void StoreToolTipWord(PlayerProfile* p, uint16_t word) {
    p->toolTipsOn = static_cast<uint8_t>(word & 0xFF);
    p->toolTipsOff = static_cast<uint8_t>(word >> 8);
    // On and automatic both turn the display on and differ only in the flag passed; off is the one
    // word that turns it off.
    if (word == kTipsOff) ToolTipsDisplay::TurnOff();
    else ToolTipsDisplay::TurnOn(word == kTipsOn);
    p->UpdateChecksum();
}

// Sets the profile and the running level together, whereas ScriptSetDifficulty changes only the
// profile. The checksum is left to the caller.
void StoreDifficulty(PlayerProfile* p, int d) {
    p->difficulty = d;
    SetDifficultyLevel(d);
}

// Values outside 1 to 3 become 2, so 0 from an unfilled field means the middle level.
int ClampDifficulty(int d) { return d >= 1 && d <= 3 ? d : 2; }

}  // namespace

int ScriptSetDifficulty(lua_State* L) {
    const int args = lua_gettop(L);
    int n = 0;
    PlayerProfile* p = Profile();
    if ((args != 1 && args != 2) || !FiniteIntArg(L, 1, &n) || p == nullptr) return 0;
    const int d = ClampDifficulty(n);
    p->difficulty = d;
    // The second argument must be a real boolean true; a number there leaves the three aiming aids
    // untouched.
    if (args == 2 && lua_isboolean(L, 2) && lua_toboolean(L, 2)) {
        // Levels 1 and 2 switch all three aids on, level 3 switches them off.
        const uint8_t assist = d <= 2 ? 1 : 0;
        p->aimAssist = p->stickyReticule = p->autoAim = assist;
    }
    p->UpdateChecksum();
    return 0;
}

int ScriptGetDifficulty(lua_State* L) {
    const PlayerProfile* p = Profile();
    // Without a profile the running level is reported, clamped because it may lie outside 1 to 3.
    LuaPushInt(L, p != nullptr ? p->GetDifficulty() : ClampDifficulty(GetDifficultyLevel()));
    return 1;
}

int ScriptGetFunctionIdForButtonId(lua_State* L) {
    int button = 0, group = 0;
    if (lua_gettop(L) != 2 || !FiniteIntArg(L, 1, &button) || !FiniteIntArg(L, 2, &group)) {
        LuaPushInt(L, 0);
        return 1;
    }
    // Scripts count buttons from 1 and the controller functions from 0. If button 1 carries
    // function 13, group 0 answers 6; a function missing from the group gives 0, as do bad
    // arguments.
    LuaPushInt(L, PairFromButtonFunction(GetControllerButtonFunction(button - 1), group));
    return 1;
}

int ScriptSetFunctionIdForButtonId(lua_State* L) {
    int button = 0, position = 0, group = 0;
    if (lua_gettop(L) != 3 || !FiniteIntArg(L, 1, &button)) return 0;
    const bool pair = FiniteIntArg(L, 2, &position) && FiniteIntArg(L, 3, &group);
    // An unusable position or group does not cancel the call: the button is given -1, the empty
    // value of the table. The same happens when the pair names an empty position.
    SetControllerButtonFunction(button - 1, pair ? ButtonFunctionFromPair(position, group) : -1);
    MarkControlsChanged();
    return 0;
}

// Analog inputs report 0 whatever is asked, and no argument is read.
int ScriptGetFunctionIdForAnalogId(lua_State* L) {
    LuaPushInt(L, 0);
    return 1;
}

// Assigns nothing, but still brings the profile's copy of the controls and its checksum up to
// date.
int ScriptSetFunctionIdForAnalogId(lua_State*) {
    MarkControlsChanged();
    return 0;
}

int ScriptGetYAxisFlip(lua_State* L) {
    LuaPushInt(L, GetControllerYFlip());
    return 1;
}

int ScriptSetYAxisFlip(lua_State* L) {
    if (!ExactlyOneNumber(L)) return 0;
    // Any number other than 0 is stored as 1.
    SetControllerYFlip(lua_tonumber(L, 1) != 0 ? 1 : 0);
    MarkControlsChanged();
    return 0;
}

int ScriptGetMouseTurnAssist(lua_State* L) {
    const RawControllerInputs* c = PausingController();
    LuaPushInt(L, c != nullptr && c->GetTurnAssist(c->GetControlMode()) ? 1 : 0);
    return 1;
}

int ScriptSetMouseTurnAssist(lua_State* L) {
    if (!ExactlyOneNumber(L)) return 0;
    // Turn assist is kept per control mode, so only the active mode changes. Exactly 1 turns it
    // on; any other number turns it off.
    if (RawControllerInputs* c = PausingController()) c->SetTurnAssist(c->GetControlMode(), lua_tonumber(L, 1) == 1);
    MarkControlsChanged();
    return 0;
}

namespace {

// The scale byte of item x 5 + mode (item 0's five modes, then item 1's); null outside the two items.
uint8_t* ControlScaleByte(PlayerProfile* p, int item) {
    // With five modes per item, item 1 in mode 2 gives index 7, which is controlScale1[2]. A
    // negative item or one past the second falls outside the range and yields null.
    const int index = item * kProfileControllerSlots + ControlMode();
    if (index < 0 || index >= kControlScaleBytes) return nullptr;
    return index < kProfileControllerSlots ? &p->controlScale0[index] : &p->controlScale1[index - kProfileControllerSlots];
}

}  // namespace

int ScriptGetControlScale(lua_State* L) {
    PlayerProfile* p = Profile();
    int item = 0;
    int value = 0;
    if (p != nullptr && lua_gettop(L) >= 1 && FiniteIntArg(L, 1, &item)) {
        // A missing profile, a bad argument or an unknown item leaves 0, which a script cannot
        // tell from a stored 0.
        if (const uint8_t* scale = ControlScaleByte(p, item)) value = *scale;
    }
    LuaPushInt(L, value);
    return 1;
}

int ScriptSetControlScale(lua_State* L) {
    PlayerProfile* p = Profile();
    int item = 0, value = 0;
    if (p == nullptr || lua_gettop(L) != 2 || !FiniteIntArg(L, 1, &item) || !FiniteIntArg(L, 2, &value)) return 0;
    uint8_t* scale = ControlScaleByte(p, item);
    // An unknown item ends the call before the profile is applied or its checksum touched.
    if (scale == nullptr) return 0;
    *scale = static_cast<uint8_t>(value);
    ApplyAndChecksum(p);
    return 0;
}

int ScriptResetControlsToDefault(lua_State*) {
    if (PlayerProfile* p = Profile()) {
        // Resets only the options of the control mode in use, or of mode 0 without a controller.
        p->ResetControllerOptions(ControlMode());
        ApplyAndChecksum(p);
    }
    return 0;
}

int ScriptResetGameOptionsToDefault(lua_State*) {
    if (PlayerProfile* p = Profile()) {
        p->ResetGameOptions();
        // Tool tips have a reset of their own, so it is called here too, before the single apply
        // and checksum.
        p->ResetToolTips();
        ApplyAndChecksum(p);
    }
    return 0;
}

int ScriptResetSoundToDefault(lua_State*) {
    if (PlayerProfile* p = Profile()) {
        p->ResetSoundOptions();
        ApplyAndChecksum(p);
    }
    return 0;
}

// Like the other resets, this ignores its arguments and does nothing without a profile.
int ScriptResetOnlineOptionsToDefault(lua_State*) {
    if (PlayerProfile* p = Profile()) {
        p->ResetOnlineOptions();
        ApplyAndChecksum(p);
    }
    return 0;
}

namespace {

// The pointer to member lets one loop read or write any of these bytes, so a new row is served in
// both directions at once.
struct GeneralFlag {
    const char* key;
    uint8_t PlayerProfile::*field;
};
constexpr GeneralFlag kGeneralFlags[] = {
    {"bFirstPerson", &PlayerProfile::firstPerson},
    {"bFirstPersonFlyer", &PlayerProfile::firstPersonFlyer},
    {"bRumble", &PlayerProfile::rumble},
    {"bAutoAim", &PlayerProfile::autoAim},
    {"bHeroes", &PlayerProfile::heroes},
    {"bAimAssist", &PlayerProfile::aimAssist},
    {"bStickyReticule", &PlayerProfile::stickyReticule},
    {"bFlyerRolling", &PlayerProfile::flyerRolling},
    {"bObjectiveDetails", &PlayerProfile::objectiveDetails},
    {"bMovieSubtitles", &PlayerProfile::movieSubtitles},
    {"bSoldierHints", &PlayerProfile::soldierHints},
};

}  // namespace

int ScriptGetGeneralOptions(lua_State* L) {
    lua_newtable(L);
    const PlayerProfile* p = Profile();
    // The new table is already on the stack, so a count of 1 means the script passed no arguments.
    // Otherwise, or without a profile, the empty table on top is what gets returned.
    if (lua_gettop(L) != 1 || p == nullptr) return 1;
    for (const GeneralFlag& f : kGeneralFlags) SetLuaFieldBool(L, f.key, p->*f.field != 0);
    SetLuaFieldInt(L, "iFriendlyFire", p->friendlyFire);
    SetLuaFieldInt(L, "iDifficulty", p->GetDifficulty());
    SetLuaFieldBool(L, "bToolTips", p->toolTipsOn != 0);
    // Automatic is the state with both bytes clear. When tips are off, both this key and bToolTips
    // are false.
    SetLuaFieldBool(L, "bToolTipAuto", p->toolTipsOn == 0 && p->toolTipsOff == 0);
    SetLuaFieldFloat(L, "iReticuleAlpha", p->reticuleAlpha);
    return 1;
}

int ScriptSetGeneralOptions(lua_State* L) {
    PlayerProfile* p = Profile();
    if (lua_gettop(L) != 1 || !lua_istable(L, 1) || p == nullptr) return 0;
    for (const GeneralFlag& f : kGeneralFlags) {
        // Starts at false for each key, so a flag the helper does not fill is switched off rather
        // than kept.
        bool on = false;
        GetLuaFieldBool(L, f.key, &on);
        p->*f.field = on ? 1 : 0;
    }
    int fire = 0;
    GetLuaFieldInt(L, "iFriendlyFire", &fire);
    // Only exactly 100 counts as on; 50, for instance, is stored as 0.
    p->friendlyFire = fire == 100 ? 100 : 0;
    float alpha = 0.0f;
    GetLuaReticuleAlpha(L, &alpha);
    // NaN or infinity would otherwise be stored in the profile, so such an alpha becomes 0.
    p->reticuleAlpha = std::isfinite(alpha) ? alpha : 0.0f;
    int difficulty = 0;
    GetLuaFieldInt(L, "iDifficulty", &difficulty);
    // Also moves the running level, unlike the separate difficulty callback. The tool-tip keys of
    // the getter's table are not read here; those states change through their own callbacks.
    StoreDifficulty(p, ClampDifficulty(difficulty));
    ApplyAndChecksum(p);
    return 0;
}

// off -> on -> automatic -> off.
int ScriptNextToolTipState(lua_State* L) {
    PlayerProfile* p = Profile();
    if (lua_gettop(L) == 0 && p != nullptr) {
        const uint16_t word = ToolTipWordOf(*p);
        // The word runs 0x0100, 0x0001, 0x0000 and back to 0x0100. A stored word that is none of
        // these is treated like automatic and goes to off.
        StoreToolTipWord(p, word == kTipsOff ? kTipsOn : word == kTipsOn ? kTipsAuto : kTipsOff);
    }
    lua_pushnil(L);
    return 1;
}

// on -> off -> automatic -> on.
int ScriptPrevToolTipState(lua_State* L) {
    PlayerProfile* p = Profile();
    if (lua_gettop(L) == 0 && p != nullptr) {
        const uint16_t word = ToolTipWordOf(*p);
        // Steps the other way, so here an unrecognised word ends up as on.
        StoreToolTipWord(p, word == kTipsOn ? kTipsOff : word == kTipsOff ? kTipsAuto : kTipsOn);
    }
    lua_pushnil(L);
    return 1;
}

// 1 off, 2 automatic, anything else on; yields 1, 2, 3 (0 when nothing was set).
int ScriptSetToolTipState(lua_State* L) {
    PlayerProfile* p = Profile();
    if (lua_gettop(L) != 1 || p == nullptr) {
        LuaPushInt(L, 0);
        return 1;
    }
    // Anything but a number is read as 0 and so selects on, as does a fraction such as 2.5.
    const lua_Number n = lua_type(L, 1) == LUA_TNUMBER ? lua_tonumber(L, 1) : 0;
    const int state = n == 1 ? 1 : n == 2 ? 2 : 3;
    StoreToolTipWord(p, state == 1 ? kTipsOff : state == 2 ? kTipsAuto : kTipsOn);
    LuaPushInt(L, state);
    return 1;
}

int ScriptResetToolTips(lua_State* L) {
    PlayerProfile* p = Profile();
    if (lua_gettop(L) == 0 && p != nullptr) {
        // Clears the per-tip marks only; whether tips are on, off or automatic stays as it was.
        for (uint8_t& shown : p->toolTipFlags) shown = 0;
        ApplyAndChecksum(p);
    }
    lua_pushnil(L);
    return 1;
}

int ScriptSetControlMode(lua_State* L) {
    int mode = 0;
    if (lua_gettop(L) != 1 || !FiniteIntArg(L, 1, &mode)) return 0;
    // Changes the controller alone; the profile and its checksum are not touched by this call.
    if (RawControllerInputs* c = PausingController()) c->SetControlMode(mode);
    return 0;
}

int ScriptGetControlMode(lua_State* L) {
    LuaPushInt(L, ControlMode());
    return 1;
}

int ScriptIsMetaAllMapsOn(lua_State* L) {
    const PlayerProfile* p = Profile();
    // A call with any argument answers false, whatever the profile holds.
    lua_pushboolean(L, lua_gettop(L) == 0 && p != nullptr && p->allMaps != 0 ? 1 : 0);
    return 1;
}

int ScriptSetMetaAllMapsOn(lua_State* L) {
    PlayerProfile* p = Profile();
    if (lua_gettop(L) != 1 || p == nullptr) return 0;
    const uint8_t on = lua_toboolean(L, 1) ? 1 : 0;
    // Compared before the byte is overwritten, otherwise a change could not be seen. The checksum
    // is renewed only on a change, while the profile is applied each time.
    const bool changed = on != p->allMaps;
    p->allMaps = on;
    if (changed) p->UpdateChecksum();
    p->Apply();
    return 0;
}

namespace {

// The flag tells whether the byte is exchanged with Lua as a boolean or as a number.
struct OnlineField {
    const char* key;
    uint8_t PlayerProfile::*field;
    bool flag;
};
constexpr OnlineField kOnlineFields[] = {
    {"bAppearOffline", &PlayerProfile::appearOffline, true},
    {"bVoiceMask", &PlayerProfile::voiceMask, true},
    {"iTVVoiceVol", &PlayerProfile::tvVoiceVolume, false},
    {"iVoiceRecordVol", &PlayerProfile::voiceRecordVolume, false},
    {"iVoicePlayVol", &PlayerProfile::voicePlayVolume, false},
    {"iPlayersSupported", &PlayerProfile::playersSupported, false},
    {"iTurnsPerSecond", &PlayerProfile::turnsPerSecond, false},
    {"iOnlineIcon", &PlayerProfile::onlineIcon, false},
    {"bAllRegions", &PlayerProfile::allRegions, true},
};
// Equals the last index of the players-supported table with which the network defaults turn this
// setting into a player count.
constexpr int kMaxPlayersSupported = 8;

}  // namespace

int ScriptGetOnlineOpts(lua_State* L) {
    lua_newtable(L);
    const PlayerProfile* p = Profile();
    if (p == nullptr) {
        // Matched to kOnlineFields by position: the three 10s are the voice volumes and 20 the
        // turns per second. A field added or moved there needs the same change here.
        constexpr int kNoProfile[] = {0, 0, 10, 10, 10, 0, 20, 0, 0};
        int i = 0;
        for (const OnlineField& f : kOnlineFields) {
            if (f.flag) SetLuaFieldBool(L, f.key, kNoProfile[i] != 0);
            else SetLuaFieldInt(L, f.key, kNoProfile[i]);
            ++i;
        }
        return 1;
    }
    for (const OnlineField& f : kOnlineFields) {
        // Stored bytes are corrected only on the way out: a players-supported setting of 12 is
        // shown as 8, and 0 turns per second as 20. The profile itself stays unchanged.
        const int v = p->*f.field;
        if (f.flag) SetLuaFieldBool(L, f.key, v != 0);
        else if (f.field == &PlayerProfile::playersSupported) SetLuaFieldInt(L, f.key, v > kMaxPlayersSupported ? kMaxPlayersSupported : v);
        else if (f.field == &PlayerProfile::turnsPerSecond) SetLuaFieldInt(L, f.key, v == 0 ? 20 : v);
        else SetLuaFieldInt(L, f.key, v);
    }
    return 1;
}

int ScriptSetOnlineOpts(lua_State* L) {
    PlayerProfile* p = Profile();
    if (lua_gettop(L) != 1 || !lua_istable(L, 1) || p == nullptr) return 0;
    for (const OnlineField& f : kOnlineFields) {
        if (f.flag) {
            bool on = false;
            GetLuaFieldBool(L, f.key, &on);
            p->*f.field = on ? 1 : 0;
        } else {
            int v = 0;
            GetLuaFieldInt(L, f.key, &v);
            // This field has a tighter range than a byte, so it is limited to 0 to 8 before the
            // general limit below.
            if (f.field == &PlayerProfile::playersSupported) v = v < 0 ? 0 : (v > kMaxPlayersSupported ? kMaxPlayersSupported : v);
            // Limiting before the cast stores 300 as 255, where a plain cast would wrap it to 44;
            // negative numbers become 0.
            p->*f.field = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
    // Runs once after the loop, so the profile is applied with all fields in place.
    ApplyAndChecksum(p);
    return 0;
}
