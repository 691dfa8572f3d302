/*
 * Packs Lua values into tagged bytes, deflates them into one of three fixed slots and reverses
 * both steps on loading. SaveLuaValues runs PackLuaValue over the stack into a shared work area,
 * then CompressBlock; LoadLuaValues runs ExpandBlock into that same area, then UnpackLuaValue. As
 * both directions overwrite the area, nothing in it outlives a call. Functions travel by global
 * name and light userdata by their index in a list kept in memory, so both are resolved anew on
 * loading. The pack and unpack functions must change together, since each reads exactly what the
 * other writes.
 */
#include "Source/shell/LuaStateSlot.h"

#include <lua5.1/lua.hpp>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "Source/script/LuaRuntime.h"

namespace {

// Each size appears again as the capacity in the slot below. Change both together, as the saving
// code trusts the capacity when it copies.
uint8_t s_metagameBuffer[512];
uint8_t s_campaignBuffer[256];
uint8_t s_missionSetupBuffer[256];
LuaStateSlot s_metagame{s_metagameBuffer, 512, 0};
LuaStateSlot s_campaign{s_campaignBuffer, 256, 0};
LuaStateSlot s_missionSetup{s_missionSetupBuffer, 256, 0};
bool s_trainingMission = false;

// The one work area of packing and of unpacking (not from a heap).
uint8_t s_work[kPackedLuaValuesBytes];

// Light userdata are addresses of this run: the packed form holds their index here.
constexpr int kLightUserdataCapacity = 256;
// Entries are only ever added, so an index handed out stays valid until the process ends.
const void* s_lightUserdata[kLightUserdataCapacity];
int s_lightUserdataCount = 0;

// An address seen before gets its old index back, so it takes one entry however often it is saved.
// With the list full, the result is 0xFFFFFFFF, which is never below the count and therefore
// unpacks as nil.
uint32_t LightUserdataIndex(const void* p) {
    for (int i = 0; i < s_lightUserdataCount; ++i)
        if (s_lightUserdata[i] == p) return static_cast<uint32_t>(i);
    if (s_lightUserdataCount == kLightUserdataCapacity) return 0xFFFFFFFFu;
    s_lightUserdata[s_lightUserdataCount] = p;
    return static_cast<uint32_t>(s_lightUserdataCount++);
}

// Writes the lowest byte first whatever the machine's byte order; GetU32 reads it back the same
// way.
void PutU32(uint8_t* out, uint32_t v) {
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v >> 16);
    out[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t GetU32(const uint8_t* in) {
    // The top byte is cast before the shift: as a plain int, a value of 128 or more would be
    // shifted into the sign bit.
    return in[0] | in[1] << 8 | in[2] << 16 | static_cast<uint32_t>(in[3]) << 24;
}

// A zero-ended text of at most capacity - 1 bytes (a text holding a zero byte is cut there).
int PutText(uint8_t* out, int capacity, const char* text, size_t length) {
    const size_t n = strnlen(text, length);
    if (n + 1 > static_cast<size_t>(capacity)) return -1;
    std::memcpy(out, text, n);
    out[n] = 0;
    return static_cast<int>(n) + 1;
}

// The length of the zero-ended text at in[0..length), -1 when it has no end.
int TextLength(const uint8_t* in, int length) {
    const void* end = std::memchr(in, 0, static_cast<size_t>(length));
    return end != nullptr ? static_cast<int>(static_cast<const uint8_t*>(end) - in) : -1;
}

// zlib's working memory, zero-filled.
voidpf ZeroedAlloc(voidpf, uInt items, uInt size) { return std::calloc(items, size); }
void ZeroedFree(voidpf, voidpf p) { std::free(p); }

}  // namespace

LuaStateSlot* GetMetagameStateSlot() { return &s_metagame; }
LuaStateSlot* GetCampaignStateSlot() { return &s_campaign; }
LuaStateSlot* GetMissionSetupSlot() { return &s_missionSetup; }

bool HasSavedMetagameState() { return s_metagame.length != 0; }
bool IsInTrainingMission() { return s_trainingMission; }
void SetInTrainingMission(bool on) { s_trainingMission = on; }

// Compares by identity, walking the whole globals table in the worst case. When several globals
// hold the object, which name is found depends on the table's walk order.
bool FindGlobalNameOfValue(lua_State* L, const void* object) {
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        // Only a string key names a global the loader can read back.
        if (lua_type(L, -2) == LUA_TSTRING && lua_topointer(L, -1) == object) {
            // Pops the value only: the key stays on the stack as the result. In the other case
            // lua_next needs the key to go on, and it removes the last one itself at the end.
            lua_pop(L, 1);
            return true;
        }
        lua_pop(L, 1);
    }
    return false;
}

