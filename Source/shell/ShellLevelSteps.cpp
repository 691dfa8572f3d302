// The interface shell's unload step (ClearInterfaceScreens) and its
// level-discard hook (ShellLevelDiscardLocal.h).
#include "Source/shell/ShellLevelDiscardLocal.h"

#include "Source/shell/GuiManager.h"
#include "Source/shell/IFScreen.h"
#include "Source/shell/InterfaceBuildCursor.h"
#include "Source/shell/ScriptElementRegistry.h"
#include "Source/shell/ScriptModelHandles.h"
#include "Source/shell/ShellLevelServices.h"
#include "base/MemHeap.h"

namespace {

// What a discarded level leaves behind is forgotten without being touched.
void DiscardShellLevelObjects(const void* begin, const void* end) {
    GuiManager::Instance().DropLevelMemory();
    IFScreen::DropIn(begin, end);
    ScriptElementRegistry::DropIn(begin, end);
    ResetInterfaceBuildCursor();
    ClearScriptModels();
}

}  // namespace

void EnsureShellDiscardHook() {
    static const bool s_installed = MemHeapAddLevelDiscardHook(&DiscardShellLevelObjects);
    (void)s_installed;
}

void ClearInterfaceScreens() {
    GuiManager::Instance().Reset();
    IFScreen::DeleteAll();
    ScriptElementRegistry::DeleteAll();
    ResetInterfaceBuildCursor();
    ClearScriptModels();
}
