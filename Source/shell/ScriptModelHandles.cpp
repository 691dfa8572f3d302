/*
 * Lets an address coming back from Lua be checked before it is used as a model. PushScriptModel
 * notes the address with its name hash, and FindScriptModel accepts it only if the model table
 * still gives that same address for the hash.
 */
#include "Source/shell/ScriptModelHandles.h"

#include <lua5.1/lua.hpp>

#include <cstdint>

#include "Graphics/PC/RedModel.h"

namespace {

constexpr int kHandles = 1024;

struct Handle {
    const void* address;
    uint32_t nameHash;
};
Handle s_handles[kHandles];
int s_count = 0;
int s_next = 0;   // the slot written next once all are in use

}  // namespace

void PushScriptModel(lua_State* L, RedModel* model) {
    if (model == nullptr) {
        lua_pushnil(L);
        return;
    }
    if (FindScriptModel(model) == nullptr) {
        const Handle h{model, model->GetNameHash()};
        if (s_count < kHandles) {
            s_handles[s_count++] = h;
        } else {
            s_handles[s_next] = h;
            // Runs 0 to 1,023 and back to 0, so the next slot overwritten is the one written
            // longest ago.
            s_next = (s_next + 1) % kHandles;
        }
    }
    lua_pushlightuserdata(L, model);
}

RedModel* FindScriptModel(const void* address) {
    if (address == nullptr) return nullptr;
    for (int i = 0; i < s_count; ++i) {
        if (s_handles[i].address != address) continue;
        RedModel* listed = RedModel::Find(s_handles[i].nameHash);
        return listed == address ? listed : nullptr;
    }
    return nullptr;
}

void ClearScriptModels() {
    s_count = 0;
    s_next = 0;
}
