// The shell profile and save callbacks: 64 rows in registration order. Profile
// names travel as wide strings (UTF-16 bytes with their terminator). The
// metagame, campaign and mission-setup rows are in SaveGameCallbacks.cpp.
#include <lua5.1/lua.hpp>

#include <cctype>
#include <cstring>
#include <string>

#include "Source/control/OvInputManager.h"
#include "Source/core/LocalPlayerRecord.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/SaveFsm.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/script/ScriptTables.h"
#include "Source/shell/ProfileCallbacksLocal.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "base/WideString.h"
#include "platform/win32/Utf8.h"

namespace {

int32_t s_inMemoryProfileCount = 0;
uint8_t s_loadFlags = 0;
int32_t s_savingIndex = 0;
int32_t s_previousIndex = 0;
bool s_initialCheckPending = true;
// What goes to storage: the profile without its account password.
PlayerProfile s_storedCopy;

// A profile name as UTF-8, read no further than its field.
std::string Utf8(const char16_t (&text)[kProfileNameUnits]) {
    std::string out;
    size_t n = 0;
    while (n < kProfileNameUnits && text[n] != 0) ++n;
    for (size_t i = 0; i < n; ++i) AppendUtf8(out, NextUtf16(text, n, i, 0xFFFD));
    return out;
}

void CallDone(const char* function, bool success) { CallLuaFunctionBool(function, success); }

void CallDoneWithResult(const char* function) { CallDone(function, SaveFsm::SaveOperationSucceeded()); }

// The primary controller's profile slot (profiles are numbered like controllers).
int32_t PrimarySlot() {
    const int c = OvInputManager::GetPrimaryController();
    return c < 0 ? 0 : c;
}

void MakeCurrent(int32_t slot) {
    if (!SetCurrentProfile(slot) && slot == 0)
        SK_LOG(LOG_WARNING, "profile %s: stored checksum does not match", Utf8(GetProfile(0)->name).c_str());
}

// Controller 0 plays with that slot's profile.
void BindToController0(int32_t slot) {
    if (LocalPlayerRecord* r = GetLocalPlayerRecord(0)) {
        r->profileIndex = slot;
        r->profile = GetProfile(slot);
    }
}

void MakeCurrentAndBind(int32_t slot) {
    MakeCurrent(slot);
    BindToController0(slot);
}

// The local network player's name: the profile name narrowed to bytes (characters of 128
// and above dropped), at most `bytes` - 1 of them.
void GiveNetName(int local, const char16_t* name, int bytes) {
    char narrow[130];
    WideToAscii(narrow, name, bytes < static_cast<int>(sizeof narrow) ? bytes : static_cast<int>(sizeof narrow));
    SetNetLoginName(local, narrow);
}

// An in-memory profile (slot 0 while the count is not 0) carries that name.
bool InMemoryProfileHasName(const char16_t* name) {
    return s_inMemoryProfileCount > 0 && WideStringCompare(GetProfile(0)->name, name) == 0;
}

// The numbered default-name pattern ("Player %d"); false when the locale has none.
bool DefaultNamePattern(char16_t* out, int capacity) {
    const char16_t* pattern = Localize(kDefaultProfileNamePatternKey, true);
    if (pattern == nullptr) return false;
    WideStringCopy(out, pattern, capacity);
    return true;
}

void LoadProfileDone() {
    bool success = SaveFsm::SaveOperationSucceeded();
    PlayerProfile* p = GetProfile(0);
    if (success && (s_loadFlags & 1) != 0) {
        p->dirty = 0;
        p->unnamed = 0;
        // The name is read only once the repair has ended it within its field.
        const bool damaged = !p->IsChecksumIntact();
        p->Validate();
        if (damaged) SK_LOG(LOG_WARNING, "profile %s was damaged and is repaired", Utf8(p->name).c_str());
        if (GetProfileCount() < 1) SetProfileCount(1);
        SK_LOG(LOG_INFORM, "profile %s loaded", Utf8(p->name).c_str());
    } else if (!success) {
        ResetProfiles();
        s_inMemoryProfileCount = 0;
        StoreWorkingProfile(PrimarySlot(), nullptr);
        SetCurrentProfile(s_previousIndex);
        s_loadFlags = 0;
    }
    if ((s_loadFlags & 1) != 0) {
        MakeCurrentAndBind(0);
        if (NetUsesDirectSockets()) GiveNetName(0, p->name, 66);
    }
    MakeCurrent(PrimarySlot());
    CallDone("ifs_saveop_LoadProfileDone", success);
}

void SaveProfileDone() {
    const bool success = SaveFsm::SaveOperationSucceeded();
    if (success) {
        s_inMemoryProfileCount = 0;
        SaveFsm::SetInMemoryProfileMode(false);
        if (PlayerProfile* p = GetProfile(s_savingIndex)) {
            p->dirty = 0;
            if (GetProfileCount() < 1) SetProfileCount(1);
            if (!SaveFsm::IsNoSaveMode())
                SK_LOG(LOG_INFORM, "profile %s saved to %s", Utf8(p->name).c_str(),
                       GetSavePath(p->name, kSaveKindProfile).c_str());
        }
    }
    CallDone("ifs_saveop_SaveProfileDone", success);
}

void InitialCheckDone() { CallDoneWithResult("ifs_saveop_InitialMemcardCheckDone"); }
void PreOpDone() { CallDoneWithResult("ifs_saveop_PreOpDone"); }
void DeleteProfileDone() { CallDoneWithResult("ifs_saveop_DeleteProfileDone"); }

// The dirty question of rows 1 and 2: the working copy first follows the profile it names.
bool AskDirty(PlayerProfile* p, bool flag) {
    if (p == nullptr) return false;
    if (p->MatchesWorkingName()) p->CopyToWorking();
    return p->HasChangedSinceLastCheck(flag);
}

// Profile number 1 (slot 0) from argument n; null for any other number.
PlayerProfile* ProfileNumberArg(lua_State* L, int n) {
    return lua_isnumber(L, n) && LuaToInt(L, n) == 1 ? GetProfile(0) : nullptr;
}

// ScriptCB_IsCurProfileDirty(flag).
int IsCurProfileDirty(lua_State* L) {
    lua_pushboolean(L, AskDirty(GetCurrentProfile(), LuaArgBool(L, 1)) ? 1 : 0);
    return 1;
}

// ScriptCB_IsProfileDirty(n, flag): only for profile 1; a new profile is never dirty.
int IsProfileDirty(lua_State* L) {
    PlayerProfile* p = ProfileNumberArg(L, 1);
    if (p == nullptr) return 0;
    lua_pushboolean(L, p->unnamed == 0 && AskDirty(p, LuaArgBool(L, 2)) ? 1 : 0);
    return 1;
}

// ScriptCB_SetProfileNotDirty(n): profile 1's checksum renewed, its dirty byte cleared.
int SetProfileNotDirty(lua_State* L) {
    if (PlayerProfile* p = ProfileNumberArg(L, 1)) {
        p->UpdateChecksum();
        p->dirty = 0;
    }
    return 0;
}

// ScriptCB_LoadSavePopupResult(button): the pop-up's answer, 1 to 3.
int LoadSavePopupResult(lua_State* L) {
    if (lua_gettop(L) != 1 || !lua_isnumber(L, 1)) return 0;
    const int button = static_cast<int>(lua_tonumber(L, 1));
    if (button >= 1 && button <= 3) SaveFsm::SetPopupResult(button);
    return 0;
}

// ScriptCB_DoInitialMemcardCheck(): true on the first call of the run only.
int DoInitialMemcardCheck(lua_State* L) {
    lua_pushboolean(L, s_initialCheckPending ? 1 : 0);
    s_initialCheckPending = false;
    return 1;
}

// ScriptCB_StartInitialMemcardCheck(): the storage check.
int StartInitialMemcardCheck(lua_State*) {
    SaveFsm::StartStorageCheck(&InitialCheckDone);
    return 0;
}

// ScriptCB_StartPreOp(isLoad, name, failSilently, skipRescan, noSpace, allowContinue, spare).
int StartPreOp(lua_State* L) {
    const bool isLoad = LuaArgBool(L, 1);
    char16_t name[64] = {};
    ReadLuaWideString(L, 2, name, 64);
    const bool noSpace = LuaArgBool(L, 5);
    const uint32_t bytesNeeded = noSpace || isLoad ? 0u : 2048u;
    SaveFsm::StartPreOperationCheck(&PreOpDone, !isLoad, bytesNeeded, isLoad ? 0u : 1u, name, LuaArgBool(L, 3),
                                    LuaArgBool(L, 4), LuaArgBool(L, 6), LuaArgBool(L, 7));
    return 0;
}

// ScriptCB_StartLoadProfile([name]): the profile save of that name into slot 0.
int StartLoadProfile(lua_State* L) {
    char16_t name[SaveFsm::kQueueNameCapacity] = {};
    s_loadFlags = 0;
    if (lua_type(L, 1) == LUA_TSTRING) {
        ReadLuaWideString(L, 1, name, SaveFsm::kQueueNameCapacity);
        s_loadFlags |= 1;
    }
    s_previousIndex = GetCurrentProfileIndex();
    if (SaveFsm::IsInMemoryProfileMode()) {
        s_loadFlags = 1;
        MakeCurrentAndBind(0);
        CallDone("ifs_saveop_LoadProfileDone", true);
        return 0;
    }
    GetProfile(0)->CopyToWorking();
    SaveFsm::ClearQueue();
    if ((s_loadFlags & 1) != 0) SaveFsm::QueueLoad(name, kSaveKindProfile, GetProfile(0), sizeof(PlayerProfile));
    SaveFsm::SetDoneCallback(&LoadProfileDone);
    if ((s_loadFlags & 1) != 0) GiveNetName(0, name, 130);
    return 0;
}

// ScriptCB_MakeFakeProfiles([name]): slot 0 a new profile of that name.
int MakeFakeProfiles(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    char16_t name[kProfileNameUnits + 1] = {};
    ReadLuaWideString(L, 1, name, kProfileNameUnits + 1);
    PlayerProfile* p = GetProfile(0);
    p->Clear();
    p->Reset(name);
    MakeCurrentAndBind(0);
    return 0;
}

// ScriptCB_SetProfileAsDefault(): the current profile becomes the working copy.
int SetProfileAsDefault(lua_State*) {
    if (PlayerProfile* p = GetCurrentProfile()) p->CopyToWorking();
    return 0;
}

// ScriptCB_RestoreDefaultProfile(): the working copy back into the primary slot, current.
int RestoreDefaultProfile(lua_State*) {
    const int32_t slot = PrimarySlot();
    StoreWorkingProfile(slot, nullptr);
    MakeCurrentAndBind(slot);
    return 0;
}

// ScriptCB_MarkCurrentProfile(): slot 0 kept as the marked copy.
int MarkCurrentProfile(lua_State*) {
    *GetMarkedProfile() = *GetProfile(0);
    return 0;
}

// ScriptCB_ReloadMarkedProfile(): the marked copy back into the primary slot, current.
int ReloadMarkedProfile(lua_State*) {
    const int32_t slot = PrimarySlot();
    if (PlayerProfile* p = GetProfile(slot)) *p = *GetMarkedProfile();
    MakeCurrentAndBind(slot);
    return 0;
}

// ScriptCB_HasProfileChanged(): slot 0 differs from the marked copy.
int HasProfileChanged(lua_State* L) {
    lua_pushboolean(L, std::memcmp(GetProfile(0), GetMarkedProfile(), sizeof(PlayerProfile)) != 0 ? 1 : 0);
    return 1;
}

// ScriptCB_StartDeleteProfile(name): the profile save of that name removed (in memory: the profile).
int StartDeleteProfile(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    char16_t name[SaveFsm::kQueueNameCapacity] = {};
    ReadLuaWideString(L, 1, name, SaveFsm::kQueueNameCapacity);
    if (SaveFsm::IsInMemoryProfileMode()) {
        // One slot: nothing moves down when it goes.
        if (s_inMemoryProfileCount > 0 && FindProfileByName(name) >= 0) --s_inMemoryProfileCount;
        CallDone("ifs_saveop_DeleteProfileDone", true);
        return 0;
    }
    SaveFsm::ClearQueue();
    SaveFsm::QueueDelete(name, kSaveKindProfile, false);
    SaveFsm::SetDoneCallback(&DeleteProfileDone);
    return 0;
}

// ScriptCB_StartSaveProfile(n): profile n (only 1) saved under its name when it is dirty.
int StartSaveProfile(lua_State* L) {
    if (lua_gettop(L) != 1) {
        lua_pushnil(L);
        return 1;
    }
    if (!lua_isnumber(L, 1) || static_cast<int>(lua_tonumber(L, 1)) != 1) return 0;
    s_savingIndex = 0;
    PlayerProfile* p = GetProfile(0);
    if (p->dirty == 0) return 0;
    MakeStoredProfileCopy(*p, &s_storedCopy);
    SaveFsm::ClearQueue();
    SaveFsm::QueueSave(p->name, kSaveKindProfile, &s_storedCopy, sizeof(s_storedCopy));
    SaveFsm::SetDoneCallback(&SaveProfileDone);
    return 0;
}

int PushBool(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

// ScriptCB_MarkMemoryCard(...): nothing to mark on a disk.
int MarkMemoryCard(lua_State*) { return 0; }
int CheckMemoryCardMark(lua_State* L) { return PushBool(L, SaveFsm::IsStorageMarked()); }
int IsMemoryCardUnformatted(lua_State* L) { return PushBool(L, SaveFsm::IsStorageUnformatted()); }
int IsMemoryCardInserted(lua_State* L) { return PushBool(L, SaveFsm::IsStoragePresent()); }

// ScriptCB_DoesProfileExistOnCard(n): profile 1 is named and a profile save carries the name.
int DoesProfileExistOnCard(lua_State* L) {
    const PlayerProfile* p = ProfileNumberArg(L, 1);
    if (p == nullptr) return 0;
    SaveFsm::RescanSaveList();
    return PushBool(L, p->name[0] != 0 && SaveFsm::GetSaveList().FindSave(p->name, kSaveKindProfile) != nullptr);
}

int InMemoryProfileMode(lua_State* L) { return PushBool(L, SaveFsm::IsInMemoryProfileMode()); }

int SetMemoryProfileMode(lua_State* L) {
    SaveFsm::SetInMemoryProfileMode(LuaArgBool(L, 1));
    return 0;
}

int CheckIfOkToExitMemoryMode(lua_State* L) { return PushBool(L, SaveFsm::CanLeaveInMemoryMode()); }

// One row {showstr = name, memslot = m} at index i of the table on the top.
void AddLoginRow(lua_State* L, int i, const char16_t* name, int memslot) {
    lua_newtable(L);
    PushLuaWideString(L, name);
    lua_setfield(L, -2, "showstr");
    LuaPushFloat(L, static_cast<float>(memslot));
    lua_setfield(L, -2, "memslot");
    lua_rawseti(L, -2, i);
}

// ScriptCB_GetLoginList(global, [addCurrent]): the profiles to offer, stored as that global;
// yields the profile capacity.
int GetLoginList(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) return 0;
    const std::string global = lua_tostring(L, 1);
    const bool addCurrent = LuaArgBool(L, 2);
    SaveFsm::RescanSaveList();
    lua_newtable(L);
    int c = 0;
    if (addCurrent) {
        int n = 0;
        SaveFsm::RewindSaveList();
        while (SaveFsm::FindSaveOfKind(kSaveKindProfile, nullptr) != nullptr) ++n;
        PlayerProfile* slot0 = GetProfile(0);
        if (slot0->unnamed == 0 && slot0->name[0] != 0 &&
            SaveFsm::GetSaveList().FindSave(slot0->name, kSaveKindProfile) == nullptr) {
            AddLoginRow(L, 1, slot0->name, 1);
            c = 1;
        }
        char16_t name[256];
        if (c + n < 1 && OvInputManager::GetPrimaryController() != 0 && DefaultNamePattern(name, 256)) {
            if (const PlayerProfile* current = GetCurrentProfile(); current != nullptr && current != slot0)
                *slot0 = *current;
            SaveFsm::MakeUniqueSaveName(name, 1);
            slot0->Rename(name);
            slot0->unnamed = 1;
            slot0->UpdateChecksum();
            slot0->dirty = 0;
            AddLoginRow(L, c + 1, name, 2);
            ++c;
        }
    }
    SaveFsm::RewindSaveList();
    int rows = c;
    while (const char16_t* file = SaveFsm::FindSaveOfKind(kSaveKindProfile, nullptr)) AddLoginRow(L, ++rows, file, 0);
    SaveFsm::RewindSaveList();
    SetProfileCount(rows);
    lua_setglobal(L, global.c_str());
    LuaCollectGarbage(false);
    LuaPushFloat(L, SaveFsm::IsInMemoryProfileMode() ? 1.0f : 1024.0f);
    return 1;
}

// ScriptCB_AddProfile(name): a new profile of that name in the primary slot, current; 1.
int AddProfile(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING) {
        lua_pushnil(L);
        return 1;
    }
    char16_t name[kProfileNameUnits + 1] = {};
    ReadLuaWideString(L, 1, name, kProfileNameUnits + 1);
    if (SaveFsm::IsInMemoryProfileMode()) ++s_inMemoryProfileCount;
    const int32_t slot = PrimarySlot();
    SetCurrentProfile(slot);
    if (PlayerProfile* p = GetProfile(slot)) {
        p->Clear();
        p->Reset(name);
        p->ResetPcOptions();
        p->UpdateChecksum();
    }
    MakeCurrentAndBind(slot);
    GiveNetName(0, name, 130);
    lua_pushnumber(L, 1);
    return 1;
}

