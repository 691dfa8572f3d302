// The shell profile and save callbacks: 64 rows in registration order. Profile
// names travel as wide strings (UTF-16 bytes with their terminator).
#include <lua5.1/lua.hpp>

#include <string>

#include "Source/control/OvInputManager.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/SaveFsm.h"
#include "Source/script/LuaCall.h"
#include "Source/script/ScriptTables.h"
#include "base/Log.h"
#include "base/WideString.h"
#include "platform/win32/Utf8.h"

namespace {

int32_t s_inMemoryProfileCount = 0;
uint8_t s_loadFlags = 0;
int32_t s_savingIndex = 0;
int32_t s_previousIndex = 0;
// What goes to storage: the profile without its account password.
PlayerProfile s_storedCopy;

std::string Utf8(const char16_t* text) {
    std::string out;
    const size_t n = static_cast<size_t>(WideStringLength(text));
    for (size_t i = 0; i < n; ++i) AppendUtf8(out, NextUtf16(text, n, i, 0xFFFD));
    return out;
}

void CallDone(const char* function, bool success) { CallLuaFunctionBool(function, success); }

// The primary controller's profile slot (profiles are numbered like controllers).
int32_t PrimarySlot() {
    const int c = OvInputManager::GetPrimaryController();
    return c < 0 ? 0 : c;
}

void MakeCurrent(int32_t slot) {
    if (!SetCurrentProfile(slot) && slot == 0)
        SK_LOG(LOG_WARNING, "profile %s: stored checksum does not match", Utf8(GetProfile(0)->name).c_str());
}

void LoadProfileDone() {
    bool success = SaveFsm::SaveOperationSucceeded();
    PlayerProfile* p = GetProfile(0);
    if (success && (s_loadFlags & 1) != 0) {
        p->dirty = 0;
        p->unnamed = 0;
        if (!p->IsChecksumIntact()) SK_LOG(LOG_WARNING, "profile %s was damaged and is repaired", Utf8(p->name).c_str());
        p->Validate();
        SK_LOG(LOG_INFORM, "profile %s loaded", Utf8(p->name).c_str());
    } else if (!success) {
        ResetProfiles();
        StoreWorkingProfile(PrimarySlot(), nullptr);
        SetCurrentProfile(s_previousIndex);
        s_loadFlags = 0;
    }
    if ((s_loadFlags & 1) != 0) MakeCurrent(0);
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
            if (!SaveFsm::IsNoSaveMode())
                SK_LOG(LOG_INFORM, "profile %s saved to %s", Utf8(p->name).c_str(),
                       GetSavePath(p->name, kSaveKindProfile).c_str());
        }
    }
    CallDone("ifs_saveop_SaveProfileDone", success);
}

// ScriptCB_LoadSavePopupResult(button): the pop-up's answer, 1 to 3.
int LoadSavePopupResult(lua_State* L) {
    if (lua_gettop(L) != 1 || !lua_isnumber(L, 1)) return 0;
    const int button = static_cast<int>(lua_tonumber(L, 1));
    if (button >= 1 && button <= 3) SaveFsm::SetPopupResult(button);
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
        MakeCurrent(0);
        CallDone("ifs_saveop_LoadProfileDone", true);
        return 0;
    }
    GetProfile(0)->CopyToWorking();
    SaveFsm::ClearQueue();
    if ((s_loadFlags & 1) != 0) SaveFsm::QueueLoad(name, kSaveKindProfile, GetProfile(0), sizeof(PlayerProfile));
    SaveFsm::SetDoneCallback(&LoadProfileDone);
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
    MakeCurrent(slot);
    lua_pushnumber(L, 1);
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
        unique = s_inMemoryProfileCount == 0 || WideStringCompare(GetProfile(0)->name, name) != 0;
    } else {
        SaveFsm::GetSaveList().Scan();
        unique = SaveFsm::IsSaveNameFree(name, kSaveKindProfile);
    }
    lua_pushboolean(L, unique ? 1 : 0);
    return 1;
}

}  // namespace

