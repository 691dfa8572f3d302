// Registration of the native functions that scripts call.
//
//   OpenLuaState();
//   RegisterScriptCallbacks();          // all nine tables, every load, before any script runs
//   RunMissionScriptBody("abc1a");      // the mission script, then its table once more
//   CallLuaGlobal("ScriptPreInit");
//
// A table is an array of rows {name, function}; a registrar assigns each row
// to the global of its name, in table order, so a later row (or table) of the
// same name replaces an earlier one. A row whose function is not built yet
// holds null: it is registered as a placeholder that writes the debug line
// "<name> not available" the first time it is called in a load and returns
// no result.
#pragma once

#include <lua5.1/lua.hpp>

struct ScriptFunctionRow {
    const char* name;
    lua_CFunction function;   // null: not built yet
};

enum class ScriptTable : int {
    General = 0,
    Profile,
    Option,
    MissionScript,
    Interface,
    Sound,
    Network,
    Statistics,
    PcOptions,
    Count,
};

// The rows of a table and their count.
const ScriptFunctionRow* GetScriptTable(ScriptTable table, int* rows);
void RegisterScriptTable(const ScriptFunctionRow* rows, int count);

// General, profile, option, mission-script, interface, sound, network,
// statistics, then the PC-options table.
void RegisterScriptCallbacks();
void RegisterProfileCallbacks();
void RegisterOptionCallbacks();
void RegisterMissionScriptApi();
void RegisterInterfaceCallbacks();
void RegisterSoundCallbacks();
void RegisterNetworkCallbacks();
void RegisterStatisticsCallbacks();

// The mission load's step for its script: RunLuaScript(name), and when the
// body ran, the mission-script table once more, so that globals the body
// defined under those names are the native functions again. Yields what
// RunLuaScript yields.
bool RunMissionScriptBody(const char* name);

// The function registered for rows that are not built yet (one upvalue: the name).
int ScriptFunctionPlaceholder(lua_State* L);