// ScriptCB_SwapActiveProfileSlots(): one slot, nothing to swap.
int SwapActiveProfileSlots(lua_State*) { return 0; }

// ScriptCB_IsPlayerLoggedIn(): the current profile's number when it is named, else nil.
int IsPlayerLoggedIn(lua_State* L) {
    const PlayerProfile* p = GetCurrentProfile();
    if (p == nullptr || p->name[0] == 0) {
        lua_pushnil(L);
    } else {
        LuaPushFloat(L, static_cast<float>(GetCurrentProfileIndex() + 1));
    }
    return 1;
}

// ScriptCB_GetCurrentProfileNetName(): the current profile's shown name, nil when unnamed.
int GetCurrentProfileNetName(lua_State* L) {
    const PlayerProfile* p = GetCurrentProfile();
    if (p == nullptr || p->name[0] == 0) {
        lua_pushnil(L);
    } else {
        PushLuaWideString(L, p->GetDisplayName());
    }
    return 1;
}

// ScriptCB_GetCurrentProfileName(): the current profile's name, "" when there is no named one.
int GetCurrentProfileName(lua_State* L) {
    const PlayerProfile* p = GetCurrentProfile();
    if (p == nullptr || p->name[0] == 0) {
        lua_pushstring(L, "");
    } else {
        PushLuaWideString(L, p->name);
    }
    return 1;
}

