/*
 * Places elements made by Lua scripts under a parent found from their dotted name, and remembers
 * the latest one in a shared cursor. AttachScriptElement and AddScriptContainer set that cursor;
 * the argument readers fall back on it when a script call passes no element handle. A script
 * therefore has to create an element before it makes calls that leave the handle out. Parents must
 * exist before their children, since a name is resolved once, at the time of the call.
 */
#include "Source/shell/InterfaceBuildCursor.h"

#include <lua5.1/lua.hpp>

#include <cstring>

#include "Graphics/interface/RedGroupElement.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Source/shell/IFScreen.h"
#include "Source/shell/ScriptElementRegistry.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

constexpr int kMaxParentLength = 256;

InterfaceBuildCursor s_cursor;

// The NameHash of the part before the last "." (cut to 256 characters); false without a ".".
bool ParentHash(const char* dottedName, uint32_t* hash) {
    // The last dot splits the name, so "ifs_start.box.title" yields the hash of "ifs_start.box",
    // which may be a screen or a nested group.
    const char* dot = dottedName != nullptr ? std::strrchr(dottedName, '.') : nullptr;
    if (dot == nullptr) return false;
    char parent[kMaxParentLength + 1];
    size_t length = static_cast<size_t>(dot - dottedName);
    if (length > kMaxParentLength) length = kMaxParentLength;
    std::memcpy(parent, dottedName, length);
    parent[length] = 0;
    *hash = HashName(parent);
    return true;
}

// A registered element of that hash that is a group, or null.
RedGroupElement* FindGroup(uint32_t hash) {
    // The IsGroup test must come before the cast, because any kind of element can be registered
    // under the hash.
    RedInterfaceElement* e = RedInterfaceElement::FindById(hash);
    return e != nullptr && e->IsGroup() ? static_cast<RedGroupElement*>(e) : nullptr;
}

RedScreenGroupElement* MakeScreenGroup(const char* name) {
    auto* group = new ScriptMade<RedScreenGroupElement>(name);
    group->SetScreenFlags(group->GetScreenFlags() | RedScreenGroupElement::kAnchorInSafeArea);
    return group;
}

}  // namespace

InterfaceBuildCursor& GetInterfaceBuildCursor() { return s_cursor; }

void ResetInterfaceBuildCursor() { s_cursor = InterfaceBuildCursor(); }

bool AttachScriptElement(RedInterfaceElement* element, const char* dottedName) {
    // The cursor moves before any check, so after a failed attach later calls without a handle
    // still reach this element, not the previous one. The group is cleared so that it cannot refer
    // to an earlier wrapper.
    s_cursor.element = element;
    s_cursor.group = nullptr;
    uint32_t parent = 0;
    if (element == nullptr) return false;
    if (!ParentHash(dottedName, &parent)) {
        SK_LOG(LOG_WARNING, "interface element \"%s\" names no screen or group (no \".\"): it is not drawn",
               dottedName != nullptr ? dottedName : "");
        return false;
    }
    // A screen takes only screen groups, so an element directly under one gets its own wrapper
    // group, which becomes the cursor's group. Under an existing group no wrapper is made and the
    // cursor's group stays null. A screen wins over a group with the same hash.
    if (IFScreen* screen = IFScreen::FindByHash(parent)) {
        RedScreenGroupElement* wrapper = MakeScreenGroup(dottedName);
        s_cursor.group = wrapper;
        wrapper->AddChild(element);
        screen->AddElement(wrapper);
    } else if (RedGroupElement* group = FindGroup(parent)) {
        group->AddChild(element);
    } else {
        SK_LOG(LOG_WARNING, "interface element \"%s\": no screen or group of that parent name: it is not drawn",
               dottedName);
        return false;
    }
    // Reached only once the element has a parent; both failure paths return without registering
    // the name.
    element->RegisterById(dottedName);
    return true;
}

