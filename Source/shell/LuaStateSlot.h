// Script state kept between screens: any list of Lua values packed into a
// compact byte form and deflated into a fixed slot (the metagame's 512 bytes,
// the campaign's 256, the mission setup's 256). The metagame and campaign
// slots are what their saves hold; the mission setup stays in memory.
//
//   // in a script callback, the arguments 1..top:
//   const int n = SaveLuaValues(L, GetMetagameStateSlot());   // -1: does not fit, slot kept
//   return LoadLuaValues(L, *GetMetagameStateSlot());         // the values, as results
//
// Packed form: a count byte, then per value its Lua type tag and payload
// (boolean byte, 4-byte float, zero-ended string, table rows ended by a zero
// tag, a function by the name of a global holding it). Numbers are stored as
// 32-bit floats, the scripts' number width. Main thread only.
#pragma once

#include <cstdint>

struct lua_State;

struct LuaStateSlot {
    uint8_t* buffer;
    int32_t capacity;
    int32_t length;   // of the deflated data; 0: empty
};

LuaStateSlot* GetMetagameStateSlot();
LuaStateSlot* GetCampaignStateSlot();
LuaStateSlot* GetMissionSetupSlot();

constexpr int kPackedLuaValuesBytes = 65536;
// Nesting deeper than this (a table holding itself, for one) is refused.
constexpr int kPackedLuaDepthLimit = 32;

// Packs the values at stack positions 1..top and deflates them into the slot: yields the
// deflated length (0 for no values, which empties the slot). More than 255 values, a
// packed form over 64 KiB, a table nested too deep or a result that does not fit the slot
// yield -1 and leave the slot as it was. The values stay on the stack.
int SaveLuaValues(lua_State* L, LuaStateSlot* slot);
// Pushes the slot's values in the order they were saved; yields their number (0 for an
// empty slot or one whose content does not unpack: then nothing is pushed).
int LoadLuaValues(lua_State* L, const LuaStateSlot& slot);

// One value at `index` into out[0..capacity); bytes written, -1 when it does not fit.
int PackLuaValue(lua_State* L, uint8_t* out, int capacity, int index, int depth = 0);
// One value from in[0..length) pushed; bytes read, -1 (nothing pushed) when it is cut short.
int UnpackLuaValue(lua_State* L, const uint8_t* in, int length, int depth = 0);
// zlib (level 9, 15-bit window, memory level 8); the bytes produced, 0 when zlib does not
// start, -1 when the output does not hold the whole stream.
int CompressBlock(uint8_t* out, int capacity, const uint8_t* in, int length);
// Inflates into a 64 KiB area; the bytes produced (0 when zlib does not start).
int ExpandBlock(uint8_t* out, const uint8_t* in, int length);
// True with the name of a global whose value is `object` pushed; false, stack unchanged.
bool FindGlobalNameOfValue(lua_State* L, const void* object);

// The "world" field of the mission setup's last value, at most 3 characters ("" when
// the slot is empty or the field missing).
void GetMissionSetupWorld(char out[4]);
bool HasSavedMetagameState();
bool IsInTrainingMission();
void SetInTrainingMission(bool on);