// ScriptCB_GetProfileName(n): profile 1's name.
int GetProfileName(lua_State* L) {
    const PlayerProfile* p = ProfileNumberArg(L, 1);
    if (p == nullptr) return 0;
    PushLuaWideString(L, p->name);
    return 1;
}

// ScriptCB_GetCurrentPCTitleVersion(): the title and the program's version.
int GetCurrentPCTitleVersion(lua_State* L) {
    const std::string text = std::string("Halvorix Skirmora II v. ") + GetNetVersionText();
    lua_pushstring(L, text.c_str());
    return 1;
}

// ScriptCB_Logout([x]): profile 1 clean, no profile current.
int Logout(lua_State* L) {
    if (lua_gettop(L) > 1) return 0;
    PlayerProfile* p = GetProfile(0);
    p->UpdateChecksum();
    p->dirty = 0;
    SetCurrentProfile(-1);
    return 0;
}

// ScriptCB_TrimLoginName(text): without blanks at either end (99 bytes at most); false when empty.
int TrimLoginName(lua_State* L) {
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TSTRING) return PushBool(L, false);
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    std::string s(text, strnlen(text, length < 99 ? length : 99));
    size_t begin = 0, end = s.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(s[begin])) != 0) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(s[end - 1])) != 0) --end;
    if (begin == end) return PushBool(L, false);
    lua_pushlstring(L, s.data() + begin, end - begin);
    return 1;
}