// Writes the type tag, then the payload, and recurses for table rows. The stack is back at its old
// height on every way out, which the table walk relies on.
int PackLuaValue(lua_State* L, uint8_t* out, int capacity, int index, int depth) {
    if (capacity < 1 || depth > kPackedLuaDepthLimit || !lua_checkstack(L, 4)) return -1;
    // Working on a copy lets index be relative to the top, as in the calls for rows, and gives the
    // table walk a fixed place to find its table.
    lua_pushvalue(L, index);
    const int type = lua_type(L, -1);
    out[0] = static_cast<uint8_t>(type);
    int used = 1;
    switch (type) {
        case LUA_TBOOLEAN:
            if (capacity < 2) used = -1;
            else out[used++] = lua_toboolean(L, -1) != 0 ? 1 : 0;
            break;
        case LUA_TLIGHTUSERDATA:
        case LUA_TNUMBER:
            if (capacity < 5) {
                used = -1;
            } else if (type == LUA_TNUMBER) {
                // Where lua_Number is a double, this loses precision: whole numbers are sure to
                // survive only up to 16,777,216.
                const float f = static_cast<float>(lua_tonumber(L, -1));
                uint32_t bits;
                std::memcpy(&bits, &f, 4);
                PutU32(out + 1, bits);
                used = 5;
            } else {
                PutU32(out + 1, LightUserdataIndex(lua_touserdata(L, -1)));
                used = 5;
            }
            break;
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            const int n = PutText(out + 1, capacity - 1, text, length);
            used = n < 0 ? -1 : 1 + n;
            break;
        }
        case LUA_TTABLE:
            // Rows follow each other as key, then value, up to a zero byte. Zero is the tag of
            // nil, which lua_next never gives as a key, so it cannot be mistaken for a row. The
            // table {a = 1} takes 10 bytes: tag 1, key 3, number 5, end 1.
            lua_pushnil(L);
            while (used >= 0 && lua_next(L, -2) != 0) {
                // The key lies below the value, at -2 and -1. A row whose key does not fit skips
                // its value and counts as failed.
                const int key = PackLuaValue(L, out + used, capacity - used, -2, depth + 1);
                const int value = key < 0 ? -1 : PackLuaValue(L, out + used + key, capacity - used - key, -1, depth + 1);
                lua_pop(L, 1);
                if (value < 0) {
                    lua_pop(L, 1);   // the key: the walk stops here
                    used = -1;
                } else {
                    used += key + value;
                }
            }
            if (used >= 0) {
                if (used >= capacity) used = -1;
                else out[used++] = 0;
            }
            break;
        case LUA_TFUNCTION:
            // A function held by no global under a string key is stored as an empty name, which
            // loads as nil.
            if (FindGlobalNameOfValue(L, lua_topointer(L, -1))) {
                size_t length = 0;
                const char* name = lua_tolstring(L, -1, &length);
                const int n = PutText(out + 1, capacity - 1, name, length);
                lua_pop(L, 1);
                used = n < 0 ? -1 : 1 + n;
            } else if (capacity < 2) {
                used = -1;
            } else {
                out[used++] = 0;
            }
            break;
        default:   // nil, full userdata, thread: the tag alone
            break;
    }
    lua_pop(L, 1);
    return used;
}

