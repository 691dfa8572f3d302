// Fuzz target: arbitrary bytes as frames of controller 0's interface
// controls, the mouse cursor, keys and frame steps, fed to the GUI manager's
// Update over two screens a script built. The screens' tables push, pop and
// set screens and open and close the error box when input reaches them, so
// the stack, the queue and the error slots move under the input. Each run
// starts from a reset manager with the first screen pushed.
//
// Input: a list of operations, a byte each, most with one or two argument bytes:
//   0..25      control output := (arg - 128) / 64
//   26         cursor := (arg0 * 4, arg1 * 4)
//   27         key event (key code arg0, character arg1)
//   28         Update(arg / 100 s)
//   29         read-all-controllers switch (arg & 1)
//   30..31     push / pop the other screen
//   32         error box of level arg (any byte: outside 1..13 is refused)
//   33         close the error box (arg & 1)
#include <cstddef>
#include <cstdint>

#include "Source/control/InterfaceControlRecord.h"
#include "Source/control/OvInputManager.h"
#include "Source/control/RedInputEventHandler.h"
#include "Source/script/LuaRuntime.h"
#include "Source/shell/GuiManager.h"
#include "support/ShellScripting.h"

namespace {

constexpr int kFramesPerRun = 512;

const char* const kScreens = R"(
    local function screen(name, other)
        local t = {}
        _G[name] = t
        ScriptCB_AddIFScreen(name)
        ScriptCB_AddIFText(name .. ".label")
        ScriptCB_IFText_SetString("common.ok")
        t.label = ScriptCB_IFObj_GetCPointer()
        ScriptCB_IFObj_CreateHotSpot(t.label, 4)
        ScriptCB_EndIFObj("label")
        ScriptCB_EndIFScreen(name)
        t.Enter = function(self, forward) ScriptCB_IFObj_SetVis(self.label, forward ~= nil) end
        t.Update = function(self, dt) end
        t.Input_Accept = function(self) ScriptCB_PushScreen(other) end
        t.Input_Back = function(self) ScriptCB_PopScreen() end
        t.Input_Start = function(self) ScriptCB_SetIFScreen(other) end
        t.Input_Misc = function(self) ScriptCB_OpenErrorBox(7) end
        t.Input_GeneralUp = function(self) ScriptCB_PopScreen(other) end
        t.Input_KeyDown = function(self, key) if key == 13 then ScriptCB_PushScreen(name) end end
        t.HandleMouse = function(self, x, y) ScriptCB_IFObj_MouseOver(self.label, x, y) end
        return t
    end
    screen("fuzz_a", "fuzz_b")
    screen("fuzz_b", "fuzz_a")

    Popup_Error = {}
    ScriptCB_AddIFContainer("Popup_Error")
    ScriptCB_EndIFObj("Popup_Error")
    function Popup_Error:Input_Accept() ScriptCB_CloseErrorBox(true) end
    function Popup_Error:Input_Back() ScriptCB_CloseErrorBox(false) end
)";

void Setup() {
    OpenShellScripting();
    RunLevelScript("fuzz_screens", kScreens);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (Setup(), true);
    (void)ready;
    GuiManager& gui = GuiManager::Instance();
    InterfaceControlRecord* record = OvInputManager::GetControllerAnalog(0);
    if (record == nullptr) return 0;
    gui.Reset();
    for (float& v : record->output) v = 0.0f;
    gui.PushScreen("fuzz_a", -1);
    int frames = 0;
    const bool readAll = OvInputManager::IsReadingAllControllers();
    for (size_t i = 0; i < size && frames < kFramesPerRun; ++i) {
        const uint8_t op = data[i];
        const uint8_t a = i + 1 < size ? data[i + 1] : 0;
        const uint8_t b = i + 2 < size ? data[i + 2] : 0;
        if (op < kInterfaceControlCount) {
            record->output[op] = (float(a) - 128.0f) / 64.0f;
            ++i;
        } else if (op == 26) {
            record->cursorX = float(a) * 4.0f;
            record->cursorY = float(b) * 4.0f;
            i += 2;
        } else if (op == 27) {
            DispatchKeyboardEvent(2, nullptr, a, b, 0);
            i += 2;
        } else if (op == 28) {
            gui.Update(float(a) / 100.0f);
            ++frames;
            ++i;
        } else if (op == 29) {
            OvInputManager::SetReadAllControllers((a & 1) != 0);
            ++i;
        } else if (op == 30) {
            gui.PushScreen((a & 1) != 0 ? "fuzz_b" : "fuzz_a", -1);
            ++i;
        } else if (op == 31) {
            gui.PopScreen((a & 1) != 0 ? "FUZZ_B" : nullptr);
            ++i;
        } else if (op == 32) {
            gui.OpenErrorBox(int8_t(a), u"fuzz", nullptr, nullptr);
            ++i;
        } else if (op == 33) {
            gui.CloseErrorBox((a & 1) != 0);
            ++i;
        } else {
            gui.Update(0.016f);
            ++frames;
        }
    }
    for (int f = 0; f < 4; ++f) gui.Update(0.016f);
    for (float& v : record->output) v = 0.0f;
    OvInputManager::SetReadAllControllers(readAll);
    lua_settop(GetLuaState(), 0);
    return 0;
}