const ScriptFunctionRow kProfileCallbackRows[] = {
    {"ScriptCB_IsCurProfileDirty", nullptr},
    {"ScriptCB_IsProfileDirty", nullptr},
    {"ScriptCB_SetProfileNotDirty", nullptr},
    {"ScriptCB_LoadSavePopupResult", LoadSavePopupResult},
    {"ScriptCB_DoInitialMemcardCheck", nullptr},
    {"ScriptCB_StartInitialMemcardCheck", nullptr},
    {"ScriptCB_StartPreOp", nullptr},
    {"ScriptCB_StartLoadProfile", StartLoadProfile},
    {"ScriptCB_MakeFakeProfiles", nullptr},
    {"ScriptCB_SetProfileAsDefault", nullptr},
    {"ScriptCB_RestoreDefaultProfile", nullptr},
    {"ScriptCB_MarkCurrentProfile", nullptr},
    {"ScriptCB_ReloadMarkedProfile", nullptr},
    {"ScriptCB_HasProfileChanged", nullptr},
    {"ScriptCB_StartDeleteProfile", nullptr},
    {"ScriptCB_StartSaveProfile", StartSaveProfile},
    {"ScriptCB_StartLoadMetagame", nullptr},
    {"ScriptCB_StartSaveMetagame", nullptr},
    {"ScriptCB_IsCurrentMetagame", nullptr},
    {"ScriptCB_StartDeleteMetagame", nullptr},
    {"ScriptCB_StartLoadCampaign", nullptr},
    {"ScriptCB_StartSaveCampaign", nullptr},
    {"ScriptCB_IsCurrentCampaign", nullptr},
    {"ScriptCB_StartDeleteCampaign", nullptr},
    {"ScriptCB_MarkMemoryCard", nullptr},
    {"ScriptCB_CheckMemoryCardMark", nullptr},
    {"ScriptCB_IsMemoryCardUnformatted", nullptr},
    {"ScriptCB_IsMemoryCardInsertted", nullptr},
    {"ScriptCB_DoesProfileExistOnCard", nullptr},
    {"ScriptCB_InMemoryProfileMode", nullptr},
    {"ScriptCB_SetMemoryProfileMode", nullptr},
    {"ScriptCB_CheckIfOkToExitMemoryMode", nullptr},
    {"ScriptCB_GetLoginList", nullptr},
    {"ScriptCB_AddProfile", AddProfile},
    {"ScriptCB_SwapActiveProfileSlots", nullptr},
    {"ScriptCB_IsPlayerLoggedIn", nullptr},
    {"ScriptCB_GetCurrentProfileNetName", nullptr},
    {"ScriptCB_GetCurrentProfileName", GetCurrentProfileName},
    {"ScriptCB_GetProfileName", nullptr},
    {"ScriptCB_GetCurrentPCTitleVersion", nullptr},
    {"ScriptCB_Logout", nullptr},
    {"ScriptCB_TrimLoginName", nullptr},
    {"ScriptCB_GetUniqueLoginName", nullptr},
    {"ScriptCB_IsUniqueLoginName", IsUniqueLoginName},
    {"ScriptCB_SaveMetagameState", nullptr},
    {"ScriptCB_LoadMetagameState", nullptr},
    {"ScriptCB_ClearMetagameState", nullptr},
    {"ScriptCB_IsMetagameStateSaved", nullptr},
    {"ScriptCB_SaveCampaignState", nullptr},
    {"ScriptCB_LoadCampaignState", nullptr},
    {"ScriptCB_ClearCampaignState", nullptr},
    {"ScriptCB_IsCampaignStateSaved", nullptr},
    {"ScriptCB_SetInTrainingMission", nullptr},
    {"ScriptCB_GetInTrainingMission", nullptr},
    {"ScriptCB_SaveMissionSetup", nullptr},
    {"ScriptCB_LoadMissionSetup", nullptr},
    {"ScriptCB_ClearMissionSetup", nullptr},
    {"ScriptCB_IsMissionSetupSaved", nullptr},
    {"ScriptCB_GetSavedMetagameList", nullptr},
    {"ScriptCB_StartNewMetagame", nullptr},
    {"ScriptCB_DoesMetagameExistOnCard", nullptr},
    {"ScriptCB_GetSavedCampaignList", nullptr},
    {"ScriptCB_StartNewCampaign", nullptr},
    {"ScriptCB_DoesCampaignExistOnCard", nullptr},
};
const int kProfileCallbackRowCount = static_cast<int>(sizeof(kProfileCallbackRows) / sizeof(kProfileCallbackRows[0]));

void RegisterProfileCallbacks() { RegisterScriptTable(kProfileCallbackRows, kProfileCallbackRowCount); }
