// Argument conventions of the native functions that scripts call.
//
//   int ScriptSetTeamName(lua_State* L) {
//       int team;
//       if (!LuaArgTeam(L, 1, &team)) return 0;      // rejected: behaves as an unknown name
//       const char* name = luaL_checkstring(L, 2);
//       ...
//   }
//   Entity* e = LuaArgObject(L, 1, HashName("GameObject"));   // null: no such object
//   if (e != nullptr) lua_pushlightuserdata(L, e); else lua_pushnil(L);
//
// Numbers are single-precision (LuaNumbers.h); integers are truncated toward
// zero. A number flag is false exactly when it is 0; a boolean argument
// follows Lua truth (0 counts as true). Light userdata from a script are
// never dereferenced before they are found among the live objects of their
// kind; a rejected argument gives no object, and the function then does
// nothing (or returns nil where it has a result).
#pragma once

#include <cstdint>

struct lua_State;
class Entity;
class EntityClass;
struct Matrix4;

// Shared operations.
int LuaArgCount(lua_State* L);
// Argument n is a number or a numeric string.
bool IsLuaArgNumber(lua_State* L, int n);
// Argument n is a string or a number.
bool IsLuaArgString(lua_State* L, int n);
// Length of the table argument n by the library's size rule (0 when not a table).
int LuaTableLength(lua_State* L, int n);
// Pushes element i of the table at slot n (raw access); nil when not a table.
void LuaPushTableItem(lua_State* L, int n, int i);
// A full collection when forced; otherwise one on every 64th call, skipped
// when the Lua allocator made no block since the last collection here.
void LuaCollectGarbage(bool force);

// Flags.
bool LuaArgBool(lua_State* L, int n);       // Lua truth
bool LuaArgNumberFlag(lua_State* L, int n); // number != 0 (a non-number is 0)

// Teams: a number 0..7 (or a numeric string); anything else is rejected.
constexpr int kScriptTeamCount = 8;
bool LuaArgTeam(lua_State* L, int n, int* team);
// Bit t (t modulo 32) of a team mask; false when the argument is not a number.
bool LuaArgTeamMask(lua_State* L, int n, uint32_t* mask);
constexpr uint32_t kAllTeamsMask = 0xFFFFFFFFu;
// Characters: an index 0..count-1.
bool LuaArgCharacter(lua_State* L, int n, int characterCount, int* index);

// Objects: a light userdata naming a live entity, or a name looked up in the
// object-id table; the object must be of the kind `typeId` (the NameHash of
// "GameObject", "EntityGeometry", "EntityEx", "Entity", "FlagItem").
Entity* LuaArgObject(lua_State* L, int n, uint32_t typeId);
// Classes: a light userdata naming a listed class, or a class name.
EntityClass* LuaArgClass(lua_State* L, int n);

// Timers, regions and effects belong to modules that register their lookups
// here: a name lookup (null for none) and a liveness test for addresses that
// come back from scripts. Until a module registers, nothing of its kind is found.
enum class ScriptThingKind : int { Timer = 0, Region = 1, Effect = 2 };
using ScriptNameLookup = void* (*)(uint32_t nameHash);
using ScriptLiveTest = bool (*)(const void* address);
void SetScriptThingLookup(ScriptThingKind kind, ScriptNameLookup byName, ScriptLiveTest isLive);
void* LuaArgTimer(lua_State* L, int n);
void* LuaArgRegion(lua_State* L, int n);
// Effects are light userdata only; null gives no effect.
void* LuaArgEffect(lua_State* L, int n);

// Matrices: a full userdata of exactly 64 bytes, copied out; false otherwise.
bool LuaArgMatrix(lua_State* L, int n, Matrix4* out);
// A new 64-byte full userdata holding the matrix, no metatable.
void LuaPushMatrix(lua_State* L, const Matrix4& matrix);

// The debug line of a rejected argument: "<function>: argument <n> ignored (<why>)".
void LuaArgRejected(const char* function, int n, const char* why);
// Argument n is a number that is finite as a float; otherwise false and the debug line.
bool LuaArgFiniteFloat(lua_State* L, int n, const char* function, float* value);

// Results: a light userdata, or nil for null.
void LuaPushPointerOrNil(lua_State* L, const void* pointer);