// Unlike an attach, a failure here leaves the cursor empty, so following calls without a handle
// find no target.
bool AddScriptContainer(const char* dottedName) {
    s_cursor.element = nullptr;
    s_cursor.group = nullptr;
    if (dottedName == nullptr) return false;
    uint32_t parent = 0;
    RedInterfaceElement* container = nullptr;
    // A name without a dot is accepted here: it makes a free-standing screen group that is put on
    // no screen. Only a container nested in another group is a plain group, and then the cursor's
    // group stays null.
    if (!ParentHash(dottedName, &parent)) {
        RedScreenGroupElement* group = MakeScreenGroup(dottedName);
        s_cursor.group = group;
        container = group;
    } else if (IFScreen* screen = IFScreen::FindByHash(parent)) {
        RedScreenGroupElement* group = MakeScreenGroup(dottedName);
        s_cursor.group = group;
        screen->AddElement(group);
        container = group;
    } else if (RedGroupElement* parentGroup = FindGroup(parent)) {
        auto* group = new ScriptMade<RedGroupElement>(dottedName);
        parentGroup->AddChild(group);
        container = group;
    } else {
        SK_LOG(LOG_WARNING, "interface container \"%s\": no screen or group of that parent name: not made",
               dottedName);
        return false;
    }
    s_cursor.element = container;
    container->RegisterById(dottedName);
    return true;
}

// Going through the registry means a pointer it does not know yields null instead of being cast
// blindly.
RedInterfaceElement* LuaArgScriptElement(lua_State* L, int n) {
    return lua_type(L, n) == LUA_TLIGHTUSERDATA ? ScriptElementRegistry::Find(lua_touserdata(L, n)) : nullptr;
}

// Finds the target of a script call and the index of its first value. With valueCount 2, (handle,
// x, y) gives first 2 and the handle's element; (x, y) gives first 1 and the cursor's. Strict
// allows at most valueCount + 1 arguments in either form. When the count is wrong, *element is
// left unwritten, so callers must test the result first.
bool GetScriptElementArg(lua_State* L, int valueCount, RedInterfaceElement** element, int* first, bool strict) {
    const int top = lua_gettop(L);
    RedInterfaceElement* target;
    // The count matters as well as the type: a light userdata in a call with just valueCount
    // arguments is taken as a value, not as the handle.
    if (top > valueCount && lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
        *first = 2;
        if (strict && top > valueCount + 1) return false;
        target = ScriptElementRegistry::Find(lua_touserdata(L, 1));
    } else {
        *first = 1;
        if (top < valueCount || (strict && top > valueCount + 1)) return false;
        target = s_cursor.element;
    }
    *element = target;
    return target != nullptr;
}

// Same argument layout as GetScriptElementArg, with the count check always strict. A handle to
// anything but a screen group gives false and does not fall back to the cursor.
bool GetScriptGroupArg(lua_State* L, int valueCount, RedScreenGroupElement** group, int* first) {
    const int top = lua_gettop(L);
    RedScreenGroupElement* target = nullptr;
    if (top > valueCount && lua_type(L, 1) == LUA_TLIGHTUSERDATA) {
        *first = 2;
        if (top > valueCount + 1) return false;
        RedInterfaceElement* e = ScriptElementRegistry::Find(lua_touserdata(L, 1));
        if (e != nullptr && e->IsScreenGroup()) target = static_cast<RedScreenGroupElement*>(e);
    } else {
        *first = 1;
        if (top < valueCount || top > valueCount + 1) return false;
        target = s_cursor.group;
    }
    *group = target;
    return target != nullptr;
}

bool LuaArgIsNoneOrNil(lua_State* L, int n) { return lua_isnoneornil(L, n); }

bool LuaArgIsBoolean(lua_State* L, int n) { return lua_isboolean(L, n); }

void LuaRawGetAt(lua_State* L, int n) { lua_rawget(L, n); }