// Mirrors PackLuaValue: exactly one value is pushed on success and none on -1. The length is
// tested before each payload is read, so cut or damaged bytes are not read past their end.
int UnpackLuaValue(lua_State* L, const uint8_t* in, int length, int depth) {
    if (length < 1 || depth > kPackedLuaDepthLimit || !lua_checkstack(L, 4)) return -1;
    switch (in[0]) {
        case LUA_TBOOLEAN:
            if (length < 2) return -1;
            lua_pushboolean(L, in[1] != 0 ? 1 : 0);
            return 2;
        case LUA_TLIGHTUSERDATA: {
            if (length < 5) return -1;
            const uint32_t i = GetU32(in + 1);
            // An index beyond the list, including the mark for a full one, becomes nil.
            if (i < static_cast<uint32_t>(s_lightUserdataCount)) {
                lua_pushlightuserdata(L, const_cast<void*>(s_lightUserdata[i]));
            } else {
                lua_pushnil(L);
            }
            return 5;
        }
        case LUA_TNUMBER: {
            if (length < 5) return -1;
            const uint32_t bits = GetU32(in + 1);
            float f;
            std::memcpy(&f, &bits, 4);
            lua_pushnumber(L, static_cast<lua_Number>(f));
            return 5;
        }
        case LUA_TSTRING: {
            const int n = TextLength(in + 1, length - 1);
            if (n < 0) return -1;
            lua_pushlstring(L, reinterpret_cast<const char*>(in + 1), static_cast<size_t>(n));
            // The text plus two bytes: the tag before it and the zero after it.
            return n + 2;
        }
        case LUA_TTABLE: {
            lua_newtable(L);
            int used = 1;
            bool ok = true;
            while (ok && used < length && in[used] != 0) {
                const int key = UnpackLuaValue(L, in + used, length - used, depth + 1);
                const int value = key < 0 ? -1 : UnpackLuaValue(L, in + used + key, length - used - key, depth + 1);
                if (value < 0) {
                    // Only the key can be left over here: a failed call pushes nothing itself.
                    if (key >= 0) lua_pop(L, 1);
                    ok = false;
                    break;
                }
                used += key + value;
                // A nil key (tag 0 stands only at a table's end) or a NaN key cannot be stored.
                const bool nanKey = lua_type(L, -2) == LUA_TNUMBER && lua_tonumber(L, -2) != lua_tonumber(L, -2);
                // Such a key can arise from a function without a global name, which loads as nil.
                // Storing it would raise a Lua error, so the row is dropped and the walk goes on.
                if (lua_isnil(L, -2) || nanKey) {
                    lua_pop(L, 2);
                } else {
                    lua_rawset(L, -3);
                }
            }
            // Reaching the end of the input without the zero tag means that the table was cut
            // short. The partly filled table is popped to keep the rule that a failure pushes
            // nothing.
            if (!ok || used >= length) {
                lua_pop(L, 1);
                return -1;
            }
            return used + 1;
        }
        case LUA_TFUNCTION: {
            const int n = TextLength(in + 1, length - 1);
            if (n < 0) return -1;
            if (n == 0) {
                lua_pushnil(L);
            } else {
                // Gives whatever the global holds at loading time, so a function redefined since
                // the save comes back in its new form, and a removed one as nil.
                lua_getglobal(L, reinterpret_cast<const char*>(in + 1));
            }
            return n + 2;
        }
        default:
            lua_pushnil(L);
            return 1;
    }
}

