#include "Source/script/LevelDataFunctions.h"

#include <lua5.1/lua.hpp>
#include <strings.h>

#include <cstdint>

#include "Source/ai/AiLevelServices.h"
#include "Source/core/LevelLoader.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/MissionSession.h"
#include "Source/core/ProfileServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/Team.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptArgs.h"
#include "Source/script/ScriptChunk.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

constexpr int kMaxDataFileArguments = 255;

// The dense-environment extra: a profile of this name in the mission below plays a further class on team 1.
constexpr uint32_t kDenseExtraProfileName = 0x5AB3C1E7u;
constexpr uint32_t kDenseExtraMission = 0x56D4EA52u;
constexpr const char* kDenseExtraFile = "SIDE\\snw.lvl";
constexpr const char* kDenseExtraClass = "snw_inf_grothel";

struct NameList {
    uint32_t hashes[kMaxDataFileNames];
    int count = 0;
    bool dropped = false;

    void Add(const char* name) {
        if (name == nullptr) return;
        if (count >= kMaxDataFileNames) {
            dropped = true;
            return;
        }
        hashes[count++] = HashName(name);
    }
};

// Every value of the table at `slot` that reads as a string.
void AddTableNames(lua_State* L, int slot, NameList* names) {
    lua_pushnil(L);
    while (lua_next(L, slot) != 0) {
        // Converting the value in place is safe: lua_next reads only the key.
        if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) names->Add(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
}

// The in-game interface: its script runs once the interface's level data is in.
void SetUpInGameInterface(lua_State* L) {
    lua_pushboolean(L, 1);
    lua_setglobal(L, "gFinalBuild");
    // First-person models, the zoom interface and the mission selection's team
    // names belong to modules not built yet.
    // DoLuaFile answers 0 for a script that ran and for a missing one.
    if (FindScriptChunk(HashName("game_interface")) == nullptr)
        SK_LOG(LOG_INFORM, "ReadDataFile: no script \"game_interface\"");
    else
        DoLuaFile("game_interface");
    FreeAllScriptBodies();
}

}  // namespace

int ScriptReadDataFile(lua_State* L) {
    const int count = LuaArgCount(L);
    if (count < 1 || count > kMaxDataFileArguments || !IsLuaArgString(L, 1)) return 0;
    const char* file = lua_tostring(L, 1);

    NameList names;
    for (int n = 2; n <= count; ++n) {
        if (IsLuaArgString(L, n)) {
            names.Add(lua_tostring(L, n));
        } else if (lua_type(L, n) == LUA_TTABLE) {
            AddTableNames(L, n, &names);
        }
    }
    if (names.dropped) SK_LOG(LOG_INFORM, "ReadDataFile(%s): more than %d names, the rest ignored", file, kMaxDataFileNames);

    if (!ReadLevelFile(file, names.count > 0 ? names.hashes : nullptr, names.count))
        SK_LOG(LOG_INFORM, "ReadDataFile: could not read %s", file);
    // The file may have brought the team names' texts.
    MissionList::PublishTeamNames();

    if (strcasecmp(file, "ingame.lvl") == 0) {
        CreateDefaultLowResSet();
        SetUpInGameInterface(L);
    }
    return 0;
}

int ScriptReadDataFileInGame(lua_State* L) {
    if (LuaArgCount(L) < 1 || !IsLuaArgString(L, 1)) return 0;
    const char* file = lua_tostring(L, 1);
    if (!ReadLevelFileWithHeap(file, -1, nullptr, 0, nullptr, 0))
        SK_LOG(LOG_INFORM, "ReadDataFileInGame: could not read %s", file);
    return 0;
}

int ScriptSetDenseEnvironment(lua_State* L) {
    const bool dense = lua_type(L, 1) == LUA_TSTRING ? strcasecmp(lua_tostring(L, 1), "true") == 0 : LuaArgBool(L, 1);
    SetDenseEnvironment(dense);
    if (IsNetworkGame() || GetMissionNameHash() != kDenseExtraMission || GetProfileNameHash(0) != kDenseExtraProfileName)
        return 0;
    const uint32_t section = HashName(kDenseExtraClass);
    if (!ReadLevelFile(kDenseExtraFile, &section, 1)) SK_LOG(LOG_INFORM, "SetDenseEnvironment: could not read %s", kDenseExtraFile);
    Team* team = Team::GetByIndex(1);
    if (EntityClass* cls = FindEntityClass(section); cls != nullptr && team != nullptr)
        team->AddClass(cls, 0, Team::kUnlimited);
    return 0;
}
