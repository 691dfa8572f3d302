// The metagame and campaign save callbacks and the three script-state slots'
// callbacks. A metagame (kind 2) or campaign (kind 3) save holds its whole slot
// buffer under a name made of a display name and the time of saving.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstring>

#include "Source/control/OvInputManager.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/SaveFsm.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/shell/LuaStateSlot.h"
#include "Source/shell/ProfileCallbacksLocal.h"
#include "base/Log.h"
#include "base/WideString.h"

namespace {

// Shared size, in char16_t units, of the name buffers below. NameArg and the WideStringCopy calls
// between those buffers pass it as the limit, so shrinking one buffer alone would let them write
// past its end.
constexpr int kNameCapacity = 128;
// The queue keeps 65 characters of a name: a display name is cut so that its stamp stays whole.
constexpr int kDisplayNameLimit = SaveFsm::kQueueNameCapacity - 1 - 8;

// What differs between metagame and campaign, so that one set of handlers serves both. An empty
// `current` means no save of the kind is current. `loading` holds the requested name while a load
// runs and becomes `current` only when that load succeeds.
struct SaveKind {
    int32_t kind;
    LuaStateSlot* (*slot)();
    const char* what;
    const char* loadDone;
    const char* saveDone;
    const char* deleteDone;
    char16_t current[kNameCapacity];
    char16_t loading[kNameCapacity];
};

SaveKind s_metagame{kSaveKindMetagame, &GetMetagameStateSlot, "metagame", "ifs_saveop_LoadMetagameDone",
                    "ifs_saveop_SaveMetagameDone", "ifs_saveop_DeleteMetagameDone", {}, {}};
SaveKind s_campaign{kSaveKindCampaign, &GetCampaignStateSlot, "campaign", "ifs_saveop_LoadCampaignDone",
                    "ifs_saveop_SaveCampaignDone", "ifs_saveop_DeleteCampaignDone", {}, {}};
// The kind whose operation runs (one queue at a time).
SaveKind* s_active = &s_metagame;

// Zeroes the whole buffer, not just the used part, because StartSave queues all `capacity` bytes
// whatever `length` says. The zero `length` is what the state-saved queries test.
void EmptySlot(LuaStateSlot* slot) {
    // The old stream goes too: a later save of the empty slot must not bring it back.
    std::memset(slot->buffer, 0, static_cast<size_t>(slot->capacity));
    slot->length = 0;
}

// Completion of the load queued by StartLoad; it finds its kind through s_active, as the callback
// takes no argument. The slot is settled before the script is called, so the script's handler can
// read the state back at once.
void LoadDone() {
    const bool success = SaveFsm::SaveOperationSucceeded();
    LuaStateSlot* slot = s_active->slot();
    if (success) {
        // The load was queued for the full capacity and no shorter stream length is known here, so
        // the whole buffer counts as used.
        slot->length = slot->capacity;
        WideStringCopy(s_active->current, s_active->loading, kNameCapacity);
    } else {
        // The load was aimed straight at the slot buffer, so after a failure its contents can't be
        // relied on and are dropped.
        EmptySlot(slot);
    }
    CallLuaFunctionBool(s_active->loadDone, success);
}

void SaveDone() { CallLuaFunctionBool(s_active->saveDone, SaveFsm::SaveOperationSucceeded()); }
void DeleteDone() { CallLuaFunctionBool(s_active->deleteDone, SaveFsm::SaveOperationSucceeded()); }

// Argument n as a save name (empty when it is not a string); true when it was a string.
bool NameArg(lua_State* L, int n, char16_t* out) {
    out[0] = 0;
    if (lua_type(L, n) != LUA_TSTRING) return false;
    ReadLuaWideString(L, n, out, kNameCapacity);
    return true;
}

int StartLoad(lua_State* L, SaveKind& k) {
    char16_t name[kNameCapacity];
    NameArg(L, 1, name);
    s_active = &k;
    // The name outlives this call here: the local array is gone by the time LoadDone needs it.
    WideStringCopy(k.loading, name, kNameCapacity);
    LuaStateSlot* slot = k.slot();
    SaveFsm::ClearQueue();
    SaveFsm::QueueLoad(name, k.kind, slot->buffer, static_cast<uint32_t>(slot->capacity));
    SaveFsm::SetDoneCallback(&LoadDone);
    return 0;
}

// Argument 1 is the file name being replaced, if any, and argument 2 the display name. Without a
// string in argument 2 the primary controller's profile name is used, or an empty one if there is
// no profile.
int StartSave(lua_State* L, SaveKind& k) {
    char16_t old[kNameCapacity], display[kNameCapacity];
    const bool replacing = NameArg(L, 1, old) && old[0] != 0;
    if (!NameArg(L, 2, display)) {
        const PlayerProfile* p = GetProfile(OvInputManager::GetPrimaryController());
        WideStringCopy(display, p != nullptr ? p->name : u"", kNameCapacity);
    }
    // Must come before the stamp is appended, since a cut afterwards would remove the stamp. A
    // shorter name is unaffected, because this only writes beyond its own terminator.
    display[kDisplayNameLimit] = 0;
    char16_t name[kNameCapacity];
    AppendSaveTimeStamp(name, display);
    s_active = &k;
    LuaStateSlot* slot = k.slot();
    SaveFsm::ClearQueue();
    // The last queued runs first: the save, then the old one's removal (never the new file's).
    if (replacing && WideStringCompare(old, name) != 0) SaveFsm::QueueDelete(old, k.kind, true);
    // Queues the full buffer rather than `length` bytes, which matches the size StartLoad asks
    // for.
    SaveFsm::QueueSave(name, k.kind, slot->buffer, static_cast<uint32_t>(slot->capacity));
    SaveFsm::SetDoneCallback(&SaveDone);
    return 0;
}

int StartDelete(lua_State* L, SaveKind& k) {
    char16_t name[kNameCapacity];
    const bool named = NameArg(L, 1, name);
    s_active = &k;
    SaveFsm::ClearQueue();
    // Without a string argument nothing is queued, yet the done callback is still set.
    if (named) SaveFsm::QueueDelete(name, k.kind, false);
    SaveFsm::SetDoneCallback(&DeleteDone);
    return 0;
}

int PushBool(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

// Captures the script's values in the slot. A negative length means they did not fit, and the
// slot's `length` is left as it was; zero means nothing was stored, and the slot is emptied. The
// script gets no result from this call.
int SaveState(lua_State* L, LuaStateSlot* slot, const char* what) {
    const int length = SaveLuaValues(L, slot);
    if (length < 0) {
        SK_LOG(LOG_WARNING, "%s state not kept: it does not fit its %d bytes", what, static_cast<int>(slot->capacity));
    } else if (length == 0) {
        EmptySlot(slot);
    } else {
        slot->length = length;
    }
    return 0;
}

int ClearState(LuaStateSlot* slot) {
    EmptySlot(slot);
    return 0;
}

struct ListEntry {
    char16_t fileName[kSaveNameCapacity];
    char16_t display[kNameCapacity];
    char16_t date[kNameCapacity];
    bool isCurrent;
};
// One scratch array for both kinds, refilled on each SavedList call. Only the first n entries
// belong to the current call; later ones may be left from a longer list.
ListEntry s_entries[SaveList::kCapacity];

// The saves of the kind as a table of {filename, namestr, datestr, isCurrent}: the current
// one first, then the newest first; and the number 1024.
int SavedList(lua_State* L, const SaveKind& k) {
    SaveFsm::RescanSaveList();
    lua_newtable(L);
    int n = 0;
    // FindSaveOfKind moves on with each call, so the walk has to start from the beginning. The
    // second rewind, after the loop, matters too, as a full array ends the walk early.
    SaveFsm::RewindSaveList();
    while (const char16_t* file = SaveFsm::FindSaveOfKind(k.kind, nullptr)) {
        if (n == SaveList::kCapacity) break;
        ListEntry& e = s_entries[n++];
        WideStringCopy(e.fileName, file, kSaveNameCapacity);
        SplitSaveName(e.date, file, e.display);
        // The test for an empty `current` keeps any entry from being marked when no save is
        // current.
        e.isCurrent = k.current[0] != 0 && WideStringCompare(k.current, file) == 0;
    }
    SaveFsm::RewindSaveList();
    // Dates are compared as text, so newest first relies on date strings that sort in time order.
    // With dates a, b and c, where b is current, the result is b, c, a. Equal dates keep the order
    // in which they were found.
    std::stable_sort(s_entries, s_entries + n, [](const ListEntry& a, const ListEntry& b) {
        if (a.isCurrent != b.isCurrent) return a.isCurrent;
        return WideStringCompare(a.date, b.date) > 0;
    });
    for (int i = 0; i < n; ++i) {
        lua_newtable(L);
        PushLuaWideString(L, s_entries[i].fileName);
        lua_setfield(L, -2, "filename");
        PushLuaWideString(L, s_entries[i].display);
        lua_setfield(L, -2, "namestr");
        PushLuaWideString(L, s_entries[i].date);
        lua_setfield(L, -2, "datestr");
        lua_pushboolean(L, s_entries[i].isCurrent ? 1 : 0);
        lua_setfield(L, -2, "isCurrent");
        // Pops the finished row and stores it in the list beneath, with Lua's indices starting at
        // 1. The list is then on top again for the next row.
        lua_rawseti(L, -2, i + 1);
    }
    LuaCollectGarbage(false);
    LuaPushFloat(L, 1024.0f);
    return 2;
}

// Only forgets which save is current; the state slot keeps its contents, and clearing it is a
// separate call.
int StartNew(SaveKind& k) {
    k.current[0] = 0;
    return 0;
}

// Gives three answers: nil when the argument is not a string, otherwise true or false. The rescan
// makes the answer reflect the saves present now rather than an earlier scan.
int ExistsOnCard(lua_State* L, const SaveKind& k) {
    if (lua_type(L, 1) != LUA_TSTRING) {
        lua_pushnil(L);
        return 1;
    }
    char16_t name[kNameCapacity];
    NameArg(L, 1, name);
    SaveFsm::RescanSaveList();
    return PushBool(L, SaveFsm::GetSaveList().FindSave(name, k.kind) != nullptr);
}

}  // namespace

int ScriptStartLoadMetagame(lua_State* L) { return StartLoad(L, s_metagame); }
int ScriptStartSaveMetagame(lua_State* L) { return StartSave(L, s_metagame); }
// Ignores its arguments: it tells whether any metagame save is current, not whether a given one
// is.
int ScriptIsCurrentMetagame(lua_State* L) { return PushBool(L, s_metagame.current[0] != 0); }
int ScriptStartDeleteMetagame(lua_State* L) { return StartDelete(L, s_metagame); }
int ScriptStartLoadCampaign(lua_State* L) { return StartLoad(L, s_campaign); }
int ScriptStartSaveCampaign(lua_State* L) { return StartSave(L, s_campaign); }
int ScriptIsCurrentCampaign(lua_State* L) { return PushBool(L, s_campaign.current[0] != 0); }
int ScriptStartDeleteCampaign(lua_State* L) { return StartDelete(L, s_campaign); }

int ScriptSaveMetagameState(lua_State* L) { return SaveState(L, GetMetagameStateSlot(), "metagame"); }
// The value from LoadLuaValues is returned straight to Lua, which takes it as the number of
// results on the stack.
int ScriptLoadMetagameState(lua_State* L) { return LoadLuaValues(L, *GetMetagameStateSlot()); }
int ScriptClearMetagameState(lua_State*) { return ClearState(GetMetagameStateSlot()); }
int ScriptIsMetagameStateSaved(lua_State* L) { return PushBool(L, GetMetagameStateSlot()->length != 0); }
int ScriptSaveCampaignState(lua_State* L) { return SaveState(L, GetCampaignStateSlot(), "campaign"); }
int ScriptLoadCampaignState(lua_State* L) { return LoadLuaValues(L, *GetCampaignStateSlot()); }
int ScriptClearCampaignState(lua_State*) { return ClearState(GetCampaignStateSlot()); }
int ScriptIsCampaignStateSaved(lua_State* L) { return PushBool(L, GetCampaignStateSlot()->length != 0); }

int ScriptSetInTrainingMission(lua_State* L) {
    // With any argument count other than one the flag stays unchanged.
    if (lua_gettop(L) == 1) SetInTrainingMission(LuaArgBool(L, 1));
    return 0;
}

int ScriptGetInTrainingMission(lua_State* L) {
    // Called with arguments, it returns no value at all, which a script reads as nil rather than
    // false.
    if (lua_gettop(L) != 0) return 0;
    return PushBool(L, IsInTrainingMission());
}

// Mission setup has a state slot but no SaveKind, so the queued file operations above never touch
// it.
int ScriptSaveMissionSetup(lua_State* L) { return SaveState(L, GetMissionSetupSlot(), "mission setup"); }
int ScriptLoadMissionSetup(lua_State* L) { return LoadLuaValues(L, *GetMissionSetupSlot()); }
int ScriptClearMissionSetup(lua_State*) { return ClearState(GetMissionSetupSlot()); }
int ScriptIsMissionSetupSaved(lua_State* L) { return PushBool(L, GetMissionSetupSlot()->length != 0); }

int ScriptGetSavedMetagameList(lua_State* L) { return SavedList(L, s_metagame); }
int ScriptStartNewMetagame(lua_State*) { return StartNew(s_metagame); }
int ScriptDoesMetagameExistOnCard(lua_State* L) { return ExistsOnCard(L, s_metagame); }
int ScriptGetSavedCampaignList(lua_State* L) { return SavedList(L, s_campaign); }
int ScriptStartNewCampaign(lua_State*) { return StartNew(s_campaign); }
int ScriptDoesCampaignExistOnCard(lua_State* L) { return ExistsOnCard(L, s_campaign); }