// ScriptCB_GetUniqueLoginName(): the first free numbered default name; "" without a pattern.
int GetUniqueLoginName(lua_State* L) {
    char16_t pattern[256];
    if (!DefaultNamePattern(pattern, 256)) {
        lua_pushstring(L, "");
        return 1;
    }
    if (SaveFsm::IsInMemoryProfileMode()) {
        char16_t name[kProfileNameUnits + 1];
        for (int n = 1; n <= 2; ++n) {
            FormatNumberedName(name, kProfileNameUnits + 1, pattern, static_cast<uint32_t>(n));
            if (!InMemoryProfileHasName(name)) break;
        }
        PushLuaWideString(L, name);
        return 1;
    }
    SaveFsm::RescanSaveList();
    SaveFsm::MakeUniqueSaveName(pattern, 1);
    PushLuaWideString(L, pattern);
    return 1;
}

// ScriptCB_IsUniqueLoginName(name): no profile carries the name (saves compared without case).
int IsUniqueLoginName(lua_State* L) {
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TSTRING) {
        lua_pushnil(L);
        return 1;
    }
    char16_t name[kSaveNameCapacity] = {};
    ReadLuaWideString(L, 1, name, kSaveNameCapacity);
    bool unique;
    if (SaveFsm::IsInMemoryProfileMode()) {
        unique = !InMemoryProfileHasName(name);
    } else {
        SaveFsm::RescanSaveList();
        unique = SaveFsm::IsSaveNameFree(name, kSaveKindProfile);
    }
    return PushBool(L, unique);
}

}  // namespace

