// The build cursor of the shell scripts' screen construction, the
// dotted-name attachment of new elements, and the argument convention of the
// element property callbacks.
//
//   ScriptCB_AddIFScreen("ifs_start")            -> current screen
//   ScriptCB_AddIFText("ifs_start.title")        -> AttachScriptElement: a
//       screen-level wrapper "ifs_start.title" (current group) holds the text (current element)
//   ScriptCB_IFObj_SetPos(10, 20)                -> GetScriptElementArg: the current element
//   ScriptCB_IFObj_SetPos(pointer, 10, 20)       -> ... or the element the script passes
//   ScriptCB_EndIFObj("title"); ScriptCB_EndIFScreen("ifs_start")
//
// A dotted name's parent is the part before its last "." (at most 256
// characters): a screen, else a registered group element. Elements the
// scripts pass back are looked up among the live script-made elements
// (ScriptElementRegistry.h). Main thread only.
#pragma once

struct lua_State;
class IFScreen;
class RedInterfaceElement;
class RedScreenGroupElement;

struct InterfaceBuildCursor {
    IFScreen* screen = nullptr;
    RedInterfaceElement* element = nullptr;
    RedScreenGroupElement* group = nullptr;
};
InterfaceBuildCursor& GetInterfaceBuildCursor();
// All three null (unload, level discard).
void ResetInterfaceBuildCursor();

// The element becomes current (the group cleared); attached under its
// parent and registered under its name. False without a parent: the element
// stays current, attached to nothing and unregistered.
bool AttachScriptElement(RedInterfaceElement* element, const char* dottedName);
// A container: a screen group (free or under a screen) or a group under a
// registered group; registered under its name. False (nothing made) for a
// parent that is neither.
bool AddScriptContainer(const char* dottedName);

// The target of a property callback taking `valueCount` values after an
// optional leading element: the passed element (first value at 2) or the
// current element (first value at 1). With `strict` at most valueCount + 1
// arguments. False when a count test fails or there is no live element.
bool GetScriptElementArg(lua_State* L, int valueCount, RedInterfaceElement** element, int* first, bool strict);
// The same, always strict, defaulting to the current group; a passed element
// must be a screen group.
bool GetScriptGroupArg(lua_State* L, int valueCount, RedScreenGroupElement** group, int* first);
// The live script-made element the argument names, or null.
RedInterfaceElement* LuaArgScriptElement(lua_State* L, int n);

bool LuaArgIsNoneOrNil(lua_State* L, int n);
bool LuaArgIsBoolean(lua_State* L, int n);
// lua_rawget on the table at stack index n (the key on the top).
void LuaRawGetAt(lua_State* L, int n);