int CompressBlock(uint8_t* out, int capacity, const uint8_t* in, int length) {
    z_stream z{};
    z.zalloc = &ZeroedAlloc;
    z.zfree = &ZeroedFree;
    if (deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return 0;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(length);
    z.next_out = out;
    z.avail_out = static_cast<uInt>(capacity);
    const int result = deflate(&z, Z_FINISH);
    // Read before deflateEnd, while the stream is still in use.
    const int produced = static_cast<int>(z.total_out);
    deflateEnd(&z);
    // A stream cut off by the end of the output would read back as garbage.
    return result == Z_STREAM_END ? produced : -1;
}

// out must have room for kPackedLuaValuesBytes, the limit given to zlib. Data that ends early
// still yields the bytes produced so far; UnpackLuaValue then notices a value that is cut short.
int ExpandBlock(uint8_t* out, const uint8_t* in, int length) {
    z_stream z{};
    z.zalloc = &ZeroedAlloc;
    z.zfree = &ZeroedFree;
    if (inflateInit2(&z, 15) != Z_OK) return 0;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(length);
    z.next_out = out;
    z.avail_out = kPackedLuaValuesBytes;
    inflate(&z, Z_FINISH);
    const int produced = static_cast<int>(z.total_out);
    inflateEnd(&z);
    return produced;
}

// Fills the slot's buffer but not its length field. The caller stores the returned length there,
// and keeps the old one on -1, since LoadLuaValues goes by that field.
int SaveLuaValues(lua_State* L, LuaStateSlot* slot) {
    const int n = lua_gettop(L);
    if (n < 1) return 0;
    // The count has to fit the single byte at the start of the packed form.
    if (n > 255) return -1;
    s_work[0] = static_cast<uint8_t>(n);
    int used = 1;
    for (int i = 1; i <= n; ++i) {
        const int bytes = PackLuaValue(L, s_work + used, kPackedLuaValuesBytes - used, i);
        if (bytes < 0) return -1;
        used += bytes;
    }
    // Deflated aside first: a result that does not fit leaves the slot as it was.
    uint8_t packed[512];
    const int capacity = slot->capacity < static_cast<int>(sizeof packed) ? slot->capacity : static_cast<int>(sizeof packed);
    const int length = CompressBlock(packed, capacity, s_work, used);
    if (length <= 0) return -1;
    std::memcpy(slot->buffer, packed, static_cast<size_t>(length));
    return length;
}

int LoadLuaValues(lua_State* L, const LuaStateSlot& slot) {
    if (slot.length <= 0) return 0;
    // The stored length is capped at the capacity, so a wrong one cannot make the read leave the
    // buffer.
    const int length = slot.length < slot.capacity ? slot.length : slot.capacity;
    const int expanded = ExpandBlock(s_work, slot.buffer, length);
    if (expanded < 1) return 0;
    const int n = s_work[0];
    int at = 1;
    for (int i = 0; i < n; ++i) {
        const int bytes = UnpackLuaValue(L, s_work + at, expanded - at, 0);
        // i values have been pushed by now, and all are removed, so the caller sees either the
        // full count or an unchanged stack. Running out of bytes before the count is reached ends
        // here too.
        if (bytes < 0) {
            // A damaged slot gives nothing rather than part of its values.
            lua_pop(L, i);
            return 0;
        }
        at += bytes;
    }
    return n;
}

// Loads the whole slot, looks at its last value and pops everything again, so the state's stack
// ends as it began. out is an empty text from the start, which covers each early return.
void GetMissionSetupWorld(char out[4]) {
    out[0] = 0;
    lua_State* L = GetLuaState();
    if (L == nullptr) return;
    const int n = LoadLuaValues(L, s_missionSetup);
    if (n < 1) return;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "world");
        if (lua_type(L, -1) == LUA_TSTRING) {
            // Copies at most 3 characters; strncpy writes no end zero when the text is longer, so
            // the next line sets it.
            std::strncpy(out, lua_tostring(L, -1), 3);
            out[3] = 0;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, n);
}
