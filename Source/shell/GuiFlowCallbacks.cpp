// The script callbacks of the screen flow: screens, pop-ups, the error box
// and the GUI input switches (ScriptCB_SetIFScreen ... ScriptCB_SetInputRepeat).
#include <lua5.1/lua.hpp>

#include <vector>

#include "Source/net/NetSessionFlow.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/InterfaceCallbacksLocal.h"

namespace {

// Exactly one string argument.
const char* OnlyString(lua_State* L) {
    // The type test refuses numbers, which lua_tostring would otherwise convert. The pointer
    // belongs to Lua and holds while the argument stays on the stack.
    return lua_gettop(L) == 1 && lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
}

void NoCloseCallback(bool) {}

}  // namespace

int ScriptSetIFScreen(lua_State* L) {
    GuiManager* gui = GuiManager::GetActive();
    const char* name = OnlyString(L);
    if (gui == nullptr || name == nullptr) return 0;
    // Closing with false leaves the popup's "Open" field and gCurPopup alone; left to SetScreen,
    // the popup would be closed with true and both would be cleared. SetScreen then only queues
    // the change.
    if (gui->IsPopupOpen()) gui->ClosePopup(false);
    gui->SetScreen(name, false);
    return 0;
}

int ScriptPushScreen(lua_State* L) {
    GuiManager* gui = GuiManager::GetActive();
    const char* name = OnlyString(L);
    if (gui == nullptr || name == nullptr) return 0;
    if (gui->IsPopupOpen()) gui->ClosePopup(false);
    // The -1 keeps the current controlling controller.
    gui->PushScreen(name, -1);
    return 0;
}

int ScriptPopScreen(lua_State* L) {
    // With one string the stack is cut back to that screen; any other arguments pass null, which
    // pops just the top.
    if (GuiManager* gui = GuiManager::GetActive()) gui->PopScreen(OnlyString(L));
    return 0;
}

int ScriptIsScreenInStack(lua_State* L) {
    GuiManager* gui = GuiManager::GetActive();
    const char* name = OnlyString(L);
    // Returning no result lets the script tell an inactive GUI or a bad argument from a plain
    // false.
    if (gui == nullptr || name == nullptr) return 0;
    lua_pushboolean(L, gui->IsScreenInStack(name) ? 1 : 0);
    return 1;
}

int ScriptOpenPopup(lua_State* L) {
    GuiManager* gui = GuiManager::GetActive();
    const char* name = OnlyString(L);
    // The manager ignores the name while another popup is open.
    if (gui != nullptr && name != nullptr) gui->OpenPopup(name);
    return 0;
}

int ScriptClosePopup(lua_State*) {
    if (GuiManager* gui = GuiManager::GetActive()) gui->ClosePopup(false);
    return 0;
}

int ScriptIsPopupOpen(lua_State* L) {
    GuiManager* gui = GuiManager::GetActive();
    if (gui == nullptr) return 0;
    lua_pushboolean(L, gui->IsPopupOpen() ? 1 : 0);
    return 1;
}

int ScriptIsErrorBoxOpen(lua_State* L) {
    GuiManager* gui = GuiManager::GetActive();
    if (gui == nullptr) return 0;
    lua_pushboolean(L, gui->IsErrorBoxOpen() ? 1 : 0);
    return 1;
}

int ScriptOpenErrorBox(lua_State* L) {
    GuiManager* gui = GuiManager::GetActive();
    if (gui == nullptr || lua_gettop(L) != 2 || lua_isnumber(L, 1) == 0 || lua_type(L, 2) != LUA_TSTRING) return 0;
    size_t bytes = 0;
    lua_tolstring(L, 2, &bytes);
    // Wide text travels in a Lua string at two bytes per unit, so half the byte length plus a
    // terminator is enough. The manager copies the text, so this buffer may end with the call.
    std::vector<char16_t> text(bytes / 2 + 1);
    ReadLuaWideString(L, 2, text.data(), static_cast<int>(text.size()));
    gui->OpenErrorBox(LuaToInt(L, 1), text.data(), nullptr, &NoCloseCallback);
    return 0;
}

int ScriptCloseErrorBox(lua_State* L) {
    const bool flag = lua_toboolean(L, 1) != 0;
    if (GuiManager* gui = GuiManager::GetActive()) gui->CloseErrorBox(flag);
    // The network side is told even when no GUI is active or no box was open, and after the close,
    // which may already have shown a waiting box.
    OnNetErrorBoxClosed(flag ? 1 : 0);
    return 0;
}

int ScriptGetErrorLevel(lua_State* L) {
    GuiManager* gui = GuiManager::GetActive();
    if (gui == nullptr) return 0;
    LuaPushFloat(L, static_cast<float>(gui->GetErrorLevel()));
    return 1;
}

int ScriptSetIgnoreInputs(lua_State* L) {
    const int frames = LuaCheckInt(L, 1);
    // Counted down once per manager update; input is skipped meanwhile, but queued events and the
    // screen's Update still run.
    if (GuiManager* gui = GuiManager::GetActive()) gui->SetInputCountdown(frames);
    return 0;
}

int ScriptSetInputRepeat(lua_State* L) {
    // Affects held Left and Right only; Up and Down repeat regardless.
    SetGuiInputRepeat(lua_toboolean(L, 1) != 0);
    return 0;
}