void MakeProfileCurrentAndBind(int32_t slot) { MakeCurrentAndBind(slot); }

const ScriptFunctionRow kProfileCallbackRows[] = {
    {"ScriptCB_IsCurProfileDirty", IsCurProfileDirty},
    {"ScriptCB_IsProfileDirty", IsProfileDirty},
    {"ScriptCB_SetProfileNotDirty", SetProfileNotDirty},
    {"ScriptCB_LoadSavePopupResult", LoadSavePopupResult},
    {"ScriptCB_DoInitialMemcardCheck", DoInitialMemcardCheck},
    {"ScriptCB_StartInitialMemcardCheck", StartInitialMemcardCheck},
    {"ScriptCB_StartPreOp", StartPreOp},
    {"ScriptCB_StartLoadProfile", StartLoadProfile},
    {"ScriptCB_MakeFakeProfiles", MakeFakeProfiles},
    {"ScriptCB_SetProfileAsDefault", SetProfileAsDefault},
    {"ScriptCB_RestoreDefaultProfile", RestoreDefaultProfile},
    {"ScriptCB_MarkCurrentProfile", MarkCurrentProfile},
    {"ScriptCB_ReloadMarkedProfile", ReloadMarkedProfile},
    {"ScriptCB_HasProfileChanged", HasProfileChanged},
    {"ScriptCB_StartDeleteProfile", StartDeleteProfile},
    {"ScriptCB_StartSaveProfile", StartSaveProfile},
    {"ScriptCB_StartLoadMetagame", ScriptStartLoadMetagame},
    {"ScriptCB_StartSaveMetagame", ScriptStartSaveMetagame},
    {"ScriptCB_IsCurrentMetagame", ScriptIsCurrentMetagame},
    {"ScriptCB_StartDeleteMetagame", ScriptStartDeleteMetagame},
    {"ScriptCB_StartLoadCampaign", ScriptStartLoadCampaign},
    {"ScriptCB_StartSaveCampaign", ScriptStartSaveCampaign},
    {"ScriptCB_IsCurrentCampaign", ScriptIsCurrentCampaign},
    {"ScriptCB_StartDeleteCampaign", ScriptStartDeleteCampaign},
    {"ScriptCB_MarkMemoryCard", MarkMemoryCard},
    {"ScriptCB_CheckMemoryCardMark", CheckMemoryCardMark},
    {"ScriptCB_IsMemoryCardUnformatted", IsMemoryCardUnformatted},
    {"ScriptCB_IsMemoryCardInsertted", IsMemoryCardInserted},
    {"ScriptCB_DoesProfileExistOnCard", DoesProfileExistOnCard},
    {"ScriptCB_InMemoryProfileMode", InMemoryProfileMode},
    {"ScriptCB_SetMemoryProfileMode", SetMemoryProfileMode},
    {"ScriptCB_CheckIfOkToExitMemoryMode", CheckIfOkToExitMemoryMode},
    {"ScriptCB_GetLoginList", GetLoginList},
    {"ScriptCB_AddProfile", AddProfile},
    {"ScriptCB_SwapActiveProfileSlots", SwapActiveProfileSlots},
    {"ScriptCB_IsPlayerLoggedIn", IsPlayerLoggedIn},
    {"ScriptCB_GetCurrentProfileNetName", GetCurrentProfileNetName},
    {"ScriptCB_GetCurrentProfileName", GetCurrentProfileName},
    {"ScriptCB_GetProfileName", GetProfileName},
    {"ScriptCB_GetCurrentPCTitleVersion", GetCurrentPCTitleVersion},
    {"ScriptCB_Logout", Logout},
    {"ScriptCB_TrimLoginName", TrimLoginName},
    {"ScriptCB_GetUniqueLoginName", GetUniqueLoginName},
    {"ScriptCB_IsUniqueLoginName", IsUniqueLoginName},
    {"ScriptCB_SaveMetagameState", ScriptSaveMetagameState},
    {"ScriptCB_LoadMetagameState", ScriptLoadMetagameState},
    {"ScriptCB_ClearMetagameState", ScriptClearMetagameState},
    {"ScriptCB_IsMetagameStateSaved", ScriptIsMetagameStateSaved},
    {"ScriptCB_SaveCampaignState", ScriptSaveCampaignState},
    {"ScriptCB_LoadCampaignState", ScriptLoadCampaignState},
    {"ScriptCB_ClearCampaignState", ScriptClearCampaignState},
    {"ScriptCB_IsCampaignStateSaved", ScriptIsCampaignStateSaved},
    {"ScriptCB_SetInTrainingMission", ScriptSetInTrainingMission},
    {"ScriptCB_GetInTrainingMission", ScriptGetInTrainingMission},
    {"ScriptCB_SaveMissionSetup", ScriptSaveMissionSetup},
    {"ScriptCB_LoadMissionSetup", ScriptLoadMissionSetup},
    {"ScriptCB_ClearMissionSetup", ScriptClearMissionSetup},
    {"ScriptCB_IsMissionSetupSaved", ScriptIsMissionSetupSaved},
    {"ScriptCB_GetSavedMetagameList", ScriptGetSavedMetagameList},
    {"ScriptCB_StartNewMetagame", ScriptStartNewMetagame},
    {"ScriptCB_DoesMetagameExistOnCard", ScriptDoesMetagameExistOnCard},
    {"ScriptCB_GetSavedCampaignList", ScriptGetSavedCampaignList},
    {"ScriptCB_StartNewCampaign", ScriptStartNewCampaign},
    {"ScriptCB_DoesCampaignExistOnCard", ScriptDoesCampaignExistOnCard},
};
const int kProfileCallbackRowCount = static_cast<int>(sizeof(kProfileCallbackRows) / sizeof(kProfileCallbackRows[0]));

void RegisterProfileCallbacks() { RegisterScriptTable(kProfileCallbackRows, kProfileCallbackRowCount); }
